/*
 * Shares a link or a picture on the desktop and reports the outcome as JSON to the callback
 * object. Both ways of sharing first check that the desktop can be reached. A picture then passes
 * through choosing a folder, claiming a free file name, writing the PNG and putting the link on
 * the clipboard. One process-wide state holds the switch for running without a window and the path
 * of the last saved picture.
 */
#include "platform/Sharing.h"
#include "platform/JsonText.h"

#include "engine/Application.h"
#include "engine/Clipboard.h"
#include "engine/Log.h"
#include "engine/Messages.h"
#include "engine/Time.h"
#include "engine/render/ImageFile.h"
#include "engine/storage/Paths.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace Platform {
namespace {

struct State {
    bool savesWithoutWindow = false;
    std::optional<std::filesystem::path> lastSaved;
};

State& S() {
    static State s;
    return s;
}

bool CanReachDesktop() {
    return S().savesWithoutWindow || Engine::Application::GetWindow() != nullptr;
}

// Minimal JSON string quoting for the answer; the texts are ours or a path.

void Answer(const std::string& callbackObjectName, const std::string& json) {
    Engine::Messages::Send(callbackObjectName, Sharing::CALLBACK_METHOD, json);
}

std::string LocalStamp() {
    // The clock gives milliseconds and time_t takes whole seconds: 1999 becomes 1.
    const std::time_t seconds = static_cast<std::time_t>(Engine::Time::EpochMillis() / 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d-%H%M%S", &local);
    return buffer;
}

// Named by the local time like the phone's copies; a second share in the same second gets "-2" and
// so on instead of replacing a picture the player may want to keep. O_EXCL claims the name, so a
// link planted there is never followed.
std::optional<std::filesystem::path> ClaimName(const std::filesystem::path& folder) {
    const std::string stamp = LocalStamp();
    for (int n = 1; n < 1000; ++n) {
        const std::filesystem::path candidate =
            folder / (stamp + (n == 1 ? "" : "-" + std::to_string(n)) + ".png");
        // Any failure, not only a taken name, moves on to the next number, so a folder that cannot
        // be written runs through all 999 candidates before the function gives up.
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // The empty file is enough to hold the name; the PNG is written to it later by path.
            close(fd);
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace

std::filesystem::path Sharing::PicturesFolder() {
    const char* xdg = std::getenv("XDG_PICTURES_DIR");
    // An unset, empty or relative value falls through to HOME; without an absolute HOME the base
    // is the working directory.
    if (xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / PICTURES_SUBFOLDER;
    }
    const char* home = std::getenv("HOME");
    const std::filesystem::path base = home != nullptr && home[0] == '/' ? std::filesystem::path(home) : ".";
    return base / "Pictures" / PICTURES_SUBFOLDER;
}

void Sharing::PostURL(const std::string& callbackObjectName, const std::string& url) {
    // Without a reachable desktop the clipboard is not touched, so "none" covers both that case
    // and a failed copy.
    const bool copied = CanReachDesktop() && Engine::Clipboard::SetText(url);
    Answer(callbackObjectName, std::string("{\"result\":") + (copied ? "\"copied\"" : "\"none\"") + "}");
}

void Sharing::PostImage(const std::string& callbackObjectName, const std::string& url,
                        const Engine::PixelBuffer& picture) {
    if (!CanReachDesktop()) {
        Answer(callbackObjectName, "{\"result\":\"none\"}");
        return;
    }
    const std::filesystem::path folder = PicturesFolder();
    std::optional<std::filesystem::path> target;
    if (!picture.IsEmpty() && Engine::Paths::EnsurePrivateFolder(folder)) {
        target = ClaimName(folder);
    }
    if (!target || !Engine::ImageFile::SavePNG(picture, target->string())) {
        // The claim has already created a file, which must not stay behind as a broken picture.
        // Without a target nothing was created.
        if (target) {
            unlink(target->c_str());
        }
        Engine::Log::Error("share: the picture could not be saved in " + folder.string());
        Answer(callbackObjectName, "{\"result\":\"failed\"}");
        return;
    }
    // Set only after a successful save, so a failed share keeps the earlier path.
    S().lastSaved = *target;
    Engine::Clipboard::SetText(url);
    Engine::Log::Info("share: picture saved as " + target->string());
    Answer(callbackObjectName, "{\"result\":\"saved\",\"path\":" + JsonQuote(target->string()) + "}");
}

std::optional<std::filesystem::path> Sharing::LastSavedPicture() {
    return S().lastSaved;
}

void Sharing::SetSavesWithoutWindow(bool saves) {
    S().savesWithoutWindow = saves;
}

void Sharing::Reset() {
    S() = State{};
}

} // namespace Platform
