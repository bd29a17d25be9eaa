#pragma once

#include <optional>
#include <vector>

namespace Engine {

// Places rectangles on one fixed page in rows (shelves): each goes on the lowest shelf that is tall
// enough and has room, else on a new shelf under the others. Space is never freed piece by piece;
// Reset empties the whole page. Pure arithmetic, no drawing.
class AtlasPacker {
public:
    struct Place {
        int x = 0;
        int y = 0;
        bool operator==(const Place&) const = default;
    };

    // Every rectangle keeps padding free pixels to its right and below it, so that neighbours never
    // touch.
    AtlasPacker(int width, int height, int padding);

    // Where a width x height rectangle goes; none when it does not fit on the page any more.
    std::optional<Place> Add(int width, int height);
    void Reset();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Pixels taken by what was placed (padding included), for deciding when to start afresh.
    long UsedArea() const { return m_usedArea; }

private:
    struct Shelf {
        int y;
        int height;
        int filled; // width used so far
    };

    int m_width;
    int m_height;
    int m_padding;
    int m_bottom = 0; // top of the next new shelf
    long m_usedArea = 0;
    std::vector<Shelf> m_shelves;
};

} // namespace Engine
