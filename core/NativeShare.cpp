/*
 * Builds the callback object that a share's answer comes back to, then hands its name to the
 * platform's sharing call. A caller's answer is wrapped so that WasShared reduces the returned
 * table to true or false. When no callback object can be made, nothing is shared, and only a url
 * share with an answer reports that.
 */
#include "core/NativeShare.h"

#include "core/NativeDelegate.h"
#include "engine/GameObject.h"
#include "engine/MainThreadQueue.h"
#include "platform/Sharing.h"

namespace Core::Utils {

void NativeShare::PostUrl(const std::string& url, const std::string& message) {
    AndroidNativeShare::PostUrl(url, message);
}

void NativeShare::PostUrl(const std::string& url, const std::string& message, Answer answer) {
    AndroidNativeShare::PostUrl(url, message, std::move(answer));
}

bool NativeShare::WasShared(const JsonTable* answer) {
    // The null test comes first, as the others read through the pointer. An error or a cancel
    // outweighs the result: "saved" with cancelled true gives false.
    if (answer == nullptr || !answer->Get("error").AsString("").empty() ||
        answer->Get("cancelled").AsBool(false)) {
        return false;
    }
    const std::string result = answer->Get("result").AsString("");
    return result == "copied" || result == "saved" || result == "shared";
}

void NativeShare::PostImage(const std::string& url, const Engine::PixelBuffer& image) {
    AndroidNativeShare::PostImage(url, image);
}

void AndroidNativeShare::CreateNativeClass() {
    s_androidCls = PLUGIN_CLASS;
}

std::string AndroidNativeShare::CommonInit(NativeShare::Answer answer) {
    CreateNativeClass();
    // With no answer wanted the callback object is still made, because the sharing call needs its
    // name.
    NativeDelegate::Action action = [](const JsonTable*) {};
    if (answer) {
        action = [answer = std::move(answer)](const JsonTable* data) {
            answer(NativeShare::WasShared(data));
        };
    }
    NativeDelegate* callback = NativeDelegate::CreateNativeDelegate(std::move(action));
    return callback != nullptr ? callback->GetGameObject()->GetName() : std::string();
}

void AndroidNativeShare::PostUrl(const std::string& url, const std::string&, NativeShare::Answer answer) {
    // Kept for the case that no callback object could be made: the caller still hears, once.
    NativeShare::Answer fallback = answer;
    // The answer is moved away here, so only the fallback may be used below.
    const std::string callback = CommonInit(std::move(answer));
    if (!callback.empty()) {
        Platform::Sharing::PostURL(callback, url);
    } else if (fallback) {
        // Posted, not called, so that the caller is not answered while still inside PostUrl.
        Engine::MainThreadQueue::Post([fallback = std::move(fallback)] { fallback(false); });
    }
}

void AndroidNativeShare::PostImage(const std::string& url, const Engine::PixelBuffer& image) {
    const std::string callback = CommonInit();
    if (!callback.empty()) {
        Platform::Sharing::PostImage(callback, url, image);
    }
}

} // namespace Core::Utils
