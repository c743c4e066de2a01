// Matrix builders and transforms in the shape of the Direct3D utility library.
#include "platform/math/matrix.h"

#include <cmath>

#include "platform/math/vector.h"

namespace platform {

Matrix MatrixIdentity() { return Matrix{}; }

// Entry (i, j) is row i of `a` times column j of `b`; Translation(1, 0, 0) * Scaling(2, 2, 2)
// moves a point by 1 along x and then doubles it, so its translation row comes out as (2, 0, 0,
// 1).
Matrix MatrixMultiply(const Matrix& a, const Matrix& b) {
  Matrix r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    }
  }
  return r;
}

Matrix operator*(const Matrix& a, const Matrix& b) { return MatrixMultiply(a, b); }

Matrix MatrixTranspose(const Matrix& m) {
  Matrix r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) r.m[i][j] = m.m[j][i];
  }
  return r;
}

namespace {

// Cofactor expansion in double precision; returns the determinant and fills the adjugate.
double Adjugate(const Matrix& matrix, double adjugate[4][4]) {
  double a[4][4];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) a[i][j] = matrix.m[i][j];
  }
  // 2x2 minors of the lower two rows and of the upper two rows.
  const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
  // Each s and c is the 2x2 minor of two columns: s over rows 0 and 1, c over rows 2 and 3.
  const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
  const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
  const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
  const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
  const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
  const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
  const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
  const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
  const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
  const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
  const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];

  // adjugate[i][j] holds the cofactor of element (j, i), so the result is already transposed and
  // only needs dividing by the determinant.
  adjugate[0][0] = a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3;
  adjugate[0][1] = -a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3;
  adjugate[0][2] = a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3;
  adjugate[0][3] = -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3;
  adjugate[1][0] = -a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1;
  adjugate[1][1] = a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1;
  adjugate[1][2] = -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1;
  adjugate[1][3] = a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1;
  adjugate[2][0] = a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0;
  adjugate[2][1] = -a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0;
  adjugate[2][2] = a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0;
  adjugate[2][3] = -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0;
  adjugate[3][0] = -a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0;
  adjugate[3][1] = a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0;
  adjugate[3][2] = -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0;
  adjugate[3][3] = a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0;

  // Laplace expansion by complementary 2x2 minors; for the identity only s0 and c5 are 1, which
  // gives 1.
  return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
}

}  // namespace

float MatrixDeterminant(const Matrix& m) {
  double adjugate[4][4];
  return static_cast<float>(Adjugate(m, adjugate));
}

// The determinant is written before the singular check, so callers get it even when no inverse is
// returned.
std::optional<Matrix> MatrixInverse(const Matrix& m, float* determinant) {
  double adjugate[4][4];
  const double det = Adjugate(m, adjugate);
  if (determinant) *determinant = static_cast<float>(det);
  // A determinant that is exactly zero, infinite or NaN has no usable reciprocal.
  if (det == 0.0 || !std::isfinite(det)) return std::nullopt;
  const double inverse = 1.0 / det;
  Matrix r;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      const float value = static_cast<float>(adjugate[i][j] * inverse);
      // A double entry that overflows float also counts as singular, so a returned matrix never
      // holds inf or NaN.
      if (!std::isfinite(value)) return std::nullopt;
      r.m[i][j] = value;
    }
  }
  return r;
}

Matrix MatrixTranslation(float x, float y, float z) {
  Matrix r;
  r.m[3][0] = x;
  r.m[3][1] = y;
  r.m[3][2] = z;
  return r;
}

Matrix MatrixScaling(float x, float y, float z) {
  Matrix r;
  r.m[0][0] = x;
  r.m[1][1] = y;
  r.m[2][2] = z;
  return r;
}

Matrix MatrixRotationX(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  Matrix r;
  // With row vectors the y axis (0, 1, 0) turns into row 1, (0, c, s), so 90 degrees takes y to z.
  r.m[1][1] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}

Matrix MatrixRotationY(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  Matrix r;
  r.m[0][0] = c;
  // The sign of sin sits in row 0 here, unlike X and Z, so that positive angles take z towards x.
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}

Matrix MatrixRotationZ(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  Matrix r;
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

Matrix MatrixRotationAxis(const Vector3& axis, float angle) {
  const Vector3 n = Normalize(axis);
  // Normalize gives the zero vector for a zero axis, or one whose reciprocal length overflows, and
  // the identity is returned for it.
  if (n == Vector3{}) return Matrix{};
  const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  Matrix r;
  // The axis-angle rotation written out for row vectors: t * n * n^T plus cos on the diagonal,
  // with the sin terms placed so that an axis of (0, 0, 1) gives MatrixRotationZ.
  r.m[0][0] = t * n.x * n.x + c;
  r.m[0][1] = t * n.x * n.y + s * n.z;
  r.m[0][2] = t * n.x * n.z - s * n.y;
  r.m[1][0] = t * n.x * n.y - s * n.z;
  r.m[1][1] = t * n.y * n.y + c;
  r.m[1][2] = t * n.y * n.z + s * n.x;
  r.m[2][0] = t * n.x * n.z + s * n.y;
  r.m[2][1] = t * n.y * n.z - s * n.x;
  r.m[2][2] = t * n.z * n.z + c;
  return r;
}

Matrix MatrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
  // With row vectors the leftmost factor acts first, so roll, then pitch, then yaw.
  return MatrixRotationZ(roll) * MatrixRotationX(pitch) * MatrixRotationY(yaw);
}

Matrix MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
  // A 90-degree fovY gives yScale 1; x is then divided by the aspect ratio.
  const float yScale = 1.0f / std::tan(fovY * 0.5f);
  const float depth = zFar / (zFar - zNear);
  Matrix r;
  r.m[0][0] = yScale / aspect;
  r.m[1][1] = yScale;
  r.m[2][2] = depth;
  r.m[2][3] = 1.0f;
  // Depth comes out as (z - zNear) * depth and w as z, so z / w is 0 at zNear and 1 at zFar: zNear
  // 1 and zFar 101 give depth 1.01, and z = 101 gives 101 / 101.
  r.m[3][2] = -zNear * depth;
  r.m[3][3] = 0.0f;
  return r;
}

Matrix MatrixPerspectiveLH(float width, float height, float zNear, float zFar) {
  return MatrixPerspectiveOffCenterLH(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, zNear, zFar);
}

Matrix MatrixPerspectiveOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar) {
  const float depth = zFar / (zFar - zNear);
  Matrix r;
  // The bounds are taken at the near plane: x = right at z = zNear maps to 1 after the divide by
  // w.
  r.m[0][0] = 2.0f * zNear / (right - left);
  r.m[1][1] = 2.0f * zNear / (top - bottom);
  // The centre shift sits in row 2 so that it is scaled by z and survives the divide by w.
  r.m[2][0] = (left + right) / (left - right);
  r.m[2][1] = (top + bottom) / (bottom - top);
  r.m[2][2] = depth;
  r.m[2][3] = 1.0f;
  r.m[3][2] = -zNear * depth;
  r.m[3][3] = 0.0f;
  return r;
}

Matrix MatrixOrthoLH(float width, float height, float zNear, float zFar) {
  return MatrixOrthoOffCenterLH(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, zNear, zFar);
}

Matrix MatrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear, float zFar) {
  Matrix r;
  r.m[0][0] = 2.0f / (right - left);
  r.m[1][1] = 2.0f / (top - bottom);
  // Depth maps linearly: (z - zNear) / (zFar - zNear), 0 at zNear and 1 at zFar; there is no
  // divide by w.
  r.m[2][2] = 1.0f / (zFar - zNear);
  r.m[3][0] = (left + right) / (left - right);
  r.m[3][1] = (top + bottom) / (bottom - top);
  r.m[3][2] = zNear / (zNear - zFar);
  return r;
}

Matrix MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
  // The axes go into the columns, so p * M gives p's dot product with each camera axis.
  const Vector3 zAxis = Normalize(at - eye);
  // An `up` parallel to the view direction makes this cross product zero, which leaves the x and y
  // columns zero.
  const Vector3 xAxis = Normalize(Cross(up, zAxis));
  const Vector3 yAxis = Cross(zAxis, xAxis);
  Matrix r;
  r.m[0][0] = xAxis.x;
  r.m[1][0] = xAxis.y;
  r.m[2][0] = xAxis.z;
  r.m[0][1] = yAxis.x;
  r.m[1][1] = yAxis.y;
  r.m[2][1] = yAxis.z;
  r.m[0][2] = zAxis.x;
  r.m[1][2] = zAxis.y;
  r.m[2][2] = zAxis.z;
  // The fourth row subtracts the eye's own coordinates, so the eye itself maps to the origin.
  r.m[3][0] = -Dot(xAxis, eye);
  r.m[3][1] = -Dot(yAxis, eye);
  r.m[3][2] = -Dot(zAxis, eye);
  return r;
}

// Output component j is v dotted with column j of m.
Vector4 Transform(const Vector4& v, const Matrix& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + v.w * m.m[3][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + v.w * m.m[3][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + v.w * m.m[3][2],
          v.x * m.m[0][3] + v.y * m.m[1][3] + v.z * m.m[2][3] + v.w * m.m[3][3]};
}

Vector4 Transform(const Vector3& v, const Matrix& m) { return Transform(Vector4{v.x, v.y, v.z, 1.0f}, m); }

Vector3 TransformCoord(const Vector3& v, const Matrix& m) {
  const Vector4 h = Transform(v, m);
  // A w of 0, for example a point at z = 0 under a perspective matrix, is returned without the
  // divide.
  if (h.w == 0.0f) return {h.x, h.y, h.z};
  return Vector3{h.x, h.y, h.z} / h.w;
}

Vector3 TransformNormal(const Vector3& v, const Matrix& m) {
  const Vector4 h = Transform(Vector4{v.x, v.y, v.z, 0.0f}, m);
  return {h.x, h.y, h.z};
}

}  // namespace platform
