// Vector helpers in the shape of the Direct3D utility library.
#include "platform/math/vector.h"

#include <algorithm>
#include <cmath>

namespace platform {

float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

// Right-hand component formula: x cross y gives z, and parallel vectors give zero.
Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float LengthSquared(const Vector2& v) { return Dot(v, v); }
float LengthSquared(const Vector3& v) { return Dot(v, v); }
float LengthSquared(const Vector4& v) { return Dot(v, v); }
float Length(const Vector2& v) { return std::sqrt(LengthSquared(v)); }
float Length(const Vector3& v) { return std::sqrt(LengthSquared(v)); }
float Length(const Vector4& v) { return std::sqrt(LengthSquared(v)); }

namespace {

// 1 / length, or 0 when the length is zero or so small that its reciprocal overflows.
float InverseLength(float length) {
  // Zero and overflowing reciprocals both become 0, so normalising such a vector gives the zero
  // vector instead of inf or NaN.
  if (length == 0.0f) return 0.0f;
  const float inverse = 1.0f / length;
  return std::isfinite(inverse) ? inverse : 0.0f;
}

}  // namespace

Vector2 Normalize(const Vector2& v) {
  const float k = InverseLength(Length(v));
  return {v.x * k, v.y * k};
}

// A vector of length 1 is returned unchanged apart from rounding; a zero vector stays zero.
Vector3 Normalize(const Vector3& v) { return v * InverseLength(Length(v)); }

Vector4 Normalize(const Vector4& v) {
  const float k = InverseLength(Length(v));
  return {v.x * k, v.y * k, v.z * k, v.w * k};
}

// s = 0 gives a and s = 1 gives b, up to rounding; s outside 0..1 extrapolates along the line.
Vector2 Lerp(const Vector2& a, const Vector2& b, float s) { return {a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)}; }
Vector3 Lerp(const Vector3& a, const Vector3& b, float s) { return a + (b - a) * s; }
Vector4 Lerp(const Vector4& a, const Vector4& b, float s) {
  return {a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z), a.w + s * (b.w - a.w)};
}

// Component by component, so the result can mix components from both inputs: (1, 5, 0) and (2, 3,
// 0) give (1, 3, 0).
Vector3 Minimize(const Vector3& a, const Vector3& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

// The component-wise counterpart of Minimize: (1, 5, 0) and (2, 3, 0) give (2, 5, 0).
Vector3 Maximize(const Vector3& a, const Vector3& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

}  // namespace platform
