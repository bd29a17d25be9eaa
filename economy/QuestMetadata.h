#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace Quests {

struct QuestFinishedMetadata {
    std::string m_questName;
};

struct TargetValueMetadata {
    int32_t m_value = 0;
};

// What an objective or trigger event may carry: nothing, a number, a number in its record, or the
// quest that finished.
using Metadata = std::variant<std::monostate, int32_t, TargetValueMetadata, QuestFinishedMetadata>;

// The metadata as a 32-bit number; none when it carries none.
inline std::optional<int32_t> MetadataValue(const Metadata& metadata) {
    if (const int32_t* value = std::get_if<int32_t>(&metadata)) {
        return *value;
    }
    if (const TargetValueMetadata* record = std::get_if<TargetValueMetadata>(&metadata)) {
        return record->m_value;
    }
    return std::nullopt;
}

struct ObjectiveEvents {
    static constexpr const char* TIME_FINISHED = "TimerFinished";
    static constexpr const char* TEST_OBJECTIVE = "TestObjective";
};

struct TriggerEvents {
    static constexpr const char* QUEST_COMPLETE = "QuestComplete";
};

} // namespace Quests
