/*
 * Answers competition requests from a document list that tests fill through PutCompetition. A PUT
 * rebuilds the stored competition with the score added and puts it back, so later reads and
 * TeamScore see the new total. One mutex is held for the whole request, which makes reading,
 * adding and storing a single step for concurrent uploads.
 */
#include "tests/support/loopback/LoopbackCompetitions.h"

namespace TestSupport {

LoopbackCompetitions::LoopbackCompetitions(LoopbackBackend& backend) {
    backend.AddRoute(
        "competitions",
        [this, &backend](const LoopbackBackend::Received& received) -> std::optional<LoopbackBackend::Reply> {
            std::lock_guard lock(m_mutex);
            const auto time = backend.CurrentServerTime();
            if (received.path == "competitions" && received.method == "GET") {
                return LoopbackBackend::Reply{200,
                                              LoopbackBackend::Success(m_competitions.Resources(), time)};
            }
            // The route's prefix has no slash, so a path like "competitions-old" gets here too and
            // is passed on.
            if (!received.path.starts_with("competitions/")) {
                return std::nullopt;
            }
            const std::string id = received.path.substr(std::string("competitions/").size());
            if (received.method == "PUT") {
                // For an unknown id nothing is stored, and the answer still has code 203 but with
                // empty hits.
                if (const JsonTable* found = m_competitions.Find(id)) {
                    // Works on a copy, because the pointer leads into the list that Put is about
                    // to change.
                    JsonTable competition = *found;
                    JsonList teams;
                    if (const JsonList* existing = competition.Get("teams").AsList()) {
                        teams = *existing;
                    }
                    JsonList updated;
                    for (const JsonValue& team : teams) {
                        JsonValue copy = team;
                        if (JsonTable* table = copy.AsTable();
                            table != nullptr &&
                            table->Get("team_id").AsString() == received.args.Get("team_id").AsString()) {
                            // The uploaded score is an increment, not a new total: 40 stored and
                            // 15 sent give 55. A missing score counts as 0, so a team's first
                            // upload becomes its score.
                            table->Set("score",
                                       table->Get("score").AsLong(0) + received.args.Get("score").AsLong(0));
                        }
                        updated.Push(std::move(copy));
                    }
                    competition.Set("teams", std::move(updated));
                    // Put stamps updated_on only when it is absent, so the old value has to go for
                    // the change to get a new time.
                    competition.Erase("updated_on");
                    m_competitions.Put("competition", id, std::move(competition));
                }
                return LoopbackBackend::Reply{
                    200, LoopbackBackend::Envelope(203, "OK", m_competitions.ResourcesOf(id), time)};
            }
            return LoopbackBackend::Reply{200,
                                          LoopbackBackend::Success(m_competitions.ResourcesOf(id), time)};
        });
}

void LoopbackCompetitions::PutCompetition(const std::string& id, JsonTable competition) {
    std::lock_guard lock(m_mutex);
    m_competitions.Put("competition", id, std::move(competition));
}

std::int64_t LoopbackCompetitions::TeamScore(const std::string& competitionId,
                                             const std::string& teamId) const {
    std::lock_guard lock(m_mutex);
    const JsonTable* competition = m_competitions.Find(competitionId);
    const JsonList* teams = competition != nullptr ? competition->Get("teams").AsList() : nullptr;
    if (teams != nullptr) {
        for (const JsonValue& team : *teams) {
            if (team.Get("team_id").AsString() == teamId) {
                // The first team with that id decides.
                return team.Get("score").AsLong(0);
            }
        }
    }
    return 0;
}

} // namespace TestSupport
