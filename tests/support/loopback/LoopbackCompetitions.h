#pragma once

#include "tests/support/loopback/LoopbackBackend.h"
#include "tests/support/loopback/LoopbackDocumentList.h"

#include <mutex>

namespace TestSupport {

// "competitions" (all of them) and "competitions/<id>" (one); a PUT of a score adds it to that
// team's score and answers the competition.
class LoopbackCompetitions : public LoopbackBackend::Feature {
public:
    explicit LoopbackCompetitions(LoopbackBackend& backend);

    void PutCompetition(const std::string& id, JsonTable competition);
    // The team's score in that competition; 0 when either is unknown.
    std::int64_t TeamScore(const std::string& competitionId, const std::string& teamId) const;

private:
    mutable std::mutex m_mutex;
    LoopbackDocumentList m_competitions;
};

} // namespace TestSupport
