/*
 * Checks when delayed actions run: after a number of frames, or after a span of scaled game time,
 * and only while the object that asked for them lives.
 */
#include "backend/RequestBaseBehaviour.h"
#include "engine/GameObject.h"
#include "engine/TestWorld.h"
#include "engine/Time.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Owner : public Core::Utils::RequestBaseBehaviour {};

class RequestBaseBehaviourTest : public ::testing::Test {
protected:
    Engine::TestWorld m_world;
    // The world is declared first because the owner's object is created in it.
    Owner* m_owner = Engine::GameObject::Create("Owner")->AddComponent<Owner>();
};

TEST_F(RequestBaseBehaviourTest, FrameDelayedActionsRunAtTheEndOfTheRightFrame) {
    std::vector<int> ran;
    // A delay of zero frames runs the action inside the call.
    m_owner->RunActionAfterFrame(0, [&ran] { ran.push_back(0); });
    EXPECT_EQ(ran, std::vector<int>{0});
    m_owner->RunActionAfterFrame(2, [&ran] { ran.push_back(2); });
    m_world.RunFrames(1);
    EXPECT_EQ(ran, std::vector<int>{0});
    m_world.RunFrames(1);
    EXPECT_EQ(ran, (std::vector<int>{0, 2}));
}

TEST_F(RequestBaseBehaviourTest, DelayedActionsFollowGameTimeAndEndWithTheirOwner) {
    int ran = 0;
    m_owner->RunActionAfterDelay(0.5f, [&ran] { ++ran; });
    Engine::Time::SetTimeScale(0.0f);
    // A whole second passes, but at time scale 0 none of the 0.5 s delay is used up.
    m_world.RunSeconds(1.0);
    EXPECT_EQ(ran, 0);
    Engine::Time::SetTimeScale(1.0f);
    m_world.RunSeconds(0.6);
    EXPECT_EQ(ran, 1);

    m_owner->RunActionAfterDelay(0.1f, [&ran] { ++ran; });
    Engine::Object::DestroyImmediate(m_owner->GetGameObject());
    m_world.RunSeconds(0.5);
    EXPECT_EQ(ran, 1);
}

} // namespace
