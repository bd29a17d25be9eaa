#include "core/NativeShare.h"

#include "core/NativeDelegate.h"
#include "engine/GameObject.h"
#include "platform/Sharing.h"

namespace Core::Utils {

void NativeShare::PostUrl(const std::string& url, const std::string& message) {
    AndroidNativeShare::PostUrl(url, message);
}

void NativeShare::PostImage(const std::string& url, const Engine::PixelBuffer& image) {
    AndroidNativeShare::PostImage(url, image);
}

void AndroidNativeShare::CreateNativeClass() {
    s_androidCls = PLUGIN_CLASS;
}

std::string AndroidNativeShare::CommonInit() {
    CreateNativeClass();
    // The plugin's answer is not used; one shared action that does nothing.
    static const NativeDelegate::Action ignore = [](const JsonTable*) {};
    NativeDelegate* callback = NativeDelegate::CreateNativeDelegate(ignore);
    return callback != nullptr ? callback->GetGameObject()->GetName() : std::string();
}

void AndroidNativeShare::PostUrl(const std::string& url, const std::string&) {
    const std::string callback = CommonInit();
    if (!callback.empty()) {
        Platform::Sharing::PostURL(callback, url);
    }
}

void AndroidNativeShare::PostImage(const std::string& url, const Engine::PixelBuffer& image) {
    const std::string callback = CommonInit();
    if (!callback.empty()) {
        Platform::Sharing::PostImage(callback, url, image);
    }
}

} // namespace Core::Utils
