// Render meshes for the ray-casting tests: triangle lists, random soups and a tessellated sphere.
#pragma once

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "modelling/surfaces/geometry_buffer.h"

using TriangleList = std::vector<std::array<Vec3, 3>>;

// One vertex per corner; normals along the face, paint-map coordinates from the position's x and y.
inline GeometryBuffer MeshOf(const TriangleList& triangles) {
  GeometryBuffer mesh;
  mesh.Allocate(static_cast<int>(triangles.size() * 3), static_cast<int>(triangles.size()));
  int next = 0;
  for (const auto& tri : triangles) {
    const Vec3 e1 = tri[1] - tri[0], e2 = tri[2] - tri[0];
    const Vec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    for (const Vec3& p : tri) {
      GeometryVertex v;
      v.position = p;
      v.normal = n;
      v.u2 = p.x;
      v.v2 = p.y;
      mesh.AddVertex(v);
    }
    mesh.AddTriangle({{next, next + 1, next + 2}});
    next += 3;
  }
  return mesh;
}

// Triangles with corners within `spread` of a centre drawn from [-1, 1]^3.
inline TriangleList RandomSoup(std::mt19937& random, int count, float spread) {
  std::uniform_real_distribution<float> unit(-1, 1);
  TriangleList soup;
  for (int i = 0; i < count; ++i) {
    const Vec3 centre{unit(random), unit(random), unit(random)};
    std::array<Vec3, 3> tri;
    for (Vec3& p : tri) p = centre + Vec3{unit(random), unit(random), unit(random)} * spread;
    soup.push_back(tri);
  }
  return soup;
}

// A sphere of `rows` bands and `columns` sectors about `centre`, faces wound to point outwards.
inline TriangleList Sphere(Vec3 centre, float radius, int rows, int columns) {
  const auto point = [&](int r, int c) {
    const float polar = std::numbers::pi_v<float> * static_cast<float>(r) / static_cast<float>(rows);
    const float azimuth = 2 * std::numbers::pi_v<float> * static_cast<float>(c) / static_cast<float>(columns);
    return centre +
           Vec3{std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)} * radius;
  };
  TriangleList sphere;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const Vec3 a = point(r, c), b = point(r, c + 1), d = point(r + 1, c), e = point(r + 1, c + 1);
      if (r > 0) sphere.push_back({a, b, d});
      if (r + 1 < rows) sphere.push_back({b, e, d});
    }
  }
  return sphere;
}

// A square in the plane y = height spanning [-size, size] in x and z, facing +y.
inline TriangleList Square(float height, float size) {
  const Vec3 a{-size, height, -size}, b{size, height, -size}, c{-size, height, size}, d{size, height, size};
  return {{a, c, b}, {b, c, d}};
}
