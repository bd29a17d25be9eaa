/*
 * Registers builder functions under template names, so that the map's screen, chunks, tiles and
 * flags are assembled in code. Each builder makes a tree of rectangles, puts the behaviour
 * component on its root and stores in that component references to the parts it needs later, such
 * as labels, images and containers. The screen receives the chunk template names as strings, in
 * the order in which they are declared, while the tile and flag are registered under names that
 * MapChunk owns. Register has to run before anything asks for one of these names. The layout
 * constants of ChallengeScreen are shared with the scrolling code, so sizes here must follow them.
 */
#include "gameplay/ChallengeScreenTemplate.h"

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "gameplay/ChallengeScreen.h"
#include "gameplay/LevelTile.h"
#include "gameplay/MapChunk.h"
#include "gameplay/MapFlag.h"
#include "shell/DorixScreenManager.h"
#include "shell/WidgetKit.h"

#include <array>
#include <string>

namespace {

using namespace WidgetKit;

// Used both for the header's own height and for the inset of the map area, so the map starts
// exactly where the header ends.
constexpr float HEADER_HEIGHT = 250.0f;
constexpr float TILE_SIZE = 136.0f;
// The path winds left and right through a chunk's ten levels.
constexpr std::array<float, ChallengeScreen::LEVELS_PER_CHUNK> PATH_X = {
    0.0f, 190.0f, 300.0f, 190.0f, 0.0f, -190.0f, -300.0f, -190.0f, 0.0f, 190.0f};
constexpr ColorF PATH_DOT = ColorF::FromRgba(0xFFFFFF66);
constexpr ColorF LOCK = ColorF::FromRgba(0x5B5E86FF);

struct ChunkLook {
    ColorF ground;
    ColorF hill;
};
// Matched by index with CHUNK_TEMPLATES: the first pair of colours belongs to the first template
// name, and so on. A look added here needs a name added there, because Register indexes the names
// by the size of this array.
constexpr std::array<ChunkLook, 3> LOOKS = {{{ColorF::FromRgba(0x2F7D5BFF), ColorF::FromRgba(0x3B9A70FF)},
                                             {ColorF::FromRgba(0x2A5D9FFF), ColorF::FromRgba(0x3772BCFF)},
                                             {ColorF::FromRgba(0x6B3F8FFF), ColorF::FromRgba(0x8450ABFF)}}};

// Height of a level above the chunk's bottom edge: slot 0 gives 140 and slot 9 gives 140 + 200 * 9
// = 1940, inside the chunk's 2000. Children are placed from the chunk's centre, so callers
// subtract half the height, which puts slot 0 at -860.
float SlotY(int slot) {
    return ChallengeScreen::FIRST_LEVEL_Y + ChallengeScreen::LEVEL_STEP * static_cast<float>(slot);
}

// The root hangs from the bottom edge because the map measures its scroll from there. The ground
// colour is painted on the root itself, and that image is kept as the chunk's background.
Engine::GameObject* BuildChunk(const ChunkLook& look) {
    const float height = ChallengeScreen::LEVELS_PER_CHUNK * ChallengeScreen::LEVEL_STEP;
    RectTransform* root = Rect("MapChunk", nullptr, {{1080.0f, height}, {0.0f, 0.0f}, BOTTOM});
    Engine::GameObject* object = root->GetGameObject();
    auto* chunk = object->AddComponent<MapChunk>();
    chunk->m_background = Paint(root, look.ground);
    // Soft hills along the sides.
    for (int i = 0; i < 3; ++i) {
        // The three hills sit at -720, -160 and 400 from the centre, on the left, right and left.
        // At 520 wide and centred 520 out, each reaches past the chunk's side at 540, so only part
        // of it shows.
        const float y = -height / 2 + 280.0f + 560.0f * static_cast<float>(i);
        const float x = i % 2 == 0 ? -520.0f : 520.0f;
        Paint(Rect("Hill", object, {{520.0f, 420.0f}, {x, y}}), look.hill, 210.0f);
    }
    // The slots get a parent of their own, apart from the hills and dots, so that m_levelContainer
    // holds nothing but level positions in path order.
    Engine::GameObject* levels = Rect("Levels", object, {{1080.0f, height}})->GetGameObject();
    for (int slot = 0; slot < ChallengeScreen::LEVELS_PER_CHUNK; ++slot) {
        const float y = SlotY(slot) - height / 2;
        // The modulo lets the last slot aim at the first slot of the following chunk, which works
        // because every chunk uses the same path. From slot 9 at 190 to slot 0 at 0 the dot lands
        // at x 95.
        const float x = PATH_X[static_cast<std::size_t>(slot)];
        // Dots to the next level, in this chunk or the next.
        const float nextX = PATH_X[static_cast<std::size_t>((slot + 1) % ChallengeScreen::LEVELS_PER_CHUNK)];
        // The list holds the fractions of the way at which dots are drawn, here just the midpoint.
        // For slot 9 that is 940 + 100 = 1040 from the centre, 40 above this chunk's top edge and
        // so within the next one's area.
        for (float t : {0.5f}) {
            Paint(Rect("PathDot", object,
                       {{22.0f, 22.0f}, {x + (nextX - x) * t, y + ChallengeScreen::LEVEL_STEP * t}}),
                  PATH_DOT, 11.0f);
        }
        Rect("Slot" + std::to_string(slot), levels, {{TILE_SIZE, TILE_SIZE}, {x, y}});
    }
    chunk->m_levelContainer = levels;
    RectTransform* chapter = Rect("Chapter", object, {{340.0f, 80.0f}, {-330.0f, SlotY(0) - height / 2}});
    Paint(chapter, ColorF::FromRgba(0x00000040), 40.0f);
    chunk->m_chapter = Label(Fill("Label", chapter->GetGameObject()), Caption::Plain(""),
                             {40, WHITE, Engine::FontFace::Bold});
    return object;
}

// The button lies on the face, not on the root, so the rim and the stars are not part of what is
// pressed. The number and the padlock are children of the face as well and move with it.
Engine::GameObject* BuildTile() {
    RectTransform* root = Rect("LevelTile", nullptr, {{TILE_SIZE, TILE_SIZE}});
    Engine::GameObject* object = root->GetGameObject();
    auto* tile = object->AddComponent<LevelTile>();
    Paint(Rect("Rim", object, {{TILE_SIZE + 16.0f, TILE_SIZE + 16.0f}, {0.0f, -6.0f}}), SHADOW,
          (TILE_SIZE + 16.0f) / 2);
    // A corner radius of half the side turns the square into a disc; the rim does the same with a
    // side 16 units longer.
    Engine::Image* face = Surface(Rect("Face", object, {{TILE_SIZE, TILE_SIZE}}), ACTION, TILE_SIZE / 2);
    face->SetShadow(SOFT_SHADOW, {0.0f, -8.0f});
    tile->m_face = face;
    auto* button = face->GetGameObject()->AddComponent<Engine::Button>();
    tile->m_button = button;
    OnClick(button, tile, &LevelTile::OnPressedCell);
    tile->m_levelName =
        Label(Fill("Number", face->GetGameObject()), Caption::Plain(""), {64, WHITE, Engine::FontFace::Bold});
    tile->m_levelName->SetShadow(TEXT_SHADOW, {0.0f, -4.0f});
    // A padlock: its shackle over its body.
    Engine::GameObject* lock = Rect("Lock", face->GetGameObject(), {{70.0f, 80.0f}})->GetGameObject();
    Paint(Rect("Shackle", lock, {{46.0f, 50.0f}, {0.0f, 18.0f}}), LOCK, 22.0f);
    Paint(Rect("Hole", lock, {{24.0f, 30.0f}, {0.0f, 18.0f}}), ColorF::FromRgba(0x8A8DB0FF), 12.0f);
    Paint(Rect("Body", lock, {{70.0f, 50.0f}, {0.0f, -14.0f}}), LOCK, 12.0f);
    // Only the padlock's parent is stored, so one switch shows or hides its three pieces together.
    tile->m_lock = lock;
    for (int star = 0; star < LevelTile::MAX_STARS; ++star) {
        // The stars stand at -48, 0 and 48 with index 1 as the middle, so this spacing is centred
        // for three stars. The middle one hangs 8 lower, at -90 against -82 for its neighbours,
        // which follows the curve of the disc.
        const float x = 48.0f * static_cast<float>(star - 1);
        const float y = -TILE_SIZE / 2 - 14.0f + (star == 1 ? -8.0f : 0.0f);
        Engine::Text* text = Label(Rect("Star" + std::to_string(star), object, {{56.0f, 56.0f}, {x, y}}),
                                   Caption::Plain("★"), {52, GOLD, Engine::FontFace::Bold});
        text->SetShadow(TEXT_SHADOW, {0.0f, -3.0f});
        tile->m_stars[static_cast<std::size_t>(star)] = text;
    }
    return object;
}

// The offset of 170 to the side and 30 up is part of the template, so the flag stands beside the
// point it is attached to rather than on it.
Engine::GameObject* BuildFlag() {
    RectTransform* root = Rect("MapFlag", nullptr, {{120.0f, 170.0f}, {170.0f, 30.0f}});
    Engine::GameObject* object = root->GetGameObject();
    auto* flag = object->AddComponent<MapFlag>();
    Paint(Rect("Pole", object, {{10.0f, 170.0f}, {-40.0f, 0.0f}}), NEUTRAL, 5.0f);
    flag->m_pennant = Paint(Rect("Pennant", object, {{90.0f, 64.0f}, {10.0f, 48.0f}}), GOLD, 10.0f);
    flag->m_number = Label(Fill("Number", flag->m_pennant->GetGameObject()), Caption::Plain(""),
                           {36, INK, Engine::FontFace::Bold});
    return object;
}

Engine::GameObject* BuildChallengeScreen() {
    RectTransform* root = ScreenRoot("ChallengeScreen");
    Engine::GameObject* object = root->GetGameObject();
    auto* screen = object->AddComponent<ChallengeScreen>();
    screen->m_screenID = ScreenID::CHALLENGES_SCREEN;
    // The order here is the order of m_mapChunkModels, by which the screen can refer to a chunk
    // look by index.
    for (const char* model : ChallengeScreenTemplate::CHUNK_TEMPLATES) {
        screen->m_mapChunkModels.emplace_back(model);
    }
    SlideInAndOut(screen);
    screen->m_backGround = Paint(Fill("Background", object), TABLE_TOP);

    RectTransform* map = Fill("Map", object);
    map->SetOffsetMax({0.0f, -HEADER_HEIGHT});
    // Takes the drags; the mask keeps the chunks inside the map area.
    Surface(map, ColorF::FromRgba(0x00000000));
    // The mask needs a graphic to cut by, which is the transparent surface just added; the graphic
    // itself stays undrawn.
    map->GetGameObject()->AddComponent<Engine::Mask>()->SetShowMaskGraphic(false);
    screen->m_viewport = map;
    RectTransform* chunks = Fill("Chunks", map->GetGameObject());
    screen->m_mapContainer = chunks->GetGameObject();

    // Placed in the same container and with the same bottom anchor as the chunks, so its position
    // can be given in map units.
    RectTransform* hand = Rect("Hand", chunks->GetGameObject(), {{250.0f, 80.0f}, {0.0f, 0.0f}, BOTTOM});
    Paint(hand, WHITE, 40.0f)->SetShadow(SHADOW, {0.0f, -6.0f});
    Label(Fill("Label", hand->GetGameObject()), "ChallengeScreen.TapHere", {36, INK, Engine::FontFace::Bold});
    screen->m_handContainer = hand->GetGameObject();

    // With the top anchor, a centre at minus half the height brings the header's upper edge level
    // with the screen's.
    RectTransform* header =
        Rect("Header", object, {{1080.0f, HEADER_HEIGHT}, {0.0f, -HEADER_HEIGHT / 2}, TOP});
    Surface(header, TABLE_TOP)->SetShadow(SHADOW, {0.0f, -10.0f});
    Pill back = PillButton("BackButton", header->GetGameObject(), {{200.0f, 120.0f}, {140.0f, -20.0f}, LEFT},
                           QUIET, "ChallengeScreen.Back", 44);
    OnClick(back.button, screen, &ChallengeScreen::OnBackClicked);
    Label(Rect("Title", header->GetGameObject(), {{520.0f, 110.0f}, {0.0f, -20.0f}}), "ChallengeScreen.Title",
          {70, WHITE, Engine::FontFace::Bold});
    RectTransform* stars =
        Rect("Stars", header->GetGameObject(), {{250.0f, 100.0f}, {-150.0f, -20.0f}, RIGHT});
    Paint(stars, TABLE_GLOW, 50.0f);
    Label(Rect("Icon", stars->GetGameObject(), {{60.0f, 80.0f}, {-85.0f, 0.0f}}), Caption::Plain("★"),
          {54, GOLD, Engine::FontFace::Bold});
    screen->m_nStartsText = Label(Rect("Collected", stars->GetGameObject(), {{80.0f, 80.0f}, {-20.0f, 0.0f}}),
                                  Caption::Plain("0"), {46, WHITE, Engine::FontFace::Bold});
    screen->m_totalStartsText = Label(Rect("Total", stars->GetGameObject(), {{100.0f, 80.0f}, {65.0f, 0.0f}}),
                                      Caption::Plain("/ 0"), {38, NEUTRAL});
    return object;
}

} // namespace

void ChallengeScreenTemplate::Register() {
    Engine::Resources::RegisterTemplate(
        DorixScreenManager::ScreenNames[DorixScreenManager::CHALLENGER_SCREEN], BuildChallengeScreen);
    for (std::size_t i = 0; i < LOOKS.size(); ++i) {
        // The lambda keeps its own copy of the look, since the builder is called after this loop
        // variable has gone.
        const ChunkLook look = LOOKS[i];
        Engine::Resources::RegisterTemplate(CHUNK_TEMPLATES[i], [look] { return BuildChunk(look); });
    }
    Engine::Resources::RegisterTemplate(MapChunk::LEVEL_TILE_TEMPLATE, BuildTile);
    Engine::Resources::RegisterTemplate(MapChunk::FLAG_TEMPLATE, BuildFlag);
}
