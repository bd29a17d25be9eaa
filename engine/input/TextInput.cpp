/*
 * Collects injected text and hands it out for one frame: BeginFrame drops the last frame's text
 * and swaps the queued text in.
 */
#include "engine/input/TextInput.h"

#include "engine/Input.h"

namespace Engine {
namespace {

struct TextInputState {
    std::string queued;
    std::string frame;
};

TextInputState& State() {
    static TextInputState s;
    return s;
}

} // namespace

void TextInput::Inject(std::string_view utf8) {
    std::string& queued = State().queued;
    // A piece that does not fit is dropped whole, so no character is cut: with 4090 bytes queued,
    // 10 more are refused, but 6 still fit.
    if (queued.size() + utf8.size() <= MAX_FRAME_BYTES) {
        queued.append(utf8);
    }
}

const std::string& TextInput::FrameText() {
    // Typing under a layer that holds the keyboard goes nowhere.
    static const std::string nothing;
    return Input::IsCaptured() ? nothing : State().frame;
}

void TextInput::BeginFrame() {
    TextInputState& s = State();
    s.frame.clear();
    s.frame.swap(s.queued);
}

void TextInput::Reset() {
    State().queued.clear();
    State().frame.clear();
}

} // namespace Engine
