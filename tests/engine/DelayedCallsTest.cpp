/*
 * Checks when delayed and repeating calls on a behaviour fire, and what cancels them. Callbacks
 * write the current frame number into vectors, and the tests compare those with frames worked out
 * from the delays. The test world advances 60 frames per simulated second, so 0.1 seconds is 6
 * frames and 1.0 second is 60.
 */
#include "tests/support/LogCapture.h"

#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/TestWorld.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

class Caller : public Behaviour {
public:
    std::vector<int64_t> m_a;
    std::vector<int64_t> m_b;

    void A() { m_a.push_back(Time::FrameCount()); }
    void B() { m_b.push_back(Time::FrameCount()); }
    // Records into m_a like A does, so a test using both must tell them apart by frame number.
    void CancelSelf() {
        m_a.push_back(Time::FrameCount());
        CancelInvoke(&Caller::CancelSelf);
    }
};

class ExtendedCaller : public Caller {
public:
    // Stores the negated frame number, so a call of C can be told from a call of B in the shared
    // m_b.
    void C() { m_b.push_back(-Time::FrameCount()); }
};

class DelayedCallsTest : public ::testing::Test {
protected:
    // The world is a member and so is built before this body runs, which lets the object be
    // created in it.
    DelayedCallsTest() { m_caller = GameObject::Create("Caller")->AddComponent<Caller>(); }
    TestWorld m_world;
    Caller* m_caller = nullptr;
};

TEST_F(DelayedCallsTest, InvokeFiresOnceAtItsTime) {
    m_caller->Invoke(&Caller::A, 1.0);
    m_caller->Invoke(&Caller::B, 0.0);
    EXPECT_TRUE(m_caller->IsInvoking(&Caller::A));
    // Stops one frame short of the due frame 60. The 61 frames that follow reach frame 120, far
    // enough to expose a second firing.
    m_world.RunFrames(59);
    EXPECT_TRUE(m_caller->m_a.empty());
    m_world.RunFrames(61);
    EXPECT_EQ(m_caller->m_a, (std::vector<int64_t>{60}));
    // A zero delay still waits for the next frame.
    EXPECT_EQ(m_caller->m_b, (std::vector<int64_t>{1}));
    EXPECT_FALSE(m_caller->IsInvokingAny());
}

TEST_F(DelayedCallsTest, InvokeRepeatingKeepsItsPhase) {
    m_caller->InvokeRepeating(&Caller::A, 0.5, 0.25);
    m_world.RunFrames(75);
    EXPECT_EQ(m_caller->m_a, (std::vector<int64_t>{30, 45, 60, 75}));
    EXPECT_TRUE(m_caller->IsInvoking(&Caller::A));

    // Frame 75 has passed, so a zero delay first fires at frame 76, and a one-second interval
    // would bring it back at 136.
    m_caller->InvokeRepeating(&Caller::CancelSelf, 0.0, 1.0);
    m_world.RunFrames(120);
    // A repeating call that cancels itself from inside stops (it would be back at frame 136).
    EXPECT_EQ(std::count(m_caller->m_a.begin(), m_caller->m_a.end(), 76), 1);
    EXPECT_EQ(std::count(m_caller->m_a.begin(), m_caller->m_a.end(), 136), 0);
    EXPECT_FALSE(m_caller->IsInvoking(&Caller::CancelSelf));
    LogCapture log;
    // A zero interval is refused with a logged error and leaves nothing scheduled.
    m_caller->InvokeRepeating(&Caller::B, 0.0, 0.0);
    EXPECT_FALSE(m_caller->IsInvoking(&Caller::B));
    EXPECT_TRUE(log.HasError("the interval must be positive"));
}

TEST_F(DelayedCallsTest, CancelInvokeCancelsEveryCallOfThatMethodOnly) {
    auto* extended = GameObject::Create("Extended")->AddComponent<ExtendedCaller>();
    m_caller->Invoke(&Caller::A, 0.1);
    m_caller->Invoke(&Caller::A, 0.2);
    m_caller->InvokeRepeating(&Caller::A, 0.3, 0.1);
    m_caller->Invoke(&Caller::B, 0.1);
    extended->Invoke(&Caller::A, 0.1);
    extended->Invoke(&ExtendedCaller::C, 0.1);
    // Drops all three pending calls of A on this object, single and repeating. B on the same
    // object and A on the other object still fire at frame 6.
    m_caller->CancelInvoke(&Caller::A);
    EXPECT_FALSE(m_caller->IsInvoking(&Caller::A));
    EXPECT_TRUE(extended->IsInvoking(&Caller::A));
    m_world.RunFrames(60);
    EXPECT_TRUE(m_caller->m_a.empty());
    EXPECT_EQ(m_caller->m_b, (std::vector<int64_t>{6}));
    EXPECT_EQ(extended->m_a, (std::vector<int64_t>{6}));
    EXPECT_EQ(extended->m_b, (std::vector<int64_t>{-6}));
}

TEST_F(DelayedCallsTest, CallsStopWithTheirBehaviourAndRunWhileDisabled) {
    m_caller->Invoke(&Caller::A, 0.5);
    m_caller->SetEnabled(false);
    m_world.RunFrames(30);
    EXPECT_EQ(m_caller->m_a, (std::vector<int64_t>{30}));

    auto* doomed = GameObject::Create("Doomed")->AddComponent<Caller>();
    // Starting after frame 30, this fires at frames 31 and 37, which gives two calls within the
    // ten frames.
    doomed->InvokeRepeating(&Caller::A, 0.0, 0.1);
    m_world.RunFrames(10);
    EXPECT_EQ(doomed->m_a.size(), 2u);
    Object::DestroyImmediate(doomed->GetGameObject());
    EXPECT_EQ(DelayedCalls::PendingCount(), 0u);
    // Runs on past the destruction, where a call still held for the destroyed object would be
    // made.
    m_world.RunFrames(30);
}

} // namespace
