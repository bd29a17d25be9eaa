/*
 * Runs one group of dice from its making to its landing on the board. CreateShape adopts a saved
 * state or draws one from weighted shapes, builds the dice and lays them out. After that OnFrame
 * drives everything from the pointer: a tap turns the group, a longer pull picks it up, and
 * letting go hands over to HandleRelease, which either drops the dice onto cells or sends the
 * group sliding back. The flags m_dragging, m_selected, m_home and m_tweeningBack carry the group
 * through these steps, while the static s_selectionInProgress lets one held group block the
 * others.
 */
#include "gameplay/DiceGroup.h"

#include "backend/JSON.h"
#include "backend/JsonValue.h"
#include "economy/LivesManager.h"
#include "economy/ThemeManager.h"
#include "engine/GameObject.h"
#include "engine/NextFrame.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/input/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/BoardSounds.h"
#include "gameplay/Counter.h"
#include "gameplay/Dice.h"
#include "gameplay/DiceGroupTray.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GameplayScreen.h"
#include "gameplay/GridCreator.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "gameplay/ScoreBar.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/AudioClips.h"
#include "shell/HapticFeedbackManager.h"
#include "shell/UIAnimator.h"

#include <algorithm>
#include <cmath>

namespace {
// Neutral until the lives manager runs (boards built without the whole game).
float LivesDifficulty() {
    return LivesManager::IsInitialized() && LivesManager::Instance() != nullptr
               ? static_cast<float>(LivesManager::Instance()->GetDifficulty())
               : 0.0f;
}

// Stands for a member that could not be read; FromJson refuses the whole record when it meets one.
constexpr int INVALID = DiceState::INVALID_MEMBER;

// NaN fails the comparison and infinity the finite test, so both count as no weight, as negative
// values do.
float Positive(float weight) {
    return weight > 0.0f && std::isfinite(weight) ? weight : 0.0f;
}

} // namespace

// One byte per side, left in the lowest, then right, up and down. Left and up together give
// 0x00010001.
std::uint32_t DiceGroup::PopulatedSpaces::Pack() const {
    return (left ? 1u : 0u) | (right ? 1u << 8 : 0u) | (up ? 1u << 16 : 0u) | (down ? 1u << 24 : 0u);
}

// Any non-zero byte counts as set, not just the 1 that Pack writes: 0x0200 reads as right alone.
DiceGroup::PopulatedSpaces DiceGroup::PopulatedSpaces::Unpack(std::uint32_t packed) {
    PopulatedSpaces spaces;
    spaces.left = (packed & 0xFFu) != 0;
    spaces.right = ((packed >> 8) & 0xFFu) != 0;
    spaces.up = ((packed >> 16) & 0xFFu) != 0;
    spaces.down = ((packed >> 24) & 0xFFu) != 0;
    return spaces;
}

// diceNumbers is left out when the state has none, which FromJson reads back as none, so
// CreateShape then keeps the numbers it draws.
std::string DiceGroup::State::ToJson() const {
    // The compact plain-record form the saves hold.
    std::string json = "{\"shape\":" + std::to_string(shape);
    if (diceNumbers) {
        json += ",\"diceNumbers\":[";
        for (std::size_t i = 0; i < diceNumbers->size(); ++i) {
            json += (i > 0 ? "," : "") + std::to_string((*diceNumbers)[i]);
        }
        json += "]";
    }
    json += ",\"rotation\":" + std::to_string(rotation) +
            ",\"coloringRotation\":" + std::to_string(coloringRotation) +
            ",\"rotateEnabled\":" + (rotateEnabled ? "true" : "false") + "}";
    return json;
}

// All or nothing: one member of the wrong type or out of range rejects the record, so a caller
// never gets a half-read state.
std::optional<DiceGroup::State> DiceGroup::State::FromJson(std::string_view json) {
    const JsonValue value = JSON::JsonDecode(json);
    const JsonTable* table = value.AsTable();
    if (table == nullptr) {
        return std::nullopt;
    }
    State state;
    state.shape = DiceState::ReadInt(*table, "shape", state.shape, 0, static_cast<int>(Shape::L_SHAPE));
    // -1 is a legal rotation, meaning not chosen yet. CreateShape resolves it for groups of two or
    // three dice only, so a single die can carry it into a save.
    state.rotation = DiceState::ReadInt(*table, "rotation", state.rotation, -1, 3);
    state.coloringRotation = DiceState::ReadInt(*table, "coloringRotation", state.coloringRotation, -1, 3);
    if (state.shape == INVALID || state.rotation == INVALID || state.coloringRotation == INVALID) {
        return std::nullopt;
    }
    if (const JsonValue* rotate = table->Find("rotateEnabled")) {
        if (!rotate->IsBool()) {
            return std::nullopt;
        }
        state.rotateEnabled = rotate->AsBool();
    }
    // An explicit null is treated like a missing list.
    if (const JsonValue* numbers = table->Find("diceNumbers"); numbers != nullptr && !numbers->IsNull()) {
        const JsonList* list = numbers->AsList();
        // The list must fit the shape, which is why the shape is read and checked first: a double
        // with three numbers is refused.
        if (list == nullptr || static_cast<int>(list->Size()) != DiceCount(state.shape)) {
            return std::nullopt;
        }
        std::vector<int> read;
        for (const JsonValue& item : *list) {
            // A non-number becomes INVALID, which has to stay outside 0 to MAX_NUMBER for the
            // check below to refuse it.
            const int number = item.IsNumber() ? item.AsInt(INVALID) : INVALID;
            if (number < 0 || number > Dice::MAX_NUMBER) {
                return std::nullopt;
            }
            read.push_back(number);
        }
        state.diceNumbers = std::move(read);
    }
    return state;
}

int DiceGroup::DiceCount(int shape) {
    switch (shape) {
    case static_cast<int>(Shape::SINGLE):
        return 1;
    case static_cast<int>(Shape::DOUBLE):
        return 2;
    case static_cast<int>(Shape::L_SHAPE):
        return 3;
    default:
        return 0;
    }
}

// The sides on which one reference die has a neighbour: the corner die of an L, the left or upper
// die of a double. It must agree with LayoutFor: an unrotated L has its corner at the lower right,
// hence up and left, and a quarter turn moves that corner to the upper right, hence left and down.
// A single die or an unknown rotation has no neighbours.
DiceGroup::PopulatedSpaces DiceGroup::GetPopulatedSpacesFor(int shape, int rotation) {
    PopulatedSpaces spaces;
    if (shape == static_cast<int>(Shape::DOUBLE)) {
        switch (rotation) {
        case 0:
        case 2:
            spaces.right = true;
            break;
        case 1:
        case 3:
            spaces.down = true;
            break;
        default:
            break;
        }
    } else if (shape == static_cast<int>(Shape::L_SHAPE)) {
        switch (rotation) {
        case 0:
            spaces.up = spaces.left = true;
            break;
        case 1:
            spaces.left = spaces.down = true;
            break;
        case 2:
            spaces.right = spaces.down = true;
            break;
        case 3:
            spaces.up = spaces.right = true;
            break;
        default:
            break;
        }
    }
    return spaces;
}

// Index = shape. Starts from the level's own weights, then adjusts only the L at index 2, first by
// the lives difficulty and then by the dynamic one. Without a level or its probabilities the
// weights stay zero, which PickShape turns into a single die.
DiceGroup::ShapeWeights DiceGroup::GetShapeWeights(const DorixServerObjects::LevelSettings* level,
                                                   int levelNumber,
                                                   const DorixServerObjects::DorixGameSettings& settings,
                                                   float livesDifficulty, int score) {
    ShapeWeights weights{};
    if (level == nullptr || !level->shapeProbabilities) {
        return weights;
    }
    const std::vector<float>& given = *level->shapeProbabilities;
    // A short list leaves the remaining weights at zero and a long one is cut off.
    std::copy_n(given.begin(), std::min(given.size(), weights.size()), weights.begin());

    const auto& lives = settings.livesSettings;
    if (levelNumber >= 0 && lives && lives->enabled) {
        // Scales the L in proportion to its weight: 10 with a multiplier of 0.5 and a difficulty
        // of 0.2 becomes 11. A strongly negative product would go below zero, so it is clamped.
        weights[2] = std::max(0.0f, weights[2] + weights[2] * lives->difficultyMultiplierL * livesDifficulty);
    }
    const auto& dynamic = settings.dynamicDifficulty;
    if (levelNumber == LevelManager::ENDLESS_MODE_LEVEL_NUMBER && dynamic && dynamic->enabled &&
        dynamic->levels) {
        // The last step whose threshold lies below the score wins, so the list has to be in rising
        // order. With thresholds 100 and 300, a score of 300 still uses the first step because the
        // comparison is strict. The step replaces the L weight rather than scaling it.
        for (const auto& step : *dynamic->levels) {
            if (step && step->scoreThreshold < score) {
                weights[2] = step->shapeL;
            }
        }
    }
    return weights;
}

// Walks the running share of the positive weights until it reaches v. Weights 1 and 3 give shares
// of 0.25 and 1.0, so v = 0.25 picks the first and v = 0.3 the second. The index is cast straight
// to Shape, so the order of the weights has to follow the enum.
DiceGroup::Shape DiceGroup::PickShape(const ShapeWeights& weights, float v) {
    float sum = 0.0f;
    int lastPositive = -1;
    for (int i = 0; i < static_cast<int>(weights.size()); ++i) {
        if (Positive(weights[i]) > 0.0f) {
            sum += weights[i];
            lastPositive = i;
        }
    }
    if (lastPositive < 0) {
        return Shape::SINGLE;
    }
    float running = 0.0f;
    for (int i = 0; i < static_cast<int>(weights.size()); ++i) {
        const float weight = Positive(weights[i]);
        // Skipped so that v = 0 cannot land on a leading shape of zero weight.
        if (weight <= 0.0f) {
            continue;
        }
        running += weight / sum;
        if (running >= v) {
            return static_cast<Shape>(i);
        }
    }
    // Rounding can leave the running share just under 1; a v above it gets the last shape that had
    // a weight.
    return static_cast<Shape>(lastPositive);
}

// Draws the shape alone; rotation, colouring and numbers are left for CreateShape to fill in.
// Without the managers the weights stay zero and the result is a single die.
DiceGroup::State DiceGroup::GenerateState(int score) {
    LevelManager* levels = LevelManager::Instance();
    DorixGameSettingsManager* settings = DorixGameSettingsManager::Instance();
    ShapeWeights weights{};
    if (levels != nullptr && settings != nullptr) {
        const auto level = levels->GetCurrentLevel();
        weights = GetShapeWeights(level.get(), levels->GetLevelNumber(), *settings->GetGameSettings(),
                                  LivesDifficulty(), score);
    }
    State state;
    state.shape = static_cast<int>(PickShape(weights, Engine::Random::Value()));
    return state;
}

void DiceGroup::OnCreated() {
    BaseBehaviour::OnCreated();
    // The flag is shared, so a group that vanished while held would leave it set and no other
    // group could be picked up or turned. A new group clears it.
    s_selectionInProgress = false;
}

// Blanks are held back for the first placements: with spawnBlankDiceGroupsAfter at 5, groups made
// while 0 to 4 have been placed are forced, and from 5 on they are not, unless
// alwaysSpawnOneNumberDice is set. A group without a tray counts as none placed.
bool DiceGroup::ForceNumbers() const {
    DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    if (manager == nullptr) {
        return false;
    }
    const auto settings = manager->GetGameSettings();
    const DiceGroupTray* tray = m_tray.Get();
    const int placed = tray != nullptr ? tray->GetNumDiceGroupsPlaced() : 0;
    return settings->alwaysSpawnOneNumberDice || placed < settings->spawnBlankDiceGroupsAfter;
}

std::string DiceGroup::GetDicePrefab() const {
    ThemeManager* themes = ThemeManager::Instance();
    const auto skin = themes != nullptr ? themes->GetCurrentDiceSkinOrDefault() : nullptr;
    return skin ? skin->dicePrefab : std::string();
}

// Appends a die to m_dice and draws its number from the score and the shape state. For groups of
// two or three, CreateShape must settle the colouring rotation first, since the die receives it
// here.
Dice* DiceGroup::CreateDice(bool force) {
    const std::string prefab = GetDicePrefab();
    Dice* die = nullptr;
    if (Engine::Resources::HasTemplate(prefab)) {
        if (Engine::GameObject* object = Engine::Resources::Instantiate(prefab, GetGameObject())) {
            die = object->GetComponent<Dice>();
        }
    }
    // Without a template a bare object takes its place, so the caller always gets a die.
    if (die == nullptr) {
        die = Engine::RectTransform::Create("Dice", GetGameObject())->GetGameObject()->AddComponent<Dice>();
    }
    Engine::RectTransform* rect = Engine::RectTransform::Of(die->GetGameObject());
    rect->SetAnchors(Engine::Vector2::Half(), Engine::Vector2::Half());
    rect->SetSizeDelta(m_cellSize);
    rect->SetAnchoredPosition(Engine::Vector2::Zero());
    m_dice.emplace_back(die);
    const GridCreator* grid = m_grid.Get();
    // force is only a request: it counts when ForceNumbers agrees, otherwise the die may still
    // come out blank.
    die->GenerateNew(m_state.coloringRotation, m_state.shape, grid != nullptr ? grid->GetScore() : 0,
                     force && ForceNumbers());
    return die;
}

void DiceGroup::CreateShape(GridCreator* grid, DiceGroupTray* tray, int traySlotId,
                            std::optional<State> state) {
    m_grid = grid;
    m_tray = tray;
    m_traySlotId = traySlotId;
    // A given state, such as a saved one, is used as it is; only a missing one is drawn.
    m_state = state ? *state : GenerateState(grid != nullptr ? grid->GetScore() : 0);
    if (grid != nullptr) {
        m_spacing = grid->GetSpacing().x;
        m_cellSize = grid->GetCellSize();
    }
    const auto hasNumber = [this] {
        return std::any_of(m_dice.begin(), m_dice.end(),
                           [](const auto& die) { return die && die->GetNumber() > 0; });
    };
    switch (static_cast<Shape>(m_state.shape)) {
    case Shape::SINGLE:
        CreateDice(true);
        break;
    case Shape::DOUBLE:
    case Shape::L_SHAPE: {
        const bool isDouble = m_state.shape == static_cast<int>(Shape::DOUBLE);
        if (m_state.rotation == -1) {
            // A double covers the same cells again after half a turn, so its draw has a bound of 2
            // where the L has 4.
            m_state.rotation = Engine::Random::Range(0, isDouble ? 2 : 4);
        }
        if (m_state.coloringRotation == -1) {
            // Fixed once at the starting rotation. Rotate changes only rotation, so the dice keep
            // their colouring as the group turns, and a restored group gets it back from its
            // state.
            m_state.coloringRotation = m_state.rotation;
        }
        const int count = isDouble ? 2 : 3;
        for (int i = 0; i < count - 1; ++i) {
            CreateDice(false);
        }
        // Only the last die is ever forced in these shapes, and only if the others came out
        // without a number: an L with 0 and 0 asks for one, an L with 0 and 4 does not.
        CreateDice(!hasNumber());
        m_targetPositions.assign(static_cast<std::size_t>(count), Engine::Vector2::Zero());
        PlaceDice(false);
        break;
    }
    default:
        break;
    }
    // Stored numbers replace the drawn ones, so this has to come after the dice are built.
    if (m_state.diceNumbers) {
        const std::vector<int>& numbers = *m_state.diceNumbers;
        for (std::size_t i = 0; i < m_dice.size() && i < numbers.size(); ++i) {
            if (Dice* die = m_dice[i].Get()) {
                die->SetNumber(numbers[i]);
            }
        }
    }
    UpdateSize();
}

// The rectangle is also the touch area that IsInBounds tests, so it has to follow each turn. With
// 100 by 100 cells and a spacing of 10, a double is 220 by 110 lying and 110 by 220 standing; an L
// takes 220 by 220 in any rotation.
void DiceGroup::UpdateSize() {
    const float width = m_cellSize.x + m_spacing;
    const float height = m_cellSize.y + m_spacing;
    Engine::Vector2 size{width, height};
    if (m_state.shape == static_cast<int>(Shape::DOUBLE)) {
        size = m_state.rotation % 2 == 1 ? Engine::Vector2{height, 2.0f * width}
                                         : Engine::Vector2{2.0f * width, height};
    } else if (m_state.shape == static_cast<int>(Shape::L_SHAPE)) {
        size = {2.0f * width, 2.0f * height};
    }
    Engine::RectTransform::Of(GetGameObject())->SetSizeDelta(size);
}

// Positions around the group's centre, in the order of m_dice. With 100 by 100 cells and a spacing
// of 10 both half steps are 55, so an L starts as (-55, -55), (55, -55), (55, 55).
std::vector<Engine::Vector2> DiceGroup::LayoutFor(int rotation) const {
    const float d = (m_cellSize.x + m_spacing) / 2.0f;
    const float e = (m_cellSize.y + m_spacing) / 2.0f;
    std::vector<Engine::Vector2> positions;
    if (m_state.shape == static_cast<int>(Shape::DOUBLE)) {
        positions = {{-d, 0.0f}, {d, 0.0f}};
    } else if (m_state.shape == static_cast<int>(Shape::L_SHAPE)) {
        positions = {{-d, -e}, {d, -e}, {d, e}};
    } else {
        positions = {Engine::Vector2::Zero()};
    }
    const int turns = rotation >= 0 && rotation <= 3 ? rotation : 0;
    for (Engine::Vector2& p : positions) {
        for (int i = 0; i < turns; ++i) {
            // A counter-clockwise quarter turn: (-55, -55) becomes (55, -55).
            p = {-p.y, p.x};
        }
    }
    return positions;
}

// With animate the dice stay where they are; only the targets and the timer are set, and OnFrame
// moves the dice once the timer runs out.
void DiceGroup::PlaceDice(bool animate) {
    const std::vector<Engine::Vector2> positions = LayoutFor(m_state.rotation);
    if (animate) {
        m_targetPositions = positions;
        m_rotationTimer = ROTATION_TIME;
        return;
    }
    for (std::size_t i = 0; i < m_dice.size() && i < positions.size(); ++i) {
        if (Dice* die = m_dice[i].Get()) {
            Engine::RectTransform::Of(die->GetGameObject())->SetAnchoredPosition(positions[i]);
        }
    }
}

// Refreshes diceNumbers from the live dice first, so the state can be saved as it stands. After a
// successful drop m_dice is empty, and so is the list.
DiceGroup::State& DiceGroup::GetState() {
    std::vector<int> numbers;
    for (const auto& die : m_dice) {
        if (die) {
            numbers.push_back(die->GetNumber());
        }
    }
    m_state.diceNumbers = std::move(numbers);
    return m_state;
}

bool DiceGroup::CanRotate() const {
    DorixGameSettingsManager* manager = DorixGameSettingsManager::Instance();
    const auto settings = manager != nullptr ? manager->GetGameSettings() : nullptr;
    return m_dice.size() > 1 && settings && settings->rotateOptions && settings->rotateOptions->enabled &&
           LevelManager::GetFTUECompeleted();
}

// A held group sets s_selectionInProgress, so letting go after a drag is refused here and only a
// tap turns the group.
bool DiceGroup::TryRotate() {
    if (s_selectionInProgress || !m_state.rotateEnabled || IsRotating()) {
        return false;
    }
    Rotate();
    return true;
}

void DiceGroup::Rotate() {
    BoardSounds::Play(AudioClips::PressedRotate());
    // A single die has nothing to turn, yet the sound, the tray call and the event still happen.
    if (m_state.shape == static_cast<int>(Shape::DOUBLE) ||
        m_state.shape == static_cast<int>(Shape::L_SHAPE)) {
        m_state.rotation = (m_state.rotation + 1) % 4;
        PlaceDice(true);
        UpdateSize();
    }
    if (DiceGroupTray* tray = m_tray.Get()) {
        tray->RotationDone();
    }
    GameplayEvents::SendPieceRotatedEvent();
}

void DiceGroup::SetShuffleScaleEnabled(bool enabled) {
    m_shuffleScaleEnabled = enabled;
    if (enabled) {
        PlayState(ANIM_DICESCALEDDOWN);
    }
}

void DiceGroup::SetAnimator(UI::UIAnimator* animator) {
    m_animator = animator;
}

void DiceGroup::PlayState(const char* name) {
    // An animator is only asked to play while the group is active; otherwise the request is
    // dropped, not kept for later.
    if (UI::UIAnimator* animator = m_animator.Get();
        animator != nullptr && GetGameObject()->IsActiveInHierarchy()) {
        animator->PlayAnimation(name, nullptr);
    }
}

void DiceGroup::DeleteDice() {
    for (const auto& die : m_dice) {
        if (Dice* d = die.Get()) {
            Engine::Object::DestroyImmediate(d->GetGameObject());
        }
    }
    m_dice.clear();
}

// Tests the whole rectangle, so the gaps between dice and the empty corner of an L count as hits.
bool DiceGroup::IsInBounds() const {
    const Engine::RectTransform* rect = GetGameObject()->GetComponent<Engine::RectTransform>();
    return rect != nullptr && rect->ContainsScreenPoint(Engine::Pointer::GetPosition());
}

void DiceGroup::MoveBackToTray() {
    // A slide already under way is left to finish rather than started twice.
    if (!m_tweeningBack && IsActiveAndEnabled()) {
        StartRoutine(TweenToTray());
    }
}

float DiceGroup::TweenToTrayCurve(float t) {
    return Engine::AnimationCurve::Shape(Engine::AnimationCurve::Ease::EASE_OUT, t);
}

// Slides from the point of release to the parent's origin. m_tweeningBack keeps OnFrame from
// handling the release again on each frame of the slide, and m_home is set only at the end, so the
// group cannot be grabbed on the way.
Engine::Routine DiceGroup::TweenToTray() {
    m_tweeningBack = true;
    Engine::RectTransform* rect = Engine::RectTransform::Of(GetGameObject());
    const Engine::Vector2 from = rect->GetLocalPosition();
    float timer = 0.0f;
    while (timer < TWEEN_TO_TRAY_TIME) {
        co_await Engine::NextFrame{};
        // The cap keeps the curve's input at 1 or below after a long last frame.
        timer = std::min(timer + Engine::Time::DeltaTime(), TWEEN_TO_TRAY_TIME);
        rect->SetLocalPosition(Engine::Vector2::Lerp(from, Engine::Vector2::Zero(),
                                                     TweenToTrayCurve(timer / TWEEN_TO_TRAY_TIME)));
    }
    rect->SetAnchoredPosition(Engine::Vector2::Zero());
    m_tweeningBack = false;
    m_home = true;
}

void DiceGroup::OnFrame() {
    BaseBehaviour::OnFrame();
    // A panel or a popup over the board takes the pointer.
    if (GridCreator::IsCentreBombAnimating() || Counter::IsAnimating() || Dice::IsAnimating() || m_disabled ||
        ScoreBar::IsAnimating() || GameplayScreen::IsAnyMenuPopupActive()) {
        // Everything pauses here, turns and drags included. The flags keep their values, so a
        // pointer let go meanwhile is dealt with on the first frame that gets past this point.
        return;
    }
    // A press and release within one frame still counts as a press.
    const bool pressed = Engine::Pointer::IsDown() || Engine::Pointer::WentDown();
    const Engine::Vector2 pointer = Engine::Pointer::GetPosition();

    // The bounds matter only for starting; once m_dragging is set, the pointer may leave the
    // rectangle. A pointer already down that slides onto the group starts a press too.
    if (!s_selectionInProgress && !IsRotating() && m_home && pressed && (m_dragging || IsInBounds())) {
        if (!m_dragging) {
            m_dragging = true;
            // The first frame only notes the starting point. Movement up to GRAB_THRESHOLD stays a
            // tap, so a slightly shaky finger still turns the group.
            m_initDragPos = pointer;
        } else if ((pointer - m_initDragPos).Length() > GRAB_THRESHOLD) {
            BoardSounds::Play(AudioClips::DicePickedUp());
            Core::Utils::HapticFeedbackManager::LIGHT_IMPACT_HAPTIC.Trigger();
            m_selected = true;
            s_selectionInProgress = true;
            GameplayEvents::SendDicePickedUpEvent();
            if (m_shuffleScaleEnabled) {
                PlayState(ANIM_DICESCALEUP);
            }
        }
    }
    if (!Engine::Pointer::IsDown() && m_dragging) {
        // Must run before the flags are cleared: a drag is told from a tap by
        // s_selectionInProgress still being set.
        TryRotate();
        m_selected = false;
        s_selectionInProgress = false;
        m_dragging = false;
    }

    Engine::RectTransform* rect = Engine::RectTransform::Of(GetGameObject());
    if (m_selected) {
        m_home = false;
        // Raises the group above the pointer by DRAG_LIFT cell heights, brought to the size shown
        // by the overall scale.
        const float lift = DRAG_LIFT * m_cellSize.y * rect->GetLossyScale();
        rect->SetPosition({pointer.x, pointer.y + lift});
    }

    if (m_home && IsRotating()) {
        m_rotationTimer = std::max(0.0f, m_rotationTimer - Engine::Time::DeltaTime());
        if (m_rotationTimer > 0.0f) {
            // Four times the remaining seconds: at 0.25 left t is 1 and the angle 0, at 0.125 it
            // is 45 degrees, at the end 90. The dice turn the opposite way by the same angle and
            // so stay upright.
            const float t = m_rotationTimer * 4.0f;
            rect->SetLocalRotation(90.0f + (0.0f - 90.0f) * t);
            for (const auto& die : m_dice) {
                if (die) {
                    Engine::RectTransform::Of(die->GetGameObject())->SetLocalRotation(-90.0f + 90.0f * t);
                }
            }
        } else {
            // The group's angle snaps back to zero in the same step as the dice take their new
            // places. A quarter turn of the old layout matches the new one, so the swap does not
            // show; doing only one of the two would make the dice jump.
            rect->SetLocalRotation(0.0f);
            for (std::size_t i = 0; i < m_dice.size(); ++i) {
                if (Dice* die = m_dice[i].Get()) {
                    Engine::RectTransform* dieRect = Engine::RectTransform::Of(die->GetGameObject());
                    dieRect->SetLocalRotation(0.0f);
                    if (i < m_targetPositions.size()) {
                        dieRect->SetAnchoredPosition(m_targetPositions[i]);
                    }
                }
            }
        }
    }

    // Let go, away from the tray and not yet sliding: true on the very frame of the release, as
    // m_selected was cleared above.
    if (!m_selected && !m_home && !m_tweeningBack) {
        HandleRelease();
    }
}

// Either every die finds a cell and the whole group is placed, or none is and the group goes back.
void DiceGroup::HandleRelease() {
    GridCreator* grid = m_grid.Get();
    Engine::RectTransform* rect = Engine::RectTransform::Of(GetGameObject());
    const Engine::Vector2 position = rect->GetPosition();
    // A zero scale would break the division below, so it counts as 1.
    const float scale = rect->GetLocalScale().x != 0.0f ? rect->GetLocalScale().x : 1.0f;
    std::vector<GridPiece*> targets;
    for (const auto& die : m_dice) {
        Dice* d = die.Get();
        if (d == nullptr || grid == nullptr) {
            break;
        }
        const Engine::Vector2 diePosition = Engine::RectTransform::Of(d->GetGameObject())->GetPosition();
        // Dice of a shrunken group sit closer together than the cells do, so their offsets from
        // the centre are stretched to full size: at scale 0.5, a die 30 to the right is looked up
        // 60 to the right.
        GridPiece* cell = grid->IsPointOverGridPiece(position + (diePosition - position) / scale);
        if (cell == nullptr) {
            break;
        }
        d->SetGridPiece(cell);
        targets.push_back(cell);
    }
    // The empty test matters, since no targets for no dice would otherwise pass as a full match.
    if (!m_dice.empty() && targets.size() == m_dice.size()) {
        for (const auto& die : m_dice) {
            if (Dice* d = die.Get()) {
                d->DropIntoGridPiece();
            }
        }
        // The group lets go of its dice before the tray hears of the placement and before the
        // group's own object is destroyed.
        m_dice.clear();
        BoardSounds::Play(AudioClips::DicePlacedSuccessful());
        Core::Utils::HapticFeedbackManager::MEDIUM_IMPACT_HAPTIC.Trigger(true);
        if (DiceGroupTray* tray = m_tray.Get()) {
            tray->GroupPlaced(this);
        }
        // Sent after GroupPlaced, so the tray knows of the placement before listeners learn that a
        // turn has begun.
        GameplayEvents::SendTurnStartEvent();
        Engine::Object::Destroy(GetGameObject());
        // Should another frame reach this group before it is gone, OnFrame would otherwise take it
        // for a fresh release, and with no dice left that would end as a failed drop.
        m_home = true;
        return;
    }
    for (const auto& die : m_dice) {
        if (Dice* d = die.Get()) {
            // Dice checked before the search broke off already hold a cell, so it is taken back
            // from them.
            d->SetGridPiece(nullptr);
        }
    }
    if (m_shuffleScaleEnabled) {
        PlayState(ANIM_DICESCALEDOWN);
    }
    BoardSounds::Play(AudioClips::DicePlacedFail());
    Core::Utils::HapticFeedbackManager::NOTIFICATION_HAPTIC.Trigger(
        Core::Utils::HapticFeedbackManager::HapticNotifier::Type::WARNING);
    MoveBackToTray();
    GameplayEvents::SendDiceDroppedbackToTrayEvent();
}
