/*
 * Checks how work from elsewhere reaches the main thread, as messages addressed to an object by
 * name and as plain callbacks. Send and Post only queue, so the tests queue something, run a frame
 * and then look at the result, while Deliver calls the handler at once and returns whether one was
 * found. Bridge is the receiver: it registers its handler when created and stores what it gets.
 */
#include "tests/support/LogCapture.h"

#include "engine/Application.h"
#include "engine/Behaviour.h"
#include "engine/MainThreadQueue.h"
#include "engine/Messages.h"
#include "engine/TestWorld.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Engine;

namespace {

class Bridge : public Behaviour {
public:
    std::vector<std::string> m_received;

protected:
    void OnCreated() override {
        // The object's name goes in front of the argument, giving lines such as
        // "StoreBridge:coins_100". The handler captures this, so the registration must end with
        // the behaviour.
        Messages::Register(this, "OnPurchase", [this](const std::string& argument) {
            m_received.push_back(GetGameObject()->GetName() + ":" + argument);
        });
    }
};

class MessagesTest : public ::testing::Test {
protected:
    TestWorld m_world;
    LogCapture m_log;
};

TEST_F(MessagesTest, DeliveredByObjectNameThroughTheQueue) {
    auto* bridge = GameObject::Create("StoreBridge")->AddComponent<Bridge>();
    std::thread native([] { Messages::Send("StoreBridge", "OnPurchase", "coins_100"); });
    // Joining first guarantees that the message is already queued, so the empty list below shows
    // that sending alone delivers nothing.
    native.join();
    EXPECT_TRUE(bridge->m_received.empty());
    m_world.RunFrames(1);
    EXPECT_EQ(bridge->m_received, (std::vector<std::string>{"StoreBridge:coins_100"}));

    // Unknown object or method: ignored.
    Messages::Send("Nobody", "OnPurchase", "x");
    Messages::Send("StoreBridge", "OnRefund", "x");
    m_world.RunFrames(1);
    EXPECT_EQ(bridge->m_received.size(), 1u);
    EXPECT_FALSE(Messages::Deliver("Nobody", "OnPurchase", "x"));
}

TEST_F(MessagesTest, OneObjectTakesTheMessageAndDestroyedOnesAreGone) {
    auto* first = GameObject::Create("StoreBridge")->AddComponent<Bridge>();
    auto* second = GameObject::Create("StoreBridge")->AddComponent<Bridge>();
    EXPECT_TRUE(Messages::Deliver("StoreBridge", "OnPurchase", "a"));
    EXPECT_EQ(first->m_received.size(), 1u);
    EXPECT_TRUE(second->m_received.empty());

    // Sent while the first bridge is alive. The receiver is looked up when the queue runs, so
    // after the destruction the second one gets it.
    Messages::Send("StoreBridge", "OnPurchase", "b");
    Object::DestroyImmediate(first->GetGameObject());
    m_world.RunFrames(1);
    EXPECT_EQ(second->m_received, (std::vector<std::string>{"StoreBridge:b"}));
}

TEST_F(MessagesTest, QueueRunsEveryThreadsPostsInOrderOnTheMainThread) {
    constexpr int THREADS = 4;
    constexpr int POSTS = 500;
    std::vector<std::vector<int>> seen(THREADS);
    const std::thread::id mainThread = std::this_thread::get_id();
    // Neither this flag nor the lists in seen have a lock: the worker threads only post, and the
    // callbacks that write them run one after another in the frame.
    bool allOnMain = true;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < POSTS; ++i) {
                // t and i are captured by value because the callback runs after the loop and its
                // thread have ended.
                MainThreadQueue::Post([&, t, i] {
                    allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
                    seen[t].push_back(i);
                });
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(MainThreadQueue::PendingCount(), static_cast<std::size_t>(THREADS * POSTS));
    m_world.RunFrames(1);
    EXPECT_TRUE(allOnMain);
    // Posts of different threads may interleave freely, so only the order within each thread is
    // checked.
    for (const auto& perThread : seen) {
        ASSERT_EQ(perThread.size(), static_cast<std::size_t>(POSTS));
        EXPECT_TRUE(std::is_sorted(perThread.begin(), perThread.end()));
    }
}

TEST_F(MessagesTest, PostedWhileDrainingRunsNextFrame) {
    std::vector<int> order;
    MainThreadQueue::Post([&order] {
        order.push_back(1);
        // Queued during the drain, so it waits for the next frame: the first frame gives 1, 2 and
        // the second adds 3. The throw after it does not undo the post.
        MainThreadQueue::Post([&order] { order.push_back(3); });
        throw std::runtime_error("a bad callback does not stop the others");
    });
    MainThreadQueue::Post([&order] { order.push_back(2); });
    m_world.RunFrames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_TRUE(m_log.HasError("a bad callback does not stop the others"));
    m_world.RunFrames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

} // namespace
