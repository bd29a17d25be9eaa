#include "engine/render/AtlasPacker.h"

#include <gtest/gtest.h>

#include <vector>

using Engine::AtlasPacker;

namespace {

struct Piece {
    int x, y, w, h;
};

// No two pieces (each with its padding) share a pixel, and all lie on the page.
void ExpectApartAndOnThePage(const std::vector<Piece>& pieces, int side, int padding) {
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& a = pieces[i];
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.w + padding, side);
        EXPECT_LE(a.y + a.h + padding, side);
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            const Piece& b = pieces[j];
            const bool apart = a.x + a.w + padding <= b.x || b.x + b.w + padding <= a.x ||
                               a.y + a.h + padding <= b.y || b.y + b.h + padding <= a.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
}

TEST(AtlasPackerTest, PiecesOfMixedSizesFillThePageWithoutTouching) {
    AtlasPacker packer(256, 256, 1);
    std::vector<Piece> pieces;
    int refused = 0;
    for (int i = 0; i < 400; ++i) {
        const int w = 3 + (i * 37) % 60;
        const int h = 3 + (i * 53) % 40;
        if (const auto place = packer.Add(w, h)) {
            pieces.push_back({place->x, place->y, w, h});
        } else {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0) << "the page should have filled up";
    ExpectApartAndOnThePage(pieces, 256, 1);
    // Most of the page is used before pieces are turned away.
    EXPECT_GT(packer.UsedArea(), 256L * 256 * 6 / 10);
}

TEST(AtlasPackerTest, WhatCannotFitIsRefusedAndResetEmptiesThePage) {
    AtlasPacker packer(64, 64, 1);
    EXPECT_FALSE(packer.Add(64, 10)) << "no room for the padding";
    EXPECT_FALSE(packer.Add(0, 10));
    EXPECT_FALSE(packer.Add(10, -1));
    EXPECT_EQ(packer.Add(63, 31), (AtlasPacker::Place{0, 0}));
    EXPECT_EQ(packer.Add(63, 31), (AtlasPacker::Place{0, 32}));
    EXPECT_FALSE(packer.Add(1, 1));
    packer.Reset();
    EXPECT_EQ(packer.UsedArea(), 0);
    EXPECT_EQ(packer.Add(4, 4), (AtlasPacker::Place{0, 0}));
}

TEST(AtlasPackerTest, SmallPiecesOpenShelvesOfTheirOwnUntilThePageEnds) {
    AtlasPacker packer(64, 64, 0);
    EXPECT_EQ(packer.Add(10, 40), (AtlasPacker::Place{0, 0}));
    // Far shorter than the first shelf: a shelf of its own, not a corner of the tall one.
    EXPECT_EQ(packer.Add(10, 8), (AtlasPacker::Place{0, 40}));
    EXPECT_EQ(packer.Add(10, 8), (AtlasPacker::Place{10, 40}));
    EXPECT_EQ(packer.Add(64, 16), (AtlasPacker::Place{0, 48}));
    // No new shelf fits any more: the tall shelf takes what still fits in it.
    EXPECT_EQ(packer.Add(10, 8), (AtlasPacker::Place{20, 40}));
    EXPECT_EQ(packer.Add(50, 30), (AtlasPacker::Place{10, 0}));
}

} // namespace
