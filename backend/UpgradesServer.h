/*
 * Declares a server whose answers reach its delegate as a list of upgrades, with a flag that tells
 * cached ones from fresh.
 */
#pragma once

#include "backend/BaseServer.h"
#include "settings/TarvoUpgrade.h"

#include <memory>
#include <vector>

// Purchasable upgrades; nothing in the game creates it.
class UpgradesServer : public Core::Utils::BaseServer {
public:
    static constexpr int CACHE_TIME_OUT = 300000;

    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void GotUpgrades(std::vector<std::shared_ptr<Tarvo::TarvoUpgrade>> upgrades, bool cached) = 0;
    };

    explicit UpgradesServer(IDelegate* delegate);

    void RequestUpgrades();

private:
    // Never deleted here, so whoever owns it must keep it valid while answers can still arrive.
    IDelegate* m_delegate;
};
