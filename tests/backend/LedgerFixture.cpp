/*
 * Creates a player, gives its id and waits for acknowledgements, in each wait pumping until a
 * condition holds and passing on whether it did.
 */
#include "tests/backend/LedgerFixture.h"

#include "backend/PlayerHandler.h"

void LedgerFixture::CreatePlayer() {
    Client();
    PlayerHandler::Instance()->Touch();
    ASSERT_TRUE(Pump([] { return PlayerHandler::HasAuthPlayer(); }));
}

std::string LedgerFixture::PlayerId() const {
    return PlayerHandler::GetPlayerID();
}

bool LedgerFixture::PumpUntilAcknowledged(std::int32_t index) {
    return Pump([&] { return Ledger().GetLastMutationIndexSent() >= index; });
}
