/*
 * Turns queued key events into key state that stays fixed for a frame. The Inject calls only
 * append to a queue; BeginFrame clears the one-frame arrays and replays the queue in order, and
 * the reads use the result until the next BeginFrame. While captured, the ordinary reads answer
 * false and new presses go to capturedDown.
 */
#include "engine/Input.h"

#include <array>
#include <vector>

namespace Engine {
namespace {

constexpr std::size_t KEY_COUNT = static_cast<std::size_t>(Key::COUNT);
constexpr std::size_t EVENTS_RESERVED = 32;

struct KeyEvent {
    Key key;
    bool down;
};

struct InputState {
    std::array<bool, KEY_COUNT> held{};
    std::array<bool, KEY_COUNT> wentDown{};
    std::array<bool, KEY_COUNT> wentUp{};
    // Went down while captured: its press and release belong to the holder.
    std::array<bool, KEY_COUNT> swallowed{};
    std::array<bool, KEY_COUNT> capturedDown{};
    bool captured = false;
    // Both keep their capacity, so a frame allocates nothing.
    std::vector<KeyEvent> queued;
    std::vector<KeyEvent> nextFrame;

    InputState() {
        queued.reserve(EVENTS_RESERVED);
        nextFrame.reserve(EVENTS_RESERVED);
    }
};

InputState& State() {
    static InputState s;
    return s;
}

std::size_t Index(Key key) {
    return static_cast<std::size_t>(key);
}

// Refuses COUNT and any larger cast value, which would index past the arrays.
bool Valid(Key key) {
    return Index(key) < KEY_COUNT;
}

} // namespace

bool Input::GetKeyDown(Key key) {
    return Valid(key) && !State().captured && State().wentDown[Index(key)];
}

bool Input::GetKeyUp(Key key) {
    return Valid(key) && !State().captured && State().wentUp[Index(key)];
}

bool Input::GetKey(Key key) {
    return Valid(key) && !State().captured && State().held[Index(key)];
}

bool Input::AnyKeyDown() {
    if (State().captured) {
        return false;
    }
    for (bool down : State().wentDown) {
        if (down) {
            return true;
        }
    }
    return false;
}

void Input::InjectKeyDown(Key key) {
    if (Valid(key)) {
        State().queued.push_back({key, true});
    }
}

void Input::InjectKeyUp(Key key) {
    if (Valid(key)) {
        State().queued.push_back({key, false});
    }
}

void Input::InjectKeyPress(Key key) {
    if (Valid(key)) {
        State().queued.push_back({key, true});
        // With both halves in one batch, held would be false again before the frame could read it.
        State().nextFrame.push_back({key, false});
    }
}

void Input::SetCaptured(bool captured) {
    State().captured = captured;
}

bool Input::IsCaptured() {
    return State().captured;
}

bool Input::GetCapturedKeyDown(Key key) {
    return Valid(key) && State().captured && State().capturedDown[Index(key)];
}

void Input::BeginFrame() {
    InputState& s = State();
    s.wentDown.fill(false);
    s.wentUp.fill(false);
    s.capturedDown.fill(false);
    for (const KeyEvent& event : s.queued) {
        const std::size_t i = Index(event.key);
        // A key already held when the capture began fails this test, so its release still clears
        // held.
        if (s.swallowed[i] || (s.captured && event.down && !s.held[i])) {
            // A repeat of a swallowed key stays with the holder; its release ends it.
            if (event.down) {
                // Only the first press counts; on a repeat swallowed is already set.
                s.capturedDown[i] = s.capturedDown[i] || !s.swallowed[i];
                s.swallowed[i] = true;
            } else {
                s.swallowed[i] = false;
            }
            continue;
        }
        if (event.down) {
            // The || keeps an earlier result: a down and up in one batch leave wentDown and wentUp
            // true and held false.
            s.wentDown[i] = s.wentDown[i] || !s.held[i];
            s.held[i] = true;
        } else {
            s.wentUp[i] = s.wentUp[i] || s.held[i];
            s.held[i] = false;
        }
    }
    // Cleared before the swap, so nextFrame gets an empty buffer and no event is replayed.
    s.queued.clear();
    // The release half of a press goes out with the next frame.
    s.queued.swap(s.nextFrame);
}

void Input::Reset() {
    InputState& s = State();
    s.held.fill(false);
    s.wentDown.fill(false);
    s.wentUp.fill(false);
    s.swallowed.fill(false);
    s.capturedDown.fill(false);
    s.captured = false;
    s.queued.clear();
    s.nextFrame.clear();
}

} // namespace Engine
