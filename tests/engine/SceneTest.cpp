/*
 * Loads scenes and instantiates templates through builder functions, then checks which objects
 * exist and in what order their hooks ran. Recorder components write each hook to a shared list,
 * which the tests take and compare line by line. Objects made by a builder are held back until it
 * returns, so fields can be wired before OnCreated; objects made by a hook during a build are not.
 * A load requested inside a frame is put off until that frame has ended.
 */
#include "Recorder.h"
#include "tests/support/LogCapture.h"

#include "engine/Application.h"
#include "engine/Resources.h"
#include "engine/SceneManager.h"
#include "engine/TestWorld.h"

#include <gtest/gtest.h>

using namespace Engine;
using Lines = std::vector<std::string>;

namespace {

class Scenes : public ::testing::Test {
protected:
    // The world is destroyed after the destructor body, so lines noted during its teardown can
    // outlive the Take there. Clearing here as well keeps them out of the next test.
    Scenes() { Recorder::Take(); }
    ~Scenes() override { Recorder::Take(); }
    TestWorld m_world;
};

// Reads a field in OnCreated: shows whether the builder wired it before the hook ran.
class Wired : public Recorder {
public:
    Ref<GameObject> m_partner;
    // Stays at -1 until the hook has run, then holds 0 for an unset partner or 1 for a wired one.
    int m_seenInCreated = -1;

protected:
    void OnCreated() override {
        m_seenInCreated = m_partner ? 1 : 0;
        Recorder::OnCreated();
    }
};

class Manager : public Recorder {
public:
    Manager() : Recorder("manager") {}
};
// Adds nothing of its own; it lets the searches for Manager be checked against a subclass.
class GameManager : public Manager {};

TEST_F(Scenes, LoadingKeepsOnlyObjectsKeptAcrossLoads) {
    SceneManager::RegisterScene("Main", [] {
        GameObject::Create("Board")->AddComponent<Recorder>("board");
        GameObject* kept = GameObject::Create("Kept");
        kept->AddComponent<Recorder>("kept");
        // Marking a child keeps its whole tree.
        SceneManager::DontDestroyOnLoad(GameObject::Create("KeptChild", kept));
    });
    SceneManager::RegisterScene("Other",
                                [] { GameObject::Create("OtherBoard")->AddComponent<Recorder>("other"); });

    EXPECT_TRUE(SceneManager::LoadScene("Main"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Main");
    EXPECT_EQ(Recorder::Take(), (Lines{"board:created", "board:enabled", "kept:created", "kept:enabled"}));
    // Lets the loaded objects go through a frame, then drops those lines so that the next list
    // holds only what the load itself causes.
    m_world.RunFrames(1);
    Recorder::Take();

    EXPECT_TRUE(SceneManager::LoadScene("Other"));
    // The old scene is torn down before the new one's hooks run. The kept object adds no line, as
    // it is neither disabled nor created again.
    EXPECT_EQ(Recorder::Take(),
              (Lines{"board:disabled", "board:destroyed", "other:created", "other:enabled"}));
    EXPECT_EQ(SceneManager::Find("Board"), nullptr);
    ASSERT_NE(SceneManager::Find("Kept"), nullptr);
    EXPECT_TRUE(SceneManager::Find("Kept")->IsKeptAcrossLoads());
    EXPECT_NE(SceneManager::Find("KeptChild"), nullptr);
    LogCapture log;
    EXPECT_FALSE(SceneManager::LoadScene("Missing"));
    EXPECT_TRUE(log.HasError("no scene named \"Missing\""));
}

TEST_F(Scenes, BuildersWireFieldsBeforeAnyHook) {
    SceneManager::RegisterScene("Main", [] {
        GameObject* partner = GameObject::Create("Partner");
        auto* wired = GameObject::Create("Wired")->AddComponent<Wired>();
        // AddComponent has returned without running OnCreated because the object is held. On a
        // live object the hook would run inside that call, too early to see this field.
        wired->m_partner = partner;
        // Held objects are not in the scene yet.
        Recorder::Note(SceneManager::Find("Partner") == nullptr ? "held" : "visible");
    });
    SceneManager::LoadScene("Main");
    auto* wired = SceneManager::FindFirstActive<Wired>();
    ASSERT_NE(wired, nullptr);
    EXPECT_EQ(wired->m_seenInCreated, 1);
    EXPECT_EQ(Recorder::Take(), (Lines{"held", "r:created", "r:enabled"}));
    // Roots join in creation order.
    EXPECT_EQ(SceneManager::GetRoot(0)->GetName(), "Partner");
    EXPECT_EQ(SceneManager::GetRoot(1)->GetName(), "Wired");
}

// Creates a manager-like object from its OnCreated.
class Spawns : public Behaviour {
protected:
    void OnCreated() override { GameObject::Create("Manager")->AddComponent<Recorder>("manager"); }
};

TEST_F(Scenes, HooksRunningDuringABuildAreNotHeld) {
    GameObject* live = GameObject::Create("Live");
    // The builder captures this pointer, and a load destroys the objects that are not kept before
    // it runs the builder. Without this mark the pointer would dangle.
    SceneManager::DontDestroyOnLoad(live);
    SceneManager::RegisterScene("Main", [live] {
        // The object is already live, so OnCreated runs inside this call. The manager it creates
        // gets its hooks at once too, which puts both manager lines ahead of "built".
        live->AddComponent<Spawns>();
        Recorder::Note("built");
    });
    SceneManager::LoadScene("Main");
    EXPECT_EQ(Recorder::Take(), (Lines{"manager:created", "manager:enabled", "built"}));
}

// Loads a scene from a hook.
class Loader : public Behaviour {
protected:
    void OnFrame() override {
        // Called during a frame, this only leaves the load pending, so the loader itself is still
        // alive on the next line.
        SceneManager::LoadScene("Next");
        Recorder::Note(SceneManager::IsLoadPending() ? "pending" : "loaded");
    }
};

TEST_F(Scenes, LoadingFromAFrameWaitsForTheEndOfThatFrame) {
    SceneManager::RegisterScene("Next", [] { Recorder::Note("built"); });
    GameObject::Create("Loader")->AddComponent<Loader>();
    GameObject::Create("After")->AddComponent<Recorder>("after");
    m_world.RunFrames(1);
    // The other object still gets its frame and late hooks after the request. Only then is the old
    // scene destroyed and the builder run.
    EXPECT_EQ(Recorder::Take(),
              (Lines{"after:created", "after:enabled", "after:pause:false", "after:started", "pending",
                     "after:frame", "after:late", "after:disabled", "after:destroyed", "built"}));
    // The builder creates nothing and the old roots are gone, so the scene is empty.
    EXPECT_EQ(SceneManager::RootCount(), 0u);
}

TEST_F(Scenes, FindFirstActiveMatchesSubclassesAndSkipsWhatIsNotActive) {
    GameObject* inactive = GameObject::Create("Inactive");
    inactive->AddComponent<GameManager>();
    inactive->SetActive(false);
    GameObject* parent = GameObject::Create("Parent");
    auto* disabled = GameObject::Create("Disabled", parent)->AddComponent<GameManager>();
    disabled->SetEnabled(false);
    EXPECT_EQ(SceneManager::FindFirstActive<Manager>(), nullptr);

    GameObject* kept = GameObject::Create("Kept");
    SceneManager::DontDestroyOnLoad(kept);
    // Two levels below a kept root, so a match shows that the search goes down the tree and
    // includes objects kept across loads.
    auto* found = GameObject::Create("Deep", GameObject::Create("Middle", kept))->AddComponent<GameManager>();
    EXPECT_EQ(SceneManager::FindFirstActive<Manager>(), found);
    EXPECT_EQ(SceneManager::FindFirstActive<GameManager>(), found);
    EXPECT_EQ(SceneManager::FindFirstActive<Wired>(), nullptr);

    EXPECT_EQ(SceneManager::FindAll<Manager>().size(), 1u);
    // Passing true also counts the one on the inactive object and the disabled one: 1 + 2 = 3.
    EXPECT_EQ(SceneManager::FindAll<Manager>(true).size(), 3u);
    EXPECT_EQ(SceneManager::Find("Deep"), found->GetGameObject());
    EXPECT_EQ(SceneManager::Find("Inactive"), nullptr);

    disabled->SetEnabled(true);
    // Once enabled it comes before the match found earlier, since its root was created before
    // "Kept".
    EXPECT_EQ(SceneManager::FindFirstActive<Manager>(), disabled);
}

TEST_F(Scenes, TemplatesAreFoundByTheExactPath) {
    Resources::RegisterTemplate("PopUps/PopupYesNo", [] {
        GameObject* root = GameObject::Create("PopupYesNo");
        auto* wired = root->AddComponent<Wired>();
        wired->m_partner = GameObject::Create("Buttons", root);
        return root;
    });
    EXPECT_TRUE(Resources::HasTemplate("PopUps/PopupYesNo"));
    // Differs from the registered path only in the case of one letter, and that is enough to miss.
    EXPECT_FALSE(Resources::HasTemplate("Popups/PopupYesNo"));
    {
        LogCapture log;
        EXPECT_EQ(Resources::Instantiate("Popups/PopupYesNo"), nullptr);
        EXPECT_TRUE(log.HasError("no template \"Popups/PopupYesNo\""));
    }

    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* popup = Resources::Instantiate("PopUps/PopupYesNo", canvas);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetParent(), canvas);
    // Template builders hold their objects as scene builders do, so the partner was set before
    // OnCreated ran.
    EXPECT_EQ(popup->GetComponent<Wired>()->m_seenInCreated, 1);
    EXPECT_EQ(Recorder::Take(), (Lines{"r:created", "r:enabled"}));

    // Under an inactive parent the hooks wait for activation.
    canvas->SetActive(false);
    EXPECT_EQ(Recorder::Take(), (Lines{"r:disabled"}));
    Resources::Instantiate("PopUps/PopupYesNo", canvas);
    // The new popup gets no hook, not even OnCreated, yet it is already attached and counts as the
    // second child.
    EXPECT_TRUE(Recorder::Take().empty());
    EXPECT_EQ(canvas->ChildCount(), 2u);
}

} // namespace
