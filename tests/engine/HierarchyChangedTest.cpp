#include "Recorder.h"

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Engine;
using Lines = std::vector<std::string>;

namespace {

// Notes its activation and hierarchy hooks only, so the journal shows their order.
class Watcher : public Behaviour {
public:
    explicit Watcher(std::string label) : m_label(std::move(label)) {}
    std::function<void()> m_onChange;

protected:
    void OnCreated() override { Recorder::Note(m_label + ":created"); }
    void OnEnabled() override { Recorder::Note(m_label + ":enabled"); }
    void OnDisabled() override { Recorder::Note(m_label + ":disabled"); }
    void OnHierarchyChanged() override {
        Recorder::Note(m_label + ":hierarchy");
        if (m_onChange) {
            m_onChange();
        }
    }

private:
    std::string m_label;
};

class HierarchyChanged : public ::testing::Test {
protected:
    HierarchyChanged() { Recorder::Take(); }
    ~HierarchyChanged() override {
        Recorder::Take();
        Resources::Clear();
    }
    TestWorld m_world;
};

TEST_F(HierarchyChanged, EveryCreatedBehaviourOfTheMovedTreeHearsOnceAfterItsActivation) {
    GameObject* left = GameObject::Create("Left");
    GameObject* right = GameObject::Create("Right");
    right->AddComponent<Watcher>("newParent");
    GameObject* panel = GameObject::Create("Panel", left);
    panel->AddComponent<Watcher>("panel");
    GameObject* title = GameObject::Create("Title", panel);
    title->AddComponent<Watcher>("title")->SetEnabled(false);
    GameObject::Create("Sibling", left)->AddComponent<Watcher>("sibling");
    // Never active so far: its first activation comes with the move, under the new ancestors.
    GameObject* hidden = GameObject::Create("Hidden", panel);
    hidden->SetActive(false);
    hidden->AddComponent<Watcher>("hidden");
    right->SetActive(false);
    Recorder::Take();

    panel->SetParent(right);
    // Disabled or inactive, a created behaviour hears; its parent and the old siblings do not.
    EXPECT_EQ(Recorder::Take(), (Lines{"panel:disabled", "panel:hierarchy", "title:hierarchy"}));

    right->SetActive(true);
    hidden->SetActive(true);
    Recorder::Take();
    panel->SetParent(nullptr);
    EXPECT_EQ(Recorder::Take(), (Lines{"panel:hierarchy", "title:hierarchy", "hidden:hierarchy"}));

    // Order among siblings and a move to the same parent change no ancestors.
    title->SetParent(panel);
    hidden->SetAsFirstSibling();
    EXPECT_TRUE(Recorder::Take().empty());

    GameObject* late = GameObject::Create("Late", panel);
    late->SetActive(false);
    late->AddComponent<Watcher>("late");
    late->SetParent(left);
    late->SetActive(true);
    EXPECT_EQ(Recorder::Take(), (Lines{"late:created", "late:enabled"}));
}

TEST_F(HierarchyChanged, AnInstantiatedTemplateStartsUnderItsParentWithoutAChangeAndAHookMayMoveAgain) {
    Resources::RegisterTemplate("Test/Widget", [] {
        GameObject* root = GameObject::Create("Widget");
        GameObject* part = GameObject::Create("Part", root);
        part->AddComponent<Watcher>("part");
        part->SetParent(root); // moves inside the build are not seen either
        return root;
    });
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* other = GameObject::Create("Other");
    GameObject* widget = Resources::Instantiate("Test/Widget", canvas);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(Recorder::Take(), (Lines{"part:created", "part:enabled"}));

    // A hook that moves its object again hears that move too, and the first one is not repeated.
    GameObject* part = widget->FindChild("Part");
    auto* watcher = part->GetComponent<Watcher>();
    bool moved = false;
    watcher->m_onChange = [&] {
        if (!moved) {
            moved = true;
            part->SetParent(canvas);
        }
    };
    widget->SetParent(other);
    EXPECT_EQ(Recorder::Take(), (Lines{"part:hierarchy", "part:hierarchy"}));
    EXPECT_EQ(part->GetParent(), canvas);
}

} // namespace
