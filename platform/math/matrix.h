// Matrix builders and transforms in the shape of the Direct3D utility library: row vectors (p' = p * M),
// left-handed projection and view builders, rotations in that library's sense of direction.
#pragma once

#include <optional>

#include "platform/math/types.h"

namespace platform {

Matrix MatrixIdentity();
// a then b: a point p goes to (p * a) * b.
Matrix MatrixMultiply(const Matrix& a, const Matrix& b);
Matrix operator*(const Matrix& a, const Matrix& b);
Matrix MatrixTranspose(const Matrix& m);
float MatrixDeterminant(const Matrix& m);
// The inverse, or nothing when the matrix is singular; `determinant` (when given) receives the determinant either way.
std::optional<Matrix> MatrixInverse(const Matrix& m, float* determinant = nullptr);

Matrix MatrixTranslation(float x, float y, float z);
Matrix MatrixScaling(float x, float y, float z);
// Angles in radians; positive angles turn y towards z (about x), z towards x (about y), x towards y (about z).
Matrix MatrixRotationX(float angle);
Matrix MatrixRotationY(float angle);
Matrix MatrixRotationZ(float angle);
// About an axis through the origin; the axis need not be normalised (a zero axis gives the identity).
Matrix MatrixRotationAxis(const Vector3& axis, float angle);
// Roll about z, then pitch about x, then yaw about y.
Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);

// Left-handed projections mapping depth zNear..zFar to 0..1.
Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
Matrix MatrixPerspectiveLH(float width, float height, float zNear, float zFar);
Matrix MatrixPerspectiveOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);
Matrix MatrixOrthoLH(float width, float height, float zNear, float zFar);
Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar);
// Left-handed view matrix: the eye looks along +z towards `at`, `up` gives +y.
Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);

// (v, 1) * m.
Vector4 Transform(const Vector3& v, const Matrix& m);
Vector4 Transform(const Vector4& v, const Matrix& m);
// (v, 1) * m divided by its w (left undivided when w is 0).
Vector3 TransformCoord(const Vector3& v, const Matrix& m);
// (v, 0) * m: directions and normals ignore the translation.
Vector3 TransformNormal(const Vector3& v, const Matrix& m);

}  // namespace platform
