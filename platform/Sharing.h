#pragma once

#include "engine/render/PixelBuffer.h"

#include <filesystem>
#include <optional>
#include <string>

namespace Platform {

// Desktop stand-in for the maker's share plugin. There is no share sheet: a shared picture is saved
// as a PNG in a "Dorix" folder of the user's pictures folder and the link goes on the clipboard.
// Without a window nothing is saved or copied. Either way the plugin's answer, a JSON text, is sent
// to the callback object's "CallDelegateFromNative" through the main-thread queue, never from
// inside the call.
class Sharing {
public:
    static constexpr const char* PICTURES_SUBFOLDER = "Dorix";
    static constexpr const char* CALLBACK_METHOD = "CallDelegateFromNative";

    static void PostURL(const std::string& callbackObjectName, const std::string& url);
    static void PostImage(const std::string& callbackObjectName, const std::string& url,
                          const Engine::PixelBuffer& picture);

    // $XDG_PICTURES_DIR when it is an absolute path, else ~/Pictures; then "Dorix".
    static std::filesystem::path PicturesFolder();
    // The file the last saved share went to (none before one was saved).
    static std::optional<std::filesystem::path> LastSavedPicture();

    // Tests: save and copy even without a window.
    static void SetSavesWithoutWindow(bool saves);
    static void Reset();
};

} // namespace Platform
