#pragma once

#include "engine/render/Color.h"
#include "engine/render/PixelBuffer.h"

namespace Platform {

// The stand-in's ad artwork drawn from three colours, so a card needs no art files: a glowing
// gradient in the primary and secondary colours, confetti, and three tumbling dice with soft
// shadows. Corners outside radius are transparent. Drawn once per creative (the overlay keeps it).
class MediationArtwork {
public:
    struct Palette {
        Engine::Color primary;
        Engine::Color secondary;
        Engine::Color accent;
    };

    // width and height from 1 to 4096 (anything else gives an empty picture).
    static Engine::PixelBuffer Paint(const Palette& palette, int width, int height, float cornerRadius);

    MediationArtwork() = delete;
};

} // namespace Platform
