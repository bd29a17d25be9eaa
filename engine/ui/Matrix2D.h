#pragma once

#include "engine/ui/Vector2.h"

namespace Engine {

// A 2D affine transform: (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Matrix2D {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static constexpr Matrix2D Identity() { return {}; }
    static constexpr Matrix2D Translation(Vector2 t) { return {1.0f, 0.0f, 0.0f, 1.0f, t.x, t.y}; }
    static constexpr Matrix2D Scaling(Vector2 s) { return {s.x, 0.0f, 0.0f, s.y, 0.0f, 0.0f}; }
    // Counter-clockwise (y up), in degrees.
    static Matrix2D Rotation(float degrees);
    // Translation * rotation * scale: how a child's own space sits in its parent's.
    static Matrix2D Compose(Vector2 translation, float rotationDegrees, Vector2 scale);

    constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The direction part only (no translation).
    constexpr Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this after other: (this * other)(p) = this(other(p)).
    constexpr Matrix2D operator*(const Matrix2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr float Determinant() const { return a * d - b * c; }
    // Identity for a singular matrix (a zero scale): nothing can be mapped back through it anyway.
    Matrix2D Inverse() const;
    // True when the transform has no rotation or shear.
    bool IsAxisAligned() const;
    constexpr bool operator==(const Matrix2D&) const = default;
};

} // namespace Engine
