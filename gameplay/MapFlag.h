#pragma once

#include "core/BaseBehaviour.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

#include <string>

namespace Engine {
class Image;
class Text;
} // namespace Engine

// The milestone flag at the end of a map chunk: raised once the player reaches its milestone, flying
// once passed, lowered before.
class MapFlag : public Core::Utils::BaseBehaviour {
public:
    static constexpr const char* ANIM_FLAG_LOOP = "FlagLoop";
    static constexpr const char* ANIM_FLAG_UP = "FlagUp";
    static constexpr const char* ANIM_FLAG_DOWN = "FlagDown";
    static constexpr float ANIM_WAIT_TIME = 0.5f;

    // Set in the template.
    Engine::Ref<Engine::Image> m_pennant;
    Engine::Ref<Engine::Text> m_number;

    void Configure(int level);
    int GetMilestoneNumber() const { return m_milestoneNumber; }
    const std::string& GetState() const { return m_state; }

protected:
    void OnEnabled() override;

private:
    Engine::Routine FlagState();
    void Show(const std::string& state);

    int m_milestoneNumber = 0;
    bool m_configured = false;
    std::string m_state = ANIM_FLAG_DOWN;
};
