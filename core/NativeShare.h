#pragma once

#include "backend/JsonTable.h"
#include "engine/render/PixelBuffer.h"

#include <functional>
#include <string>

namespace Core::Utils {

// The platform-neutral face of the share bridge.
class NativeShare {
public:
    // Whether something was shared; heard once, later, never inside the call.
    using Answer = std::function<void(bool shared)>;

    static void PostUrl(const std::string& url, const std::string& message);
    // The same, for callers that act on the result (a share that unlocks something): a cancel, a
    // failure, or nowhere to share to answers false.
    static void PostUrl(const std::string& url, const std::string& message, Answer answer);
    // The plugin's answer read as a result: {"result": "copied" | "saved" | "shared"} without an
    // "error" text or a "cancelled" flag; anything else, or no object at all, is not a share.
    static bool WasShared(const JsonTable* answer);
    // The phone's bridge sends the picture to its plugin as a JPEG file; the desktop's plugin saves
    // a PNG itself, so the pixels go to it unencoded and no copy is left in the data folder.
    static void PostImage(const std::string& url, const Engine::PixelBuffer& image);
};

// The share plugin's bridge.
class AndroidNativeShare {
public:
    static constexpr const char* PLUGIN_CLASS = "com.ruroriruzuzive.nativeshare.Sharing";

    static void PostUrl(const std::string& url, const std::string& message,
                        NativeShare::Answer answer = nullptr);
    static void PostImage(const std::string& url, const Engine::PixelBuffer& image);
    static void CreateNativeClass();
    // The name of a new callback object for the plugin's answer; empty when none could be made.
    static std::string CommonInit(NativeShare::Answer answer = nullptr);

private:
    static inline std::string s_androidCls;
};

} // namespace Core::Utils
