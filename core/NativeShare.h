#pragma once

#include "engine/render/PixelBuffer.h"

#include <string>

namespace Core::Utils {

// The platform-neutral face of the share bridge.
class NativeShare {
public:
    static void PostUrl(const std::string& url, const std::string& message);
    // The phone's bridge sends the picture to its plugin as a JPEG file; the desktop's plugin saves
    // a PNG itself, so the pixels go to it unencoded and no copy is left in the data folder.
    static void PostImage(const std::string& url, const Engine::PixelBuffer& image);
};

// The share plugin's bridge.
class AndroidNativeShare {
public:
    static constexpr const char* PLUGIN_CLASS = "com.ruroriruzuzive.nativeshare.Sharing";

    static void PostUrl(const std::string& url, const std::string& message);
    static void PostImage(const std::string& url, const Engine::PixelBuffer& image);
    static void CreateNativeClass();
    // The name of a new callback object for the plugin's answer; empty when none could be made.
    static std::string CommonInit();

private:
    static inline std::string s_androidCls;
};

} // namespace Core::Utils
