// Vector helpers in the shape of the Direct3D utility library: length, dot, cross, normalise, lerp.
#pragma once

#include "platform/math/types.h"

namespace platform {

float Dot(const Vector2& a, const Vector2& b);
float Dot(const Vector3& a, const Vector3& b);
float Dot(const Vector4& a, const Vector4& b);
Vector3 Cross(const Vector3& a, const Vector3& b);

float LengthSquared(const Vector2& v);
float LengthSquared(const Vector3& v);
float LengthSquared(const Vector4& v);
float Length(const Vector2& v);
float Length(const Vector3& v);
float Length(const Vector4& v);

// A zero vector (or one too small to have a direction) normalises to the zero vector, never to NaN.
Vector2 Normalize(const Vector2& v);
Vector3 Normalize(const Vector3& v);
Vector4 Normalize(const Vector4& v);

// a + s * (b - a)
Vector2 Lerp(const Vector2& a, const Vector2& b, float s);
Vector3 Lerp(const Vector3& a, const Vector3& b, float s);
Vector4 Lerp(const Vector4& a, const Vector4& b, float s);

// Component-wise smaller and larger values, for growing bounding boxes.
Vector3 Minimize(const Vector3& a, const Vector3& b);
Vector3 Maximize(const Vector3& a, const Vector3& b);

}  // namespace platform
