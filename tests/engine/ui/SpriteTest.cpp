/*
 * Checks that a sprite asked for a texture by a renderer at a reused address makes a new one
 * instead of returning the texture of the destroyed renderer.
 */
#include "engine/ui/Sprite.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <new>

using namespace Engine;

namespace {

constexpr Color BLACK{0, 0, 0, 255};
constexpr Color RED{255, 0, 0, 255};

// Pictures drawn into memory one after another may each get a renderer where the last one was.
TEST(SpriteTest, ARendererWhereAGoneOneWasDrawsTheSpriteFromATextureOfItsOwn) {
    const std::shared_ptr<Sprite> sprite = Sprite::FromPixels(PixelBuffer(4, 4, RED));
    // Building both renderers in this one buffer guarantees that they share an address.
    alignas(SdlRenderer) unsigned char storage[sizeof(SdlRenderer)];
    auto* first = new (storage) SdlRenderer(8, 8);
    const std::shared_ptr<Texture> gone = sprite->TextureFor(*first);
    ASSERT_TRUE(gone);
    // The test still holds the texture, but it must stop being live together with its renderer.
    first->~SdlRenderer();
    EXPECT_FALSE(gone->IsLive());

    auto* second = new (storage) SdlRenderer(8, 8);
    const std::shared_ptr<Texture> texture = sprite->TextureFor(*second);
    ASSERT_TRUE(texture);
    EXPECT_TRUE(texture->IsLive());
    second->BeginFrame(BLACK);
    second->DrawImage(*texture, Rect{0, 0, 8, 8});
    second->EndFrame();
    EXPECT_EQ(second->ReadPixels({0, 0, 8, 8}).At(4, 4), RED);
    second->~SdlRenderer();
}

} // namespace
