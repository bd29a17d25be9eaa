#include "engine/ui/UISystem.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Window.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UIDrawContext.h"

#include <typeinfo>
#include <vector>

namespace Engine {
namespace {

struct Overlay {
    UISystem::OverlayId id = 0;
    std::function<void(Renderer&)> draw;
    bool dead = false;
};

struct UIState {
    std::vector<Canvas*> sortingRoots;
    std::vector<Overlay> overlays;
    UISystem::OverlayId nextOverlay = 1;
    int overlayWalkDepth = 0;
    Application::StageId inputStage = 0;
    Application::StageId drawStage = 0;
    Renderer* offscreen = nullptr;
    Color offscreenClear;
    UISystem::DrawStats stats;

    UIState() { sortingRoots.reserve(16); }
};

UIState& State() {
    static UIState s;
    return s;
}

bool IsOn(const Behaviour* b) {
    return b != nullptr && !b->IsDestroyed() && b->IsActiveAndEnabled();
}

// The walks look at every component of every object each frame: the UI's own final classes are
// told apart by their exact type, which costs far less than a cross-cast; only the rest are cast.
enum class Kind { RECT, CANVAS, GROUP, MASK, OTHER };

Kind KindOf(const Component* component) {
    const std::type_info& type = typeid(*component);
    if (type == typeid(RectTransform)) {
        return Kind::RECT;
    }
    if (type == typeid(Canvas)) {
        return Kind::CANVAS;
    }
    if (type == typeid(CanvasGroup)) {
        return Kind::GROUP;
    }
    if (type == typeid(Mask)) {
        return Kind::MASK;
    }
    return Kind::OTHER;
}

Canvas* CanvasOn(const GameObject* object) {
    const std::size_t components = object->ComponentCount();
    for (std::size_t i = 0; i < components; ++i) {
        Component* component = object->GetComponentAt(i);
        if (!component->IsDestroyed() && KindOf(component) == Kind::CANVAS) {
            return static_cast<Canvas*>(component);
        }
    }
    return nullptr;
}

// Not drawn, hit or laid out: inactive, under a disabled canvas, or (unless the walk starts there) a
// nested canvas that sorts on its own and so has a walk of its own.
bool IsSkipped(const GameObject* object, bool start) {
    if (!object->IsActiveInHierarchy()) {
        return true;
    }
    const Canvas* canvas = CanvasOn(object);
    if (canvas == nullptr) {
        return false;
    }
    return !canvas->IsEnabled() || (!start && canvas->GetOverrideSorting() && !canvas->IsRootCanvas());
}

template <class T>
T* CastOther(Component* component) {
    if (component->IsDestroyed() || KindOf(component) != Kind::OTHER) {
        return nullptr;
    }
    return dynamic_cast<T*>(component);
}

void CollectCanvases(GameObject* object, std::vector<Canvas*>& out) {
    if (IsSkipped(object, true)) {
        return;
    }
    if (Canvas* canvas = CanvasOn(object); canvas != nullptr && canvas->IsSortingRoot()) {
        out.push_back(canvas);
    }
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        CollectCanvases(object->GetChild(i), out);
    }
}

// Sorting roots in drawing order. Insertion sort: stable, and no buffer of its own.
std::vector<Canvas*>& SortingRoots() {
    std::vector<Canvas*>& roots = State().sortingRoots;
    roots.clear();
    for (std::size_t i = 0; i < SceneManager::RootCount(); ++i) {
        CollectCanvases(SceneManager::GetRoot(i), roots);
    }
    for (std::size_t i = 1; i < roots.size(); ++i) {
        Canvas* item = roots[i];
        const int order = item->GetEffectiveSortingOrder();
        std::size_t j = i;
        while (j > 0 && roots[j - 1]->GetEffectiveSortingOrder() > order) {
            roots[j] = roots[j - 1];
            --j;
        }
        roots[j] = item;
    }
    return roots;
}

void LayoutTree(GameObject* object) {
    if (IsSkipped(object, true)) {
        return;
    }
    const std::size_t components = object->ComponentCount();
    for (std::size_t i = 0; i < components; ++i) {
        if (auto* fitter = CastOther<ContentSizeFitter>(object->GetComponentAt(i)); IsOn(fitter)) {
            fitter->Fit();
        }
    }
    for (std::size_t i = 0; i < components; ++i) {
        if (auto* group = CastOther<LayoutGroup>(object->GetComponentAt(i)); IsOn(group)) {
            group->ApplyLayout();
        }
    }
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        LayoutTree(object->GetChild(i));
    }
}

void DrawTree(GameObject* object, bool start, float alpha, UIDrawContext& context) {
    if (IsSkipped(object, start)) {
        return;
    }
    const std::size_t components = object->ComponentCount();
    const Mask* mask = nullptr;
    for (std::size_t i = 0; i < components; ++i) {
        Component* component = object->GetComponentAt(i);
        const Kind kind = component->IsDestroyed() ? Kind::OTHER : KindOf(component);
        if (kind == Kind::GROUP && static_cast<CanvasGroup*>(component)->IsEnabled()) {
            const auto* group = static_cast<CanvasGroup*>(component);
            alpha = group->GetIgnoreParentGroups() ? group->GetAlpha() : alpha * group->GetAlpha();
        } else if (kind == Kind::MASK && IsOn(static_cast<Mask*>(component))) {
            mask = static_cast<Mask*>(component);
        }
    }
    if (!(alpha > 0.0f)) {
        return; // nothing below can show
    }
    UISystem::DrawStats& stats = State().stats;
    if (mask == nullptr || mask->GetShowMaskGraphic()) {
        for (std::size_t i = 0; i < components; ++i) {
            if (auto* graphic = CastOther<Graphic>(object->GetComponentAt(i)); IsOn(graphic)) {
                context.alpha = alpha;
                graphic->Draw(context);
                ++stats.graphics;
            }
        }
    }
    if (mask != nullptr) {
        const RectTransform* rect = object->GetComponent<RectTransform>();
        context.renderer->PushClip(context.ToTarget(rect->GetWorldBounds()));
        ++stats.masks;
    }
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        DrawTree(object->GetChild(i), false, alpha, context);
    }
    if (mask != nullptr) {
        context.renderer->PopClip();
    }
}

void HitTree(GameObject* object, bool start, Vector2 point, bool blocks, bool clipped, Rect clip,
             Graphic*& hit) {
    if (IsSkipped(object, start)) {
        return;
    }
    const std::size_t components = object->ComponentCount();
    bool masked = false;
    for (std::size_t i = 0; i < components; ++i) {
        Component* component = object->GetComponentAt(i);
        const Kind kind = component->IsDestroyed() ? Kind::OTHER : KindOf(component);
        if (kind == Kind::GROUP && static_cast<CanvasGroup*>(component)->IsEnabled()) {
            const auto* group = static_cast<CanvasGroup*>(component);
            blocks = group->GetIgnoreParentGroups() ? group->GetBlocksRaycasts()
                                                    : blocks && group->GetBlocksRaycasts();
        } else if (kind == Kind::MASK && IsOn(static_cast<Mask*>(component))) {
            masked = true;
        }
    }
    if (blocks && (!clipped || clip.Contains({point.x, point.y}))) {
        for (std::size_t i = 0; i < components; ++i) {
            auto* graphic = CastOther<Graphic>(object->GetComponentAt(i));
            if (IsOn(graphic) && graphic->IsRaycastTarget() && graphic->Raycast(point)) {
                hit = graphic;
            }
        }
    }
    if (masked) {
        const Rect bounds = object->GetComponent<RectTransform>()->GetWorldBounds();
        clip = clipped ? clip.Intersect(bounds) : bounds;
        clipped = true;
    }
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        HitTree(object->GetChild(i), false, point, blocks, clipped, clip, hit);
    }
}

void RunDrawStage() {
    UIState& s = State();
    if (Window* window = Application::GetWindow(); window != nullptr && window->GetRenderer() != nullptr) {
        UISystem::Draw(*window->GetRenderer());
    } else if (s.offscreen != nullptr) {
        Renderer& renderer = *s.offscreen;
        Screen::SetSize(renderer.Width(), renderer.Height());
        renderer.BeginFrame(s.offscreenClear);
        UISystem::Draw(renderer);
        renderer.EndFrame();
    } else {
        UISystem::UpdateLayout();
    }
}

} // namespace

void UISystem::UpdateLayout() {
    const float width = static_cast<float>(Screen::Width());
    const float height = static_cast<float>(Screen::Height());
    for (Canvas* canvas : SortingRoots()) {
        if (canvas->IsRootCanvas()) {
            canvas->FitToScreen(width, height);
            LayoutTree(canvas->GetGameObject());
        }
    }
}

void UISystem::Draw(Renderer& renderer) {
    UpdateLayout();
    UIState& s = State();
    s.stats = {};
    UIDrawContext context;
    context.renderer = &renderer;
    context.targetHeight = static_cast<float>(renderer.Height());
    for (Canvas* canvas : s.sortingRoots) {
        GameObject* object = canvas->GetGameObject();
        const float alpha = object->GetParent() != nullptr ? CanvasGroup::AlphaAt(object->GetParent()) : 1.0f;
        ++s.stats.canvases;
        // Letterboxed: nothing of a root canvas spills into the bars.
        const bool root = canvas->IsRootCanvas();
        if (root) {
            renderer.PushClip(context.ToTarget(canvas->GetRectTransform()->GetWorldBounds()));
        }
        DrawTree(object, true, alpha, context);
        if (root) {
            renderer.PopClip();
        }
    }
    ++s.overlayWalkDepth;
    for (std::size_t i = 0; i < s.overlays.size(); ++i) {
        if (!s.overlays[i].dead) {
            s.overlays[i].draw(renderer);
        }
    }
    if (--s.overlayWalkDepth == 0) {
        std::erase_if(s.overlays, [](const Overlay& o) { return o.dead; });
    }
}

const UISystem::DrawStats& UISystem::LastDrawStats() {
    return State().stats;
}

Graphic* UISystem::Raycast(Vector2 screenPoint) {
    Graphic* hit = nullptr;
    for (Canvas* canvas : SortingRoots()) {
        GameObject* object = canvas->GetGameObject();
        const bool blocks =
            object->GetParent() == nullptr || CanvasGroup::BlocksRaycastsAt(object->GetParent());
        // As drawn: a root canvas takes no hits in the bars beside it.
        const bool root = canvas->IsRootCanvas();
        const Rect area = root ? canvas->GetRectTransform()->GetWorldBounds() : Rect{};
        HitTree(object, true, screenPoint, blocks, root, area, hit);
    }
    return hit;
}

UISystem::OverlayId UISystem::AddOverlay(std::function<void(Renderer&)> draw) {
    UIState& s = State();
    const OverlayId id = s.nextOverlay++;
    s.overlays.push_back({id, std::move(draw), false});
    return id;
}

void UISystem::RemoveOverlay(OverlayId id) {
    UIState& s = State();
    for (auto it = s.overlays.begin(); it != s.overlays.end(); ++it) {
        if (it->id == id) {
            if (s.overlayWalkDepth > 0) {
                it->dead = true;
            } else {
                s.overlays.erase(it);
            }
            return;
        }
    }
}

void UISystem::SetOffscreenRenderer(Renderer* renderer, Color clear) {
    State().offscreen = renderer;
    State().offscreenClear = clear;
    if (renderer != nullptr) {
        Install();
    }
}

Renderer* UISystem::GetOffscreenRenderer() {
    return State().offscreen;
}

void UISystem::Install() {
    UIState& s = State();
    if (s.inputStage == 0 || !Application::HasFrameStage(s.inputStage)) {
        s.inputStage =
            Application::AddFrameStage(Application::FrameStage::INPUT, [] { EventSystem::Process(); });
    }
    if (s.drawStage == 0 || !Application::HasFrameStage(s.drawStage)) {
        s.drawStage = Application::AddFrameStage(Application::FrameStage::DRAW, [] { RunDrawStage(); });
    }
}

void UISystem::Reset() {
    UIState& s = State();
    if (s.inputStage != 0) {
        Application::RemoveFrameStage(s.inputStage);
    }
    if (s.drawStage != 0) {
        Application::RemoveFrameStage(s.drawStage);
    }
    s.inputStage = 0;
    s.drawStage = 0;
    s.offscreen = nullptr;
    s.overlays.clear();
    s.sortingRoots.clear();
    s.stats = {};
}

} // namespace Engine
