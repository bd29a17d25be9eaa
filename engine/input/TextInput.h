#pragma once

#include <string>
#include <string_view>

namespace Engine {

// Typed text (UTF-8) for input fields: what the keyboard produced, as characters rather than keys.
// Queued like keys and pointer events and handed out in the input phase of the next frame.
class TextInput {
public:
    // Text beyond this much in one frame is dropped.
    static constexpr std::size_t MAX_FRAME_BYTES = 4096;

    static void Inject(std::string_view utf8);
    // What was typed for this frame.
    static const std::string& FrameText();

    static void BeginFrame();
    static void Reset();
};

} // namespace Engine
