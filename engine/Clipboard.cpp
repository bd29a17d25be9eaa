/*
 * Exchanges text with the desktop through SDL. An installed writer takes over SetText completely,
 * while GetText still reads from SDL.
 */
#include "engine/Clipboard.h"

#include "engine/Log.h"

#include <SDL.h>

#include <mutex>

namespace Engine {
namespace {

std::mutex s_mutex;
Clipboard::Writer s_writer;

} // namespace

bool Clipboard::SetText(const std::string& text) {
    // The writer is copied under the lock and called outside it, so it may call SetWriter itself
    // without deadlocking on the mutex.
    Writer writer;
    {
        std::lock_guard lock(s_mutex);
        writer = s_writer;
    }
    if (writer) {
        return writer(text);
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        Log::Warning(std::string("clipboard: ") + SDL_GetError());
        return false;
    }
    return true;
}

std::string Clipboard::GetText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_HasClipboardText() == SDL_FALSE) {
        return "";
    }
    char* text = SDL_GetClipboardText();
    std::string result = text != nullptr ? text : "";
    // SDL returns an allocated copy that the caller has to free.
    SDL_free(text);
    return result;
}

Clipboard::Writer Clipboard::SetWriter(Writer writer) {
    std::lock_guard lock(s_mutex);
    Writer previous = std::move(s_writer);
    s_writer = std::move(writer);
    return previous;
}

} // namespace Engine
