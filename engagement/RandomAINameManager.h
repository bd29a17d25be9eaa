#pragma once

#include "core/SingletonBehaviour.h"

#include <array>
#include <string>

namespace Core::Utils {

// Display names for computer-played opponents, handed out in a shuffled order that repeats once
// every name has been used.
class RandomAINameManager : public SingletonBehaviour<RandomAINameManager> {
public:
    static constexpr std::size_t NAME_COUNT = 252;

    static RandomAINameManager* Instance() { return SingletonBehaviour::Instance(); }

    std::string GetRandomName();
    const std::array<std::string, NAME_COUNT>& Names() const { return m_nameList; }

protected:
    // Shuffles with a generator of its own seeded from the tick count: reseeding the engine's
    // shared generator here would change every other draw of the run.
    void Init() override;

private:
    std::array<std::string, NAME_COUNT> m_nameList;
    std::size_t m_currentIndex = 0;
};

} // namespace Core::Utils
