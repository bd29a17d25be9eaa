/*
 * Builds and inverts the affine transforms that carry points between UI spaces.
 */
#include "engine/ui/Matrix2D.h"

#include <cmath>
#include <numbers>

namespace Engine {

Matrix2D Matrix2D::Rotation(float degrees) {
    if (degrees == 0.0f) {
        return {};
    }
    const double radians = static_cast<double>(degrees) * std::numbers::pi / 180.0;
    const float cosine = static_cast<float>(std::cos(radians));
    const float sine = static_cast<float>(std::sin(radians));
    return {cosine, sine, -sine, cosine, 0.0f, 0.0f};
}

Matrix2D Matrix2D::Compose(Vector2 translation, float rotationDegrees, Vector2 scale) {
    // Scaling the columns makes scale act before rotation: with scale (2, 1) and 90 degrees, (1,
    // 0) lands near (0, 2).
    Matrix2D m = Rotation(rotationDegrees);
    m.a *= scale.x;
    m.b *= scale.x;
    m.c *= scale.y;
    m.d *= scale.y;
    m.tx = translation.x;
    m.ty = translation.y;
    return m;
}

Matrix2D Matrix2D::Inverse() const {
    const float det = Determinant();
    if (det == 0.0f || !std::isfinite(det)) {
        return {};
    }
    const float inv = 1.0f / det;
    Matrix2D r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // Chosen so that the inverse sends (tx, ty) back to the origin; it needs the four inverted
    // terms first.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

// An exact test: 180 degrees leaves a tiny sine, so it counts as rotated.
bool Matrix2D::IsAxisAligned() const {
    return b == 0.0f && c == 0.0f;
}

} // namespace Engine
