#pragma once

#include "backend/BaseServer.h"

#include <map>
#include <string>
#include <vector>

// Friends' positions on the adventure map; nothing in the game creates it.
class AdventureServer : public Core::Utils::BaseServer {
public:
    static constexpr int CACHE_TIME_OUT = 5000;
    static constexpr const char* PROGRESS_ID_SUFFIX = "_dorix_player_adventure_progress";

    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        // Level -> the social ids of the friends on it.
        virtual void GotAdventureFriends(std::map<int, std::vector<std::string>> friendsOnMap) = 0;
    };

    explicit AdventureServer(IDelegate* delegate);

    void GetAdventureFriends();
    void UpdateAdventureData(int level, int stars, int highScore);

private:
    IDelegate* m_delegate;
};
