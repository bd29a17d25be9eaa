// A full screen of UI: 400 rounded images (a quarter of them outlined, some under a mask) and 100
// texts (a few with colour tags and wrapping) under a root canvas, drawn with the software backend at
// 1080 x 1920. Reports the cost of one frame (layout, the walk and the drawing) and, as a counter, the
// heap allocations per frame after the first frames (the aim is none). A second case draws into the
// null renderer: the UI's own share of the frame, without rasterising. The layout cases run the layout
// pass alone with one change a frame (a label moved, a tile of a grid resized, or nothing), against
// the full pass over every group as the peer: the incremental pass costs what changed.

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "tests/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <string>

DORIX_COUNT_ALLOCATIONS()

namespace {

using namespace Engine;

constexpr int IMAGES = 400;
constexpr int TEXTS = 100;

void BuildScreen() {
    Application::ResetForTests();
    Screen::SetSize(1080, 1920);
    GameObject* canvas = RectTransform::Create("Canvas")->GetGameObject();
    canvas->AddComponent<Canvas>();

    // 20 x 20 tiles laid out by a grid; the lower half sits under a mask that clips its last rows.
    for (int half = 0; half < 2; ++half) {
        RectTransform* area = RectTransform::Create("Area", canvas);
        area->SetAnchors({0, half == 0 ? 0.5f : 0.0f}, {1, half == 0 ? 1.0f : 0.5f});
        area->SetSizeDelta({0, half == 0 ? 0.0f : -80.0f});
        if (half == 1) {
            area->GetGameObject()->AddComponent<Mask>();
        }
        auto* grid = area->GetGameObject()->AddComponent<GridLayoutGroup>();
        grid->SetCellSize({50, 80});
        grid->SetSpacing({4, 14});
        grid->SetPadding(6);
        grid->SetConstraint(GridLayoutGroup::Constraint::FIXED_COLUMN_COUNT);
        grid->SetConstraintCount(20);
        for (int i = 0; i < IMAGES / 2; ++i) {
            Image* tile =
                RectTransform::Create("Tile", area->GetGameObject())->GetGameObject()->AddComponent<Image>();
            tile->SetColor(ColorF(0.3f + 0.003f * static_cast<float>(i), 0.5f, 0.8f, 1.0f));
            tile->SetCornerRadius(12);
            if (i % 4 == 0) {
                tile->SetOutline(3, ColorF(1, 1, 1, 0.6f));
            }
        }
    }
    // 100 labels over the tiles.
    for (int i = 0; i < TEXTS; ++i) {
        RectTransform* rect = RectTransform::Create("Label", canvas);
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetPivot({0, 0});
        rect->SetAnchoredPosition(
            {20.0f + static_cast<float>(i % 4) * 260.0f, 40.0f + static_cast<float>(i / 4) * 74.0f});
        rect->SetSizeDelta({240, 70});
        Text* text = rect->GetGameObject()->AddComponent<Text>();
        text->SetFontSize(i % 10 == 0 ? 22 : 30);
        if (i % 10 == 0) {
            text->SetText("Level <color=#ffd23f>" + std::to_string(i) + "</color> of a wrapped caption");
        } else {
            text->SetText("Score " + std::to_string(1000 + i * 37));
        }
    }
}

template <class R>
void RunFrames(benchmark::State& state, R& renderer) {
    BuildScreen();
    auto frame = [&renderer] {
        renderer.BeginFrame(Color{18, 20, 28, 255});
        UISystem::Draw(renderer);
        renderer.EndFrame();
    };
    // Text and corner textures are made in the first frames; steady frames reuse them.
    for (int i = 0; i < 3; ++i) {
        frame();
    }
    TestSupport::AllocationCounter::Start();
    for (auto _ : state) {
        frame();
    }
    TestSupport::AllocationCounter::Stop();
    state.counters["allocs_per_frame"] = static_cast<double>(TestSupport::AllocationCounter::Count()) /
                                         static_cast<double>(state.iterations());
    state.counters["graphics"] = static_cast<double>(UISystem::LastDrawStats().graphics);
    Application::ResetForTests();
}

void BM_UIFrameSoftware(benchmark::State& state) {
    SdlRenderer renderer(1080, 1920);
    RunFrames(state, renderer);
}
BENCHMARK(BM_UIFrameSoftware)->Unit(benchmark::kMillisecond);

void BM_UIFrameNullRenderer(benchmark::State& state) {
    NullRenderer renderer(1080, 1920);
    RunFrames(state, renderer);
}
BENCHMARK(BM_UIFrameNullRenderer)->Unit(benchmark::kMicrosecond);

enum class Change { NONE, LABEL_MOVED, TILE_RESIZED };

// range(0): the change each frame; range(1): 1 for the incremental pass, 0 for the full one.
void BM_UILayout(benchmark::State& state) {
    const auto change = static_cast<Change>(state.range(0));
    BuildScreen();
    UISystem::SetIncrementalLayout(state.range(1) != 0);
    UISystem::UpdateLayout();
    GameObject* canvas = SceneManager::Find("Canvas");
    // The first area's grid puts its tile back every pass, so each frame changes it again.
    RectTransform* tile = canvas->GetChild(0)->GetChild(5)->GetComponent<RectTransform>();
    RectTransform* label = canvas->GetChild(2)->GetComponent<RectTransform>();
    float step = 0.0f;
    for (auto _ : state) {
        step = step > 50.0f ? 0.0f : step + 1.0f;
        if (change == Change::LABEL_MOVED) {
            label->SetAnchoredPosition({20.0f + step, 40.0f});
        } else if (change == Change::TILE_RESIZED) {
            tile->SetSizeDelta({50.0f + step, 80.0f});
        }
        UISystem::UpdateLayout();
    }
    Application::ResetForTests();
}
BENCHMARK(BM_UILayout)
    ->ArgNames({"change", "incremental"})
    ->ArgsProduct({{static_cast<int>(Change::NONE), static_cast<int>(Change::LABEL_MOVED),
                    static_cast<int>(Change::TILE_RESIZED)},
                   {1, 0}})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
