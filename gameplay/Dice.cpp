/*
 * Gives a die its number, shape and colours, and carries it from the board to the score when it is
 * destroyed. Generation turns level and difficulty settings into weights, draws a number from
 * them, then shows the face and skin that match the stored state. Destruction goes through
 * PlayAnim, the explosion, FireToScoreObject and Flight, and ends in one point for the score. A
 * static count tells how many dice are in the air, and a generation number marks flights that no
 * longer count. EndFlight is the one place here that settles a flight, however it ends.
 */
#include "gameplay/Dice.h"

#include "backend/JSON.h"
#include "backend/JsonValue.h"
#include "economy/LivesManager.h"
#include "economy/ThemeManager.h"
#include "engine/GameObject.h"
#include "engine/NextFrame.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/BoardSounds.h"
#include "gameplay/GameplayEvents.h"
#include "gameplay/GridPiece.h"
#include "gameplay/LevelManager.h"
#include "gameplay/ScoreBar.h"
#include "settings/DorixGameSettings.h"
#include "settings/DorixGameSettingsManager.h"
#include "shell/AudioClips.h"
#include "shell/HapticFeedbackManager.h"
#include "shell/UIAnimator.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// Neutral until the lives manager runs (boards built without the whole game).
float LivesDifficulty() {
    return LivesManager::IsInitialized() && LivesManager::Instance() != nullptr
               ? static_cast<float>(LivesManager::Instance()->GetDifficulty())
               : 0.0f;
}

// Negative, infinite and NaN weights all become 0, so one bad setting cannot upset the whole draw.
float Positive(float weight) {
    return weight > 0.0f && std::isfinite(weight) ? weight : 0.0f;
}

} // namespace

// Takes all its inputs as arguments and reads no manager, so the same arguments give the same
// weights. Without a level or its probabilities the result is all zeros, which PickNumber answers
// with a plain die.
Dice::NumberWeights Dice::GetNumberWeights(const DorixServerObjects::LevelSettings* level, int levelNumber,
                                           const DorixServerObjects::DorixGameSettings& settings,
                                           float livesDifficulty, int score) {
    NumberWeights weights{};
    if (level == nullptr || !level->numberProbabilities) {
        return weights;
    }
    const std::vector<float>& given = *level->numberProbabilities;
    // Copies no more than the array holds; a shorter list leaves the remaining numbers at weight
    // 0.
    std::copy_n(given.begin(), std::min(given.size(), weights.size()), weights.begin());

    const auto& lives = settings.livesSettings;
    if (levelNumber >= 0 && lives && lives->enabled) {
        const auto adjust = [livesDifficulty](float w, float multiplier) {
            // A weight of 2 with multiplier 0.5 and difficulty -1 becomes 2 - 1 = 1; at difficulty
            // -3 it would be -1 and is held at 0. A weight of 0 stays 0 whatever the difficulty.
            return std::max(0.0f, w + w * multiplier * livesDifficulty);
        };
        weights[0] = adjust(weights[0], lives->difficultyMultiplierZero);
        weights[MAX_NUMBER] = adjust(weights[MAX_NUMBER], lives->difficultyMultiplierSix);
    }

    const auto& dynamic = settings.dynamicDifficulty;
    if (levelNumber == LevelManager::ENDLESS_MODE_LEVEL_NUMBER && dynamic && dynamic->enabled &&
        dynamic->levels) {
        for (const auto& step : *dynamic->levels) {
            if (!step) {
                continue;
            }
            // The last step whose threshold lies strictly below the score wins, which relies on
            // thresholds in rising order. With 0, 50 and 100 and a score of 100, the step at 50
            // applies. Its value for the highest number replaces the one adjusted for lives above.
            if (step->scoreThreshold >= score) {
                break;
            }
            weights[1] = step->one;
            weights[MAX_NUMBER] = step->six;
        }
    }
    return weights;
}

// Walks the running share of the weights until it reaches v, which is expected between 0 and 1.
// Weights 1, 0 and 3 for the numbers 0, 1 and 2 give shares of 0.25, 0 and 0.75, so v = 0.2 picks
// 0 and v = 0.6 picks 2. Excluding zero leaves its weight out of the sum too, so the other shares
// still add up to 1.
int Dice::PickNumber(const NumberWeights& weights, bool excludeZero, float v) {
    const int first = excludeZero ? 1 : 0;
    float sum = 0.0f;
    int lastPositive = NO_NUMBER;
    for (int i = first; i < NUMBER_COUNT; ++i) {
        if (Positive(weights[i]) > 0.0f) {
            sum += weights[i];
            lastPositive = i;
        }
    }
    if (lastPositive == NO_NUMBER) {
        // No weight to draw from: a plain die rather than one without a number.
        return 1 + std::clamp(static_cast<int>(v * MAX_NUMBER), 0, MAX_NUMBER - 1);
    }
    float running = 0.0f;
    for (int i = first; i < NUMBER_COUNT; ++i) {
        const float weight = Positive(weights[i]);
        // Without this skip, v = 0 would return the first number even at weight 0, because 0 >= 0
        // holds.
        if (weight <= 0.0f) {
            continue;
        }
        running += weight / sum;
        if (running >= v) {
            return i;
        }
    }
    // Rounding left the running total a hair under v.
    return lastPositive;
}

int Dice::DecideNumber(int score, bool excludeZero) {
    LevelManager* levels = LevelManager::Instance();
    DorixGameSettingsManager* settings = DorixGameSettingsManager::Instance();
    NumberWeights weights{};
    // If either manager is absent the weights stay zero and the draw falls back to an even one.
    if (levels != nullptr && settings != nullptr) {
        const auto level = levels->GetCurrentLevel();
        weights = GetNumberWeights(level.get(), levels->GetLevelNumber(), *settings->GetGameSettings(),
                                   LivesDifficulty(), score);
    }
    return PickNumber(weights, excludeZero, Engine::Random::Value());
}

void Dice::Generate(const State& state) {
    // The state goes in first, since both the face and the skin are chosen from it.
    m_state = state;
    ShowFace();
    ApplySkin();
}

void Dice::GenerateNew(int rotation, int shape, int score, bool forceSpawnNumber) {
    State state;
    state.shape = shape;
    state.rotation = rotation;
    state.number = DecideNumber(score, forceSpawnNumber);
    Generate(state);
}

void Dice::SetNumber(int number) {
    m_state.number = number;
    ShowFace();
}

void Dice::SetGridPiece(GridPiece* cell) {
    m_gridPiece = cell;
}

// A face's place in the list is the number it stands for, so the order matters. The current number
// is shown at once, whichever of the faces and the state is set first.
void Dice::SetFaces(std::vector<Engine::GameObject*> faces) {
    m_numbers.assign(faces.begin(), faces.end());
    ShowFace();
}

void Dice::SetImages(Engine::Graphic* body, std::vector<Engine::Graphic*> secondaryImages,
                     std::vector<Engine::Graphic*> pipImages) {
    m_bodyImage = body;
    m_secondaryImages.assign(secondaryImages.begin(), secondaryImages.end());
    m_pipImages.assign(pipImages.begin(), pipImages.end());
}

void Dice::SetFlight(float length, Engine::AnimationCurve yCurve, Engine::AnimationCurve xCurve) {
    m_animationLength = length;
    m_yCurve = std::move(yCurve);
    m_xCurve = std::move(xCurve);
}

// Exactly the face whose index equals the number is switched on; a number with no face in the list
// leaves them all off.
void Dice::ShowFace() {
    for (std::size_t i = 0; i < m_numbers.size(); ++i) {
        if (Engine::GameObject* face = m_numbers[i].Get()) {
            face->SetActive(static_cast<int>(i) == m_state.number);
        }
    }
}

void Dice::ApplySkin() {
    ThemeManager* themes = ThemeManager::Instance();
    const auto skin = themes != nullptr ? themes->GetCurrentDiceSkinOrDefault() : nullptr;
    if (!skin) {
        return;
    }
    const int index = m_state.AsShapeType();
    // A shape type beyond the skin's list yields no colour, and the images keep the one they have.
    // The primary and secondary lists are checked separately, as their lengths may differ.
    const auto pick = [index](const std::vector<Engine::ColorF>& colours) -> std::optional<Engine::ColorF> {
        if (index < 0 || static_cast<std::size_t>(index) >= colours.size()) {
            return std::nullopt;
        }
        return colours[static_cast<std::size_t>(index)];
    };
    if (const auto primary = pick(skin->primaryShapeColours); primary && m_bodyImage) {
        m_bodyImage->SetColor(*primary);
    }
    if (const auto secondary = pick(skin->secondaryShapeColours)) {
        for (const auto& image : m_secondaryImages) {
            if (image) {
                image->SetColor(*secondary);
            }
        }
    }
    for (const auto& pip : m_pipImages) {
        if (pip) {
            pip->SetColor(skin->pipColour);
        }
    }
}

void Dice::DropIntoGridPiece() {
    if (GridPiece* cell = m_gridPiece.Get()) {
        cell->SetDice(this, false, true);
    }
}

void Dice::Die() {
    Engine::Object::Destroy(GetGameObject());
}

void Dice::SetAnimator(UI::UIAnimator* animator) {
    m_animator = animator;
}

// When there is no animator, or the die is inactive, the callback runs straight away. Whoever
// waits for it, such as a sweep along the line, is then never held up by a die that cannot
// animate.
void Dice::PlayState(const char* name, std::function<void()> onFinish) {
    UI::UIAnimator* animator = m_animator.Get();
    if (animator != nullptr && GetGameObject()->IsActiveInHierarchy()) {
        animator->PlayAnimation(name, std::move(onFinish));
    } else if (onFinish) {
        onFinish();
    }
}

void Dice::PlayAnim(GridPiece::Direction direction, bool destroy, std::function<void()> onFinish) {
    if (destroy) {
        BoardSounds::Play(AudioClips::TenMadePhase3_2());
        // The explosion takes time and the die may be gone when it ends, so the callback holds a
        // weak reference and still reports the finish.
        Engine::Ref<Dice> self = this;
        PlayState(ANIM_DICEEXPLODE, [self, onFinish] {
            if (Dice* die = self.Get()) {
                die->FireToScoreObject(onFinish);
            } else if (onFinish) {
                onFinish();
            }
        });
        return;
    }
    const bool alongRow = direction == GridPiece::Direction::LEFT || direction == GridPiece::Direction::RIGHT;
    PlayState(alongRow ? ANIM_DICEROWCOMPLETED : ANIM_DICECOLCOMPLETED, std::move(onFinish));
}

// Calls onFinish at launch and not on landing, so the caller can go on while the die is in the
// air. The static count covers the time until it lands.
void Dice::FireToScoreObject(std::function<void()> onFinish) {
    Engine::RectTransform* rect = Engine::RectTransform::Of(GetGameObject());
    const Engine::Vector2 from = rect->GetPosition();
    // Flies above everything else, from where it is on the screen.
    if (Engine::Canvas* canvas = GetGameObject()->GetComponentInParent<Engine::Canvas>()) {
        if (Engine::Canvas* root = canvas->GetRootCanvas();
            root != nullptr && root->GetGameObject() != nullptr) {
            GetGameObject()->SetParent(root->GetGameObject());
            // Changing the parent can shift the die on the screen, so the position taken
            // beforehand is put back.
            rect->SetPosition(from);
        }
    }
    // All three are set before the routine starts: a flight of zero length never waits, and its
    // EndFlight needs the flag and the count in place.
    m_flying = true;
    m_flightGeneration = s_flightGeneration;
    ++s_animating;
    if (IsActiveAndEnabled()) {
        StartRoutine(Flight(from, ScoreBar::GetPosition()));
    } else {
        // Nothing can move it: it lands at once.
        if (EndFlight()) {
            GameplayEvents::SendAddToScoreEvent(1);
        }
        Die();
    }
    if (onFinish) {
        onFinish();
    }
    Core::Utils::HapticFeedbackManager::MEDIUM_IMPACT_HAPTIC.Trigger(true);
}

Engine::Routine Dice::Flight(Engine::Vector2 from, Engine::Vector2 to) {
    Engine::RectTransform* rect = Engine::RectTransform::Of(GetGameObject());
    const float length = std::max(m_animationLength, 0.0f);
    float timer = 0.0f;
    while (true) {
        // Holding the timer at the length makes the last step land exactly on the target with t =
        // 1. A length of 0 gives t = 1 in the first pass.
        timer = std::min(timer + Engine::Time::DeltaTime(), length);
        const float t = length > 0.0f ? timer / length : 1.0f;
        const float y = from.y + (to.y - from.y) * m_yCurve.Evaluate(t);
        const float arc = m_xCurve.Evaluate(t);
        // The arc bends the path further in the direction of travel. Halfway from 100 to 300 with
        // an arc of 40, x is 240; on the way back from 300 to 100 it is 160.
        const float x = from.x + (to.x - from.x) * t + (to.x > from.x ? arc : -arc);
        rect->SetPosition({x, y});
        rect->SetLocalScale(1.0f - 0.5f * t);
        if (timer >= length) {
            break;
        }
        co_await Engine::NextFrame{};
    }
    // The count drops before the point is sent, so listeners no longer find this die among those
    // in flight.
    if (EndFlight()) {
        GameplayEvents::SendAddToScoreEvent(1);
    }
    Die();
}

// Clearing the flag first makes this safe to call twice: after a landing, the call from
// OnDestroyed returns false and lowers nothing. A flight from an older generation also returns
// false and leaves the count alone, so it brings no point.
bool Dice::EndFlight() {
    if (!m_flying) {
        return false;
    }
    m_flying = false;
    if (m_flightGeneration != s_flightGeneration) {
        return false;
    }
    if (s_animating > 0) {
        --s_animating;
    }
    return true;
}

void Dice::OnCreated() {
    BaseBehaviour::OnCreated();
    GameplayEvents::ActivateBomb.Subscribe<&Dice::HandleActivateBomb>(this);
}

void Dice::HandleActivateBomb() {
    // The flag keeps a second activation before the next turn from subscribing the handler twice.
    if (!m_bombSubscribed) {
        m_bombSubscribed = true;
        GameplayEvents::TurnStarted.Subscribe<&Dice::HandleBombTurnStarted>(this);
    }
    if (UI::UIAnimator* animator = m_animator.Get()) {
        animator->PlayAnimation(ANIM_DICEHIGHLIGHT, nullptr);
    }
}

// Runs for the first turn that starts after the bomb was armed, takes the highlight off and stops
// listening until the next bomb.
void Dice::HandleBombTurnStarted() {
    m_bombSubscribed = false;
    GameplayEvents::TurnStarted.Unsubscribe<&Dice::HandleBombTurnStarted>(this);
    if (UI::UIAnimator* animator = m_animator.Get()) {
        animator->PlayAnimation(ANIM_EMPTY, nullptr);
    }
}

void Dice::OnDestroyed() {
    GameplayEvents::ActivateBomb.Unsubscribe<&Dice::HandleActivateBomb>(this);
    // Dropped here as well, since the die can be destroyed while the bomb is armed and no turn has
    // started yet.
    GameplayEvents::TurnStarted.Unsubscribe<&Dice::HandleBombTurnStarted>(this);
    // A die destroyed on its way never holds up the turn.
    EndFlight();
    BaseBehaviour::OnDestroyed();
}
