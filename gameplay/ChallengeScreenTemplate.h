#pragma once

// The adventure map's templates: the screen (header with back button and star counter, the masked
// map area), the three chunk looks, the level tile and the milestone flag.
class ChallengeScreenTemplate {
public:
    static constexpr const char* CHUNK_TEMPLATES[] = {"Map/ChunkMeadow", "Map/ChunkLagoon", "Map/ChunkDusk"};

    static void Register();

    ChallengeScreenTemplate() = delete;
};
