#pragma once

#include "platform/NativeHaptics.h"

#include <vector>

namespace TestSupport {

// Records the calls that reach the haptics stand-in, in order, for as long as it lives.
class RecordingHaptics {
public:
    using Operation = Platform::NativeHaptics::Operation;

    struct Call {
        Operation operation;
        int id;
        bool operator==(const Call&) const = default;
    };

    RecordingHaptics() {
        m_previous = Platform::NativeHaptics::SetObserver([this](Operation operation, int id) {
            m_calls.push_back({operation, id});
        });
    }
    ~RecordingHaptics() { Platform::NativeHaptics::SetObserver(std::move(m_previous)); }
    RecordingHaptics(const RecordingHaptics&) = delete;
    RecordingHaptics& operator=(const RecordingHaptics&) = delete;

    const std::vector<Call>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }

private:
    Platform::NativeHaptics::Observer m_previous;
    std::vector<Call> m_calls;
};

} // namespace TestSupport
