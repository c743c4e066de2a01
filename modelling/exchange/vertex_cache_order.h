// Triangle order for a post-transform vertex cache: each next triangle is the one whose vertices score best
// by their place in a simulated 32-entry cache and by how few triangles still use them, so consecutive
// triangles share vertices and a drawn mesh transforms each vertex about once.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The faces' indices in drawing order; every face appears once.
std::vector<uint32_t> VertexCacheOrder(std::span<const std::array<uint32_t, 3>> faces);

// Average cache misses per triangle of drawing the faces in order through a FIFO cache of `cacheSize`
// vertices: 3 at worst, about 0.5 for a large regular grid at best.
float AverageCacheMissRatio(std::span<const std::array<uint32_t, 3>> faces, size_t cacheSize);
