/*
 * Buffers injected pointer events and replays them once per frame into per-pointer state. The
 * inject functions only append to a queue; BeginFrame swaps that queue into the frame list and
 * walks it in order, updating the arrays that the query functions read. Queries therefore give
 * steady answers between two BeginFrame calls, unless Reset clears the state. Everything sits in
 * one function-local static without a lock.
 */
#include "engine/input/Pointer.h"

#include <array>
#include <vector>

namespace Engine {
namespace {

constexpr std::size_t EVENTS_RESERVED = 64;
// A burst beyond this in one frame (a stuck event source) is cut, oldest kept.
constexpr std::size_t MAX_QUEUED = 4096;

// The arrays are indexed by pointer id. down and position carry over from frame to frame, while
// wentDown and wentUp are cleared at each BeginFrame.
struct PointerState {
    std::array<bool, Pointer::MAX_POINTERS> down{};
    std::array<bool, Pointer::MAX_POINTERS> wentDown{};
    std::array<bool, Pointer::MAX_POINTERS> wentUp{};
    std::array<Vector2, Pointer::MAX_POINTERS> position{};
    // Both keep their capacity, so a frame allocates nothing.
    std::vector<Pointer::Event> queued;
    std::vector<Pointer::Event> frame;

    PointerState() {
        queued.reserve(EVENTS_RESERVED);
        frame.reserve(EVENTS_RESERVED);
    }
};

PointerState& State() {
    static PointerState s;
    return s;
}

void Queue(const Pointer::Event& event) {
    // BeginFrame indexes the arrays by id without a check of its own, so a bad id has to be
    // stopped here.
    if (!Pointer::IsValidId(event.id)) {
        return;
    }
    PointerState& s = State();
    if (s.queued.size() < MAX_QUEUED) {
        s.queued.push_back(event);
    }
}

} // namespace

void Pointer::InjectDown(Vector2 position, int id) {
    Queue({EventType::DOWN, id, position, {}});
}

void Pointer::InjectMove(Vector2 position, int id) {
    Queue({EventType::MOVE, id, position, {}});
}

void Pointer::InjectUp(Vector2 position, int id) {
    Queue({EventType::UP, id, position, {}});
}

void Pointer::InjectWheel(Vector2 position, Vector2 amount) {
    Queue({EventType::WHEEL, MOUSE_ID, position, amount});
}

void Pointer::InjectCancel(int id) {
    Queue({EventType::CANCEL, id, {}, {}});
}

void Pointer::InjectTap(Vector2 position, int id) {
    InjectDown(position, id);
    InjectUp(position, id);
}

// The span points into the frame buffer and must not be kept past the next BeginFrame or Reset.
std::span<const Pointer::Event> Pointer::FrameEvents() {
    return State().frame;
}

bool Pointer::IsDown(int id) {
    return IsValidId(id) && State().down[static_cast<std::size_t>(id)];
}

Vector2 Pointer::GetPosition(int id) {
    return IsValidId(id) ? State().position[static_cast<std::size_t>(id)] : Vector2{};
}

bool Pointer::WentDown(int id) {
    return IsValidId(id) && State().wentDown[static_cast<std::size_t>(id)];
}

bool Pointer::WentUp(int id) {
    return IsValidId(id) && State().wentUp[static_cast<std::size_t>(id)];
}

void Pointer::BeginFrame() {
    PointerState& s = State();
    s.wentDown.fill(false);
    s.wentUp.fill(false);
    s.frame.clear();
    // The emptied frame buffer becomes the new queue, so events injected from here on wait for the
    // next frame.
    s.frame.swap(s.queued);
    for (const Event& e : s.frame) {
        const auto i = static_cast<std::size_t>(e.id);
        switch (e.type) {
        case EventType::DOWN:
            s.down[i] = true;
            // Edges are recorded apart from down: DOWN then UP in one frame leaves down false but
            // both wentDown and wentUp true.
            s.wentDown[i] = true;
            s.position[i] = e.position;
            break;
        case EventType::MOVE:
            s.position[i] = e.position;
            break;
        case EventType::UP:
            s.down[i] = false;
            s.wentUp[i] = true;
            s.position[i] = e.position;
            break;
        case EventType::CANCEL:
            // wentUp stays untouched, so code waiting for a release sees none.
            s.down[i] = false;
            break;
        case EventType::WHEEL:
            break;
        }
    }
}

void Pointer::Reset() {
    PointerState& s = State();
    s.down.fill(false);
    s.wentDown.fill(false);
    s.wentUp.fill(false);
    s.position.fill(Vector2{});
    s.queued.clear();
    s.frame.clear();
}

} // namespace Engine
