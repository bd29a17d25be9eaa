#pragma once

#include "backend/BaseServer.h"
#include "backend/ResponseObjectHandler.h"
#include "settings/Competition.h"
#include "settings/requests/Competitions.h"

#include <memory>

// The seasonal competition screens' and the gameplay screen's way to the competitions, answering
// through a delegate. Requests carry the callers' options: a fresh set has no group, so a score on
// its way survives the screen that sent it.
class CompetitionsServer : public Core::Utils::BaseServer {
public:
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        // Null when the answer had no competition.
        virtual void GetCompetitionSuccess(std::shared_ptr<DorixServerObjects::Competition> competition) = 0;
        virtual void GetCompetitionFail() = 0;
        virtual void GetCompetitionsSuccess(std::shared_ptr<Tarvo::ResponseObjectHandler> objHandler) = 0;
        virtual void GetCompetitionsFail() = 0;
        virtual void
        SendCompetitionScoreSuccess(std::shared_ptr<DorixServerObjects::Competition> competition) = 0;
        virtual void SendCompetitionScoreFail() = 0;
    };

    // The delegate owns the facade's requests when it is a request-owning behaviour.
    explicit CompetitionsServer(IDelegate* delegate);

    void GetCompetitions();
    void GetCompetition(DorixRequests::Competitions::GetCompetitionOptions& options);
    void
    SendCompetitionDorixScore(const DorixRequests::Competitions::SendCompetitonDorixScoreOptions& options);

private:
    IDelegate* m_delegate;
};
