/*
 * Tests the event class: handlers are called in the order they subscribed, equal entries may exist
 * more than once, and changes made during a send take effect with the next one. Most tests let
 * small listeners append "name:value" to a shared log, so that a single comparison checks both who
 * was called and in which order. The last test covers listeners that are engine components and may
 * be destroyed while still subscribed.
 */
#include "core/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Core::Events::Delegate;
using Core::Events::Event;

// The event pointer is needed only by the two handlers that change the subscriptions from inside a
// send. The log and the event belong to the test and must outlive the listener.
struct Listener {
    std::vector<std::string>* log = nullptr;
    std::string name;
    Event<int>* event = nullptr;

    void On(int value) { log->push_back(name + ":" + std::to_string(value)); }
    void OnAndLeave(int value) {
        On(value);
        event->Unsubscribe<&Listener::OnAndLeave>(this);
    }
    void OnAndJoinOther(int value) {
        On(value);
        event->Subscribe<&Listener::On>(this);
    }
};

TEST(EventTest, SendWithoutHandlersDoesNothing) {
    Event<> event;
    event.Send();
    EXPECT_TRUE(event.Empty());
}

TEST(EventTest, SameHandlerTwiceIsCalledTwiceAndNeedsTwoRemovals) {
    std::vector<std::string> log;
    Event<int> event;
    Listener a{&log, "a"};
    event.Subscribe<&Listener::On>(&a);
    event.Subscribe<&Listener::On>(&a);
    event.Send(1);
    event.Unsubscribe<&Listener::On>(&a);
    event.Send(2);
    event.Unsubscribe<&Listener::On>(&a);
    event.Send(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:1", "a:2"}));
}

// The entries are a, b, a. Removing the last a leaves a, b; removing the first would leave b, a,
// which the log would show.
TEST(EventTest, UnsubscribeRemovesTheLastEqualEntryAndIgnoresStrangers) {
    std::vector<std::string> log;
    Event<int> event;
    Listener a{&log, "a"};
    Listener b{&log, "b"};
    event.Subscribe<&Listener::On>(&a);
    event.Subscribe<&Listener::On>(&b);
    event.Subscribe<&Listener::On>(&a);
    event.Unsubscribe<&Listener::On>(&a);
    Listener stranger{&log, "s"};
    event.Unsubscribe<&Listener::On>(&stranger);
    event.Unsubscribe<&Listener::OnAndLeave>(&b); // same target, other operation
    event.Send(7);
    EXPECT_EQ(log, (std::vector<std::string>{"a:7", "b:7"}));
}

// The first send calls the three handlers it started with, although leaver removes itself and
// joiner adds On. In the second send leaver is gone and joiner is heard twice, once through each
// handler. The On added during that second send is not called yet.
TEST(EventTest, ChangesDuringASendAffectOnlyLaterSends) {
    std::vector<std::string> log;
    Event<int> event;
    Listener leaver{&log, "leaver", &event};
    Listener next{&log, "next", &event};
    Listener joiner{&log, "joiner", &event};
    event.Subscribe<&Listener::OnAndLeave>(&leaver);
    event.Subscribe<&Listener::On>(&next);
    event.Subscribe<&Listener::OnAndJoinOther>(&joiner);
    event.Send(1);
    EXPECT_EQ(log, (std::vector<std::string>{"leaver:1", "next:1", "joiner:1"}));
    log.clear();
    event.Send(2);
    EXPECT_EQ(log, (std::vector<std::string>{"next:2", "joiner:2", "joiner:2"}));
}

TEST(EventTest, FunctionHandlersAreFoundByOwnerAndKey) {
    int calls = 0;
    Event<> event;
    int owner = 0;
    event += Delegate<>::FromFunction(
        &owner, [&] { ++calls; }, 1);
    event += Delegate<>::FromFunction(
        &owner, [&] { calls += 10; }, 2);
    // The lambda differs from the subscribed one, yet the entry is found, because owner and key
    // alone decide. Only the handler with key 2 remains and adds 10.
    event -= Delegate<>::FromFunction(
        &owner, [] {}, 1);
    event.Send();
    EXPECT_EQ(calls, 10);
}

TEST(EventTest, AThrowingHandlerStopsTheSend) {
    Event<> event;
    int owner = 0;
    bool reached = false;
    event += Delegate<>::FromFunction(
        &owner, [] { throw 42; }, 1);
    event += Delegate<>::FromFunction(
        &owner, [&] { reached = true; }, 2);
    // The exception passes through Send to the caller, so handlers further back in the order are
    // not called.
    EXPECT_THROW(event.Send(), int);
    EXPECT_FALSE(reached);
}

} // namespace

#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"

namespace {

struct HearingBehaviour : Engine::Behaviour {
    int heard = 0;
    void Hear() { ++heard; }
};

TEST(EventTest, ADestroyedListenerIsNeverCalled) {
    Engine::Application::ResetForTests();
    Core::Events::Event<> event;
    Engine::GameObject* object = Engine::GameObject::Create("listener");
    auto* listener = object->AddComponent<HearingBehaviour>();
    event.Subscribe<&HearingBehaviour::Hear>(listener);
    event.Send();
    // The count is read before the object is destroyed, because the pointer must not be used
    // afterwards.
    EXPECT_EQ(listener->heard, 1);
    Engine::Object::DestroyImmediate(object);
    event.Send(); // must not touch the destroyed listener
    Engine::Application::ResetForTests();
}

} // namespace
