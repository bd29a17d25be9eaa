#pragma once

// The audio manager's channel numbers: the order of the mixer's groups.
class AudioChannels {
public:
    // No fixed channel: the next channel of the one-shot ring.
    static constexpr int CHANNEL_ONESHOT = -1;
    static constexpr int CHANNEL_MASTER = 0;
    static constexpr int CHANNEL_MUSIC = 1;
    // The channel of nearly every sound.
    static constexpr int CHANNEL_SFX = 2;
};
