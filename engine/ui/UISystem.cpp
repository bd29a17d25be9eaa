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

#include <utility>
#include <vector>

namespace Engine {
namespace {

struct Overlay {
    UISystem::OverlayId id = 0;
    std::function<void(Renderer&)> draw;
    bool dead = false;
};

// An object whose layout groups or size fitters are on, with what it was last laid out with.
struct LayoutNode {
    Ref<GameObject> object;
    GameObject* key = nullptr;
    int drivers = 0;
    std::size_t depth = 0;
    bool laidOut = false;
    uint64_t childrenVersion = 0;
    Vector2 size;
};

struct UIState {
    std::vector<Ref<Canvas>> canvases;
    std::vector<Canvas*> sortingRoots;
    uint64_t canvasVersion = 1;
    uint64_t sortedCanvasVersion = 0;
    uint64_t sortedSceneVersion = 0;

    std::vector<LayoutNode> nodes;
    bool nodesChanged = true;
    uint64_t nodesSceneVersion = 0;
    bool incremental = true;
    // What the last layout pass started from: while none of it moves, the pass has nothing to do.
    bool laidOut = false;
    uint64_t laidOutScene = 0;
    uint64_t laidOutEpoch = 0;
    uint64_t laidOutCanvases = 0;
    int laidOutWidth = 0;
    int laidOutHeight = 0;

    std::vector<Overlay> overlays;
    UISystem::OverlayId nextOverlay = 1;
    int overlayWalkDepth = 0;
    Application::StageId inputStage = 0;
    Application::StageId layoutStage = 0;
    Application::StageId drawStage = 0;
    Renderer* offscreen = nullptr;
    Color offscreenClear;
    UISystem::DrawStats stats;

    UIState() {
        canvases.reserve(16);
        sortingRoots.reserve(16);
        nodes.reserve(64);
    }
};

UIState& State() {
    static UIState s;
    return s;
}

bool IsOn(const Behaviour* b) {
    return b != nullptr && !b->IsDestroyed() && b->IsActiveAndEnabled();
}

Canvas* CanvasOn(const GameObject* object) {
    const std::size_t components = object->ComponentCount();
    for (std::size_t i = 0; i < components; ++i) {
        Component* component = object->GetComponentAt(i);
        if (!component->IsDestroyed()) {
            if (Canvas* canvas = ComponentCast<Canvas>(component)) {
                return canvas;
            }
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
T* CastLive(Component* component) {
    return component->IsDestroyed() ? nullptr : ComponentCast<T>(component);
}

std::size_t DepthOf(const GameObject* object) {
    std::size_t depth = 0;
    for (const GameObject* o = object->GetParent(); o != nullptr; o = o->GetParent()) {
        ++depth;
    }
    return depth;
}

// a comes before b in a depth-first walk of the scene (parents before children, siblings in order).
bool IsBefore(const GameObject* a, const GameObject* b) {
    std::size_t depthA = DepthOf(a);
    std::size_t depthB = DepthOf(b);
    bool aAbove = false;
    while (depthA > depthB) {
        a = a->GetParent();
        --depthA;
    }
    while (depthB > depthA) {
        b = b->GetParent();
        --depthB;
        aAbove = true;
    }
    if (a == b) {
        return aAbove; // one holds the other: the holder comes first
    }
    while (a->GetParent() != b->GetParent()) {
        a = a->GetParent();
        b = b->GetParent();
    }
    return a->GetSiblingIndex() < b->GetSiblingIndex();
}

// Reached by the walks from the scene's roots: active, and no canvas on the way down is disabled.
bool IsReached(const GameObject* object) {
    if (!object->IsActiveInHierarchy()) {
        return false;
    }
    for (const GameObject* o = object; o != nullptr; o = o->GetParent()) {
        if (const Canvas* canvas = CanvasOn(o); canvas != nullptr && !canvas->IsEnabled()) {
            return false;
        }
    }
    return true;
}

// The full walks the incremental layout is checked against: canvases found by walking the scene, and
// every object laid out (LayoutTree, after LayOut).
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

// Sorting roots in drawing order: the canvases that draw on their own, in hierarchy order, then
// (stable) by sorting order. Made again only when the scene's shape or a canvas setting changed.
std::vector<Canvas*>& SortingRoots() {
    UIState& s = State();
    std::vector<Canvas*>& roots = s.sortingRoots;
    const uint64_t scene = GameObject::HierarchyVersion();
    if (s.incremental && s.sortedSceneVersion == scene && s.sortedCanvasVersion == s.canvasVersion) {
        return roots;
    }
    s.sortedSceneVersion = scene;
    s.sortedCanvasVersion = s.canvasVersion;
    std::erase_if(s.canvases, [](const Ref<Canvas>& canvas) { return !canvas; });
    roots.clear();
    if (!s.incremental) {
        for (std::size_t i = 0; i < SceneManager::RootCount(); ++i) {
            CollectCanvases(SceneManager::GetRoot(i), roots);
        }
    } else {
        for (const Ref<Canvas>& ref : s.canvases) {
            Canvas* canvas = ref.Get();
            const GameObject* object = canvas->GetGameObject();
            if (CanvasOn(object) == canvas && canvas->IsSortingRoot() && IsReached(object)) {
                roots.push_back(canvas);
            }
        }
    }
    // Insertion sorts: stable, and no buffer of their own.
    for (std::size_t i = 1; s.incremental && i < roots.size(); ++i) {
        Canvas* item = roots[i];
        std::size_t j = i;
        while (j > 0 && IsBefore(item->GetGameObject(), roots[j - 1]->GetGameObject())) {
            roots[j] = roots[j - 1];
            --j;
        }
        roots[j] = item;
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

// Under a root canvas and reached: what the layout pass lays out.
bool IsLaidOut(const GameObject* object) {
    if (!object->IsActiveInHierarchy()) {
        return false;
    }
    bool underCanvas = false;
    for (const GameObject* o = object; o != nullptr; o = o->GetParent()) {
        if (const Canvas* canvas = CanvasOn(o)) {
            if (!canvas->IsEnabled()) {
                return false;
            }
            underCanvas = true;
        }
    }
    return underCanvas;
}

// The fitters first, then the groups, as the components are ordered.
void LayOut(GameObject* object) {
    const std::size_t components = object->ComponentCount();
    for (std::size_t i = 0; i < components; ++i) {
        if (auto* fitter = CastLive<ContentSizeFitter>(object->GetComponentAt(i)); IsOn(fitter)) {
            fitter->Fit();
        }
    }
    for (std::size_t i = 0; i < components; ++i) {
        if (auto* group = CastLive<LayoutGroup>(object->GetComponentAt(i)); IsOn(group)) {
            group->ApplyLayout();
        }
    }
}

void LayoutTree(GameObject* object) {
    if (IsSkipped(object, true)) {
        return;
    }
    LayOut(object);
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        LayoutTree(object->GetChild(i));
    }
}

// Lays out the objects whose layout inputs changed, parents before children, so a group inside a
// group lays out in the size the outer one gave it in the same pass; what a child does to its
// parent's inputs (a fitter resizing it) is seen by the next pass, as the parent went first.
void LayOutChanged() {
    UIState& s = State();
    const uint64_t scene = GameObject::HierarchyVersion();
    if (s.nodesChanged || s.nodesSceneVersion != scene) {
        s.nodesChanged = false;
        s.nodesSceneVersion = scene;
        std::erase_if(s.nodes, [](const LayoutNode& node) { return !node.object; });
        for (LayoutNode& node : s.nodes) {
            node.depth = DepthOf(node.object.Get());
        }
        // Stable insertion sort by depth: no buffer of its own.
        for (std::size_t i = 1; i < s.nodes.size(); ++i) {
            std::size_t j = i;
            while (j > 0 && s.nodes[j - 1].depth > s.nodes[j].depth) {
                std::swap(s.nodes[j - 1], s.nodes[j]);
                --j;
            }
        }
    }
    // Indexed, and the node read again after its layout: nothing relies on a layout leaving the list be.
    for (std::size_t i = 0; i < s.nodes.size(); ++i) {
        GameObject* object = s.nodes[i].object.Get();
        if (object == nullptr || !object->IsActiveInHierarchy()) {
            continue;
        }
        RectTransform* rect = object->GetComponent<RectTransform>();
        if (rect == nullptr) {
            continue; // groups and fitters do nothing without one
        }
        const LayoutNode& node = s.nodes[i];
        if (node.laidOut && !rect->IsLayoutDirty() && node.childrenVersion == object->GetChildrenVersion() &&
            node.size == rect->GetSize()) {
            continue;
        }
        if (!IsLaidOut(object)) {
            continue; // stays changed until it is laid out again
        }
        LayOut(object);
        // Its own placing of its children marked it again: that is done now.
        rect->ClearLayoutDirty();
        LayoutNode& done = s.nodes[i];
        done.laidOut = true;
        done.childrenVersion = object->GetChildrenVersion();
        done.size = rect->GetSize();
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
        if (const auto* group = CastLive<CanvasGroup>(component)) {
            if (group->IsEnabled()) {
                alpha = group->GetIgnoreParentGroups() ? group->GetAlpha() : alpha * group->GetAlpha();
            }
        } else if (auto* own = CastLive<Mask>(component); IsOn(own)) {
            mask = own;
        }
    }
    if (!(alpha > 0.0f)) {
        return; // nothing below can show
    }
    UISystem::DrawStats& stats = State().stats;
    if (mask == nullptr || mask->GetShowMaskGraphic()) {
        for (std::size_t i = 0; i < components; ++i) {
            if (auto* graphic = CastLive<Graphic>(object->GetComponentAt(i)); IsOn(graphic)) {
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
        if (const auto* group = CastLive<CanvasGroup>(component)) {
            if (group->IsEnabled()) {
                blocks = group->GetIgnoreParentGroups() ? group->GetBlocksRaycasts()
                                                        : blocks && group->GetBlocksRaycasts();
            }
        } else if (IsOn(CastLive<Mask>(component))) {
            masked = true;
        }
    }
    if (blocks && (!clipped || clip.Contains({point.x, point.y}))) {
        for (std::size_t i = 0; i < components; ++i) {
            auto* graphic = CastLive<Graphic>(object->GetComponentAt(i));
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

void RunLayoutStage() {
    UIState& s = State();
    if (Application::GetWindow() == nullptr && s.offscreen != nullptr) {
        Screen::SetSize(s.offscreen->Width(), s.offscreen->Height());
    }
    UISystem::UpdateLayout();
    // Overlays draw what they like each frame.
    if (!s.overlays.empty()) {
        Application::RequestRedraw();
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
    }
}

} // namespace

void UISystem::UpdateLayout() {
    UIState& s = State();
    const int width = Screen::Width();
    const int height = Screen::Height();
    const uint64_t scene = GameObject::HierarchyVersion();
    const uint64_t epoch = RectTransform::LayoutEpoch();
    if (!s.incremental) {
        for (Canvas* canvas : SortingRoots()) {
            if (canvas->IsRootCanvas()) {
                canvas->FitToScreen(static_cast<float>(width), static_cast<float>(height));
                LayoutTree(canvas->GetGameObject());
            }
        }
        return;
    }
    if (s.laidOut && s.laidOutScene == scene && s.laidOutEpoch == epoch &&
        s.laidOutCanvases == s.canvasVersion && s.laidOutWidth == width && s.laidOutHeight == height) {
        return;
    }
    // What the pass itself changes moves these again, so the next pass looks once more: a parent
    // that a child's fitter resized is laid out then.
    s.laidOut = true;
    s.laidOutScene = scene;
    s.laidOutEpoch = epoch;
    s.laidOutCanvases = s.canvasVersion;
    s.laidOutWidth = width;
    s.laidOutHeight = height;
    for (Canvas* canvas : SortingRoots()) {
        if (canvas->IsRootCanvas()) {
            canvas->FitToScreen(static_cast<float>(width), static_cast<float>(height));
        }
    }
    LayOutChanged();
}

void UISystem::SetIncrementalLayout(bool incremental) {
    UIState& s = State();
    s.incremental = incremental;
    s.laidOut = false;
    s.sortedSceneVersion = 0;
    for (LayoutNode& node : s.nodes) {
        node.laidOut = false;
    }
}

void UISystem::AddLayoutDriver(GameObject* object) {
    if (object == nullptr) {
        return;
    }
    UIState& s = State();
    if (RectTransform* rect = object->GetComponent<RectTransform>()) {
        rect->SetLayoutDirty();
    }
    for (LayoutNode& node : s.nodes) {
        if (node.key == object && node.object.Get() == object) {
            ++node.drivers;
            node.laidOut = false;
            return;
        }
    }
    LayoutNode node;
    node.object = object;
    node.key = object;
    node.drivers = 1;
    s.nodes.push_back(std::move(node));
    s.nodesChanged = true;
}

void UISystem::RemoveLayoutDriver(GameObject* object) {
    UIState& s = State();
    for (auto it = s.nodes.begin(); it != s.nodes.end(); ++it) {
        if (it->key == object && it->object.Get() == object) {
            if (--it->drivers <= 0) {
                s.nodes.erase(it);
                s.nodesChanged = true;
            } else if (RectTransform* rect = object->GetComponent<RectTransform>()) {
                // The one left (a fitter without its group) may now do something else.
                rect->SetLayoutDirty();
            }
            return;
        }
    }
}

void UISystem::AddCanvas(Canvas* canvas) {
    UIState& s = State();
    s.canvases.emplace_back(canvas);
    ++s.canvasVersion;
}

void UISystem::RemoveCanvas(Canvas* canvas) {
    UIState& s = State();
    std::erase_if(s.canvases, [canvas](const Ref<Canvas>& ref) { return !ref || ref.Get() == canvas; });
    ++s.canvasVersion;
}

void UISystem::CanvasChanged() {
    ++State().canvasVersion;
    Application::RequestRedraw();
}

void UISystem::Draw(Renderer& renderer) {
    UpdateLayout();
    UIState& s = State();
    s.stats = {};
    UIDrawContext context;
    context.renderer = &renderer;
    context.targetHeight = static_cast<float>(renderer.Height());
    for (Canvas* canvas : SortingRoots()) {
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
    if (s.layoutStage == 0 || !Application::HasFrameStage(s.layoutStage)) {
        s.layoutStage = Application::AddFrameStage(Application::FrameStage::LAYOUT, [] { RunLayoutStage(); });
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
    if (s.layoutStage != 0) {
        Application::RemoveFrameStage(s.layoutStage);
    }
    if (s.drawStage != 0) {
        Application::RemoveFrameStage(s.drawStage);
    }
    s.inputStage = 0;
    s.layoutStage = 0;
    s.drawStage = 0;
    s.offscreen = nullptr;
    s.overlays.clear();
    s.canvases.clear();
    s.sortingRoots.clear();
    s.sortedSceneVersion = 0;
    ++s.canvasVersion;
    s.nodes.clear();
    s.nodesChanged = true;
    s.incremental = true;
    s.laidOut = false;
    s.stats = {};
}

} // namespace Engine
