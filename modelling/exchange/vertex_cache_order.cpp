#include "modelling/exchange/vertex_cache_order.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

namespace {

constexpr int kCacheSize = 32;
constexpr float kCacheDecayPower = 1.5f;
constexpr float kLastTriangleScore = 0.75f;
constexpr float kValenceBoostScale = 2.0f;
constexpr float kValenceBoostPower = 0.5f;

struct VertexState {
  int cachePosition = -1;
  uint32_t remaining = 0;      // triangles not yet drawn that use the vertex
  uint32_t firstTriangle = 0;  // into the vertex's slice of the triangle lists
  float score = 0;
};

struct ScoreTables {
  std::array<float, kCacheSize> position{};
  std::array<float, 64> valence{};
  ScoreTables() {
    for (int p = 0; p < kCacheSize; ++p)
      // The three vertices of the triangle just drawn score the same, so the next is not pulled back to them.
      position[size_t(p)] =
          p < 3 ? kLastTriangleScore : std::pow(1.0f - float(p - 3) / float(kCacheSize - 3), kCacheDecayPower);
    for (size_t n = 1; n < valence.size(); ++n) valence[n] = ValenceBoost(uint32_t(n));
  }
  static float ValenceBoost(uint32_t remaining) {
    return kValenceBoostScale * std::pow(float(remaining), -kValenceBoostPower);
  }
};

float VertexScore(const VertexState& v) {
  static const ScoreTables tables;
  if (v.remaining == 0) return -1.0f;
  const float position = v.cachePosition >= 0 ? tables.position[size_t(v.cachePosition)] : 0.0f;
  return position +
         (v.remaining < tables.valence.size() ? tables.valence[v.remaining] : ScoreTables::ValenceBoost(v.remaining));
}

}  // namespace

std::vector<uint32_t> VertexCacheOrder(std::span<const std::array<uint32_t, 3>> faces) {
  // Local vertex numbers, so a group of faces far into a large mesh costs only its own size.
  std::vector<uint32_t> ids;
  ids.reserve(faces.size() * 3);
  for (const auto& f : faces) ids.insert(ids.end(), f.begin(), f.end());
  std::ranges::sort(ids);
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  auto local = [&](uint32_t id) { return uint32_t(std::ranges::lower_bound(ids, id) - ids.begin()); };
  std::vector<std::array<uint32_t, 3>> tris(faces.size());
  std::vector<VertexState> vertices(ids.size());
  for (size_t t = 0; t < faces.size(); ++t)
    for (int k = 0; k < 3; ++k) ++vertices[tris[t][k] = local(faces[t][k])].remaining;
  // Each vertex's triangles, as one array sliced by vertex.
  std::vector<uint32_t> triangleLists(faces.size() * 3);
  uint32_t offset = 0;
  for (VertexState& v : vertices) {
    v.firstTriangle = offset;
    offset += v.remaining;
    v.remaining = 0;
  }
  for (size_t t = 0; t < tris.size(); ++t)
    for (uint32_t v : tris[t]) triangleLists[vertices[v].firstTriangle + vertices[v].remaining++] = uint32_t(t);
  for (VertexState& v : vertices) v.score = VertexScore(v);
  std::vector<float> triangleScore(tris.size());
  std::vector<bool> drawn(tris.size(), false);
  for (size_t t = 0; t < tris.size(); ++t)
    triangleScore[t] = vertices[tris[t][0]].score + vertices[tris[t][1]].score + vertices[tris[t][2]].score;

  std::vector<uint32_t> order;
  order.reserve(tris.size());
  std::vector<uint32_t> cache, next;
  size_t scan = 0;  // triangles before it are all drawn
  int64_t best = -1;
  while (order.size() < tris.size()) {
    if (best < 0) {
      // Nothing in the cache leads on: the first triangle left, so a mesh of loose pieces stays linear.
      while (drawn[scan]) ++scan;
      best = int64_t(scan);
    }
    const auto chosen = uint32_t(best);
    drawn[chosen] = true;
    order.push_back(chosen);
    // The chosen triangle's vertices go to the front of the cache; each loses the triangle from its list.
    next.assign(tris[chosen].begin(), tris[chosen].end());
    for (uint32_t v : tris[chosen]) {
      VertexState& state = vertices[v];
      const auto list = triangleLists.begin() + state.firstTriangle;
      std::iter_swap(std::find(list, list + state.remaining, chosen), list + state.remaining - 1);
      --state.remaining;
    }
    for (uint32_t v : cache)
      if (std::ranges::find(tris[chosen], v) == tris[chosen].end()) next.push_back(v);
    for (size_t i = 0; i < next.size(); ++i) {
      VertexState& state = vertices[next[i]];
      state.cachePosition = i < size_t(kCacheSize) ? int(i) : -1;
      state.score = VertexScore(state);
    }
    // Rescore the triangles of every vertex whose score moved, and take the best among them.
    best = -1;
    for (uint32_t v : next)
      for (uint32_t i = 0; i < vertices[v].remaining; ++i) {
        const uint32_t t = triangleLists[vertices[v].firstTriangle + i];
        triangleScore[t] = vertices[tris[t][0]].score + vertices[tris[t][1]].score + vertices[tris[t][2]].score;
        if (best < 0 || triangleScore[t] > triangleScore[size_t(best)]) best = t;
      }
    if (next.size() > size_t(kCacheSize)) next.resize(kCacheSize);
    std::swap(cache, next);
  }
  return order;
}

float AverageCacheMissRatio(std::span<const std::array<uint32_t, 3>> faces, size_t cacheSize) {
  if (faces.empty() || cacheSize == 0) return 0;
  std::deque<uint32_t> cache;
  size_t misses = 0;
  for (const auto& f : faces)
    for (uint32_t v : f) {
      if (std::ranges::find(cache, v) != cache.end()) continue;
      ++misses;
      cache.push_front(v);
      if (cache.size() > cacheSize) cache.pop_back();
    }
  return float(misses) / float(faces.size());
}
