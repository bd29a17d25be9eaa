/*
 * Sends competition requests and reports the outcome to the delegate as a success or a fail call.
 * The list request hands over the whole response, while the other two unpack its first hit. The
 * lambdas capture a bare this and are wrapped in WhileAlive before a request gets them, so keep
 * that wrapper on new callbacks.
 */
#include "settings/CompetitionsServer.h"

#include "backend/RequestBaseBehaviour.h"

namespace {

// A missing response becomes a null competition, so the delegate's success call can carry null.
std::shared_ptr<DorixServerObjects::Competition>
FirstHit(const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
    return answer ? answer->GetHitFromIndex<DorixServerObjects::Competition>(0) : nullptr;
}

} // namespace

// The cast crosses to an unrelated base and yields null when the delegate is no
// RequestBaseBehaviour. The delegate itself is kept as a raw pointer and called unchecked, so it
// must be non-null and outlive the callbacks.
CompetitionsServer::CompetitionsServer(IDelegate* delegate)
    : BaseServer(dynamic_cast<Core::Utils::RequestBaseBehaviour*>(delegate), "CompetitionsServer"),
      m_delegate(delegate) {}

void CompetitionsServer::GetCompetitions() {
    DorixRequests::Competitions::GetCompetitions(
        TarvoRequests::BaseOptions(), WhileAlive<const Tarvo::ErrorTable&>([this](const Tarvo::ErrorTable&) {
            m_delegate->GetCompetitionsFail();
        }),
        WhileAlive<const std::shared_ptr<Tarvo::ResponseObjectHandler>&>(
            [this](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
                m_delegate->GetCompetitionsSuccess(answer);
            }),
        nullptr);
}

void CompetitionsServer::GetCompetition(DorixRequests::Competitions::GetCompetitionOptions& options) {
    DorixRequests::Competitions::GetCompetition(
        options, WhileAlive<const Tarvo::ErrorTable&>([this](const Tarvo::ErrorTable&) {
            m_delegate->GetCompetitionFail();
        }),
        WhileAlive<const std::shared_ptr<Tarvo::ResponseObjectHandler>&>(
            [this](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
                m_delegate->GetCompetitionSuccess(FirstHit(answer));
            }),
        nullptr);
}

void CompetitionsServer::SendCompetitionDorixScore(
    const DorixRequests::Competitions::SendCompetitonDorixScoreOptions& options) {
    DorixRequests::Competitions::SendCompetitonDorixScore(
        options, WhileAlive<const Tarvo::ErrorTable&>([this](const Tarvo::ErrorTable&) {
            m_delegate->SendCompetitionScoreFail();
        }),
        WhileAlive<const std::shared_ptr<Tarvo::ResponseObjectHandler>&>(
            [this](const std::shared_ptr<Tarvo::ResponseObjectHandler>& answer) {
                m_delegate->SendCompetitionScoreSuccess(FirstHit(answer));
            }),
        nullptr);
}
