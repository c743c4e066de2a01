// A hash index from a pair of non-negative element indices to the first element stored under it: the
// edge and corner look-ups of the quad mesh, so builders and edits stay linear in the mesh size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Open addressing with linear probing; no removal (tables that lose elements rebuild the index).
class PairIndex {
 public:
  static constexpr int32_t kNone = -1;

  void Clear();
  // Makes room for `count` pairs without regrowing.
  void Reserve(size_t count);
  // The value stored under (a, b), or kNone.
  int32_t Find(int32_t a, int32_t b) const;
  // Stores `value` under (a, b) unless the pair is there already; answers the value stored under it.
  int32_t Insert(int32_t a, int32_t b, int32_t value);
  size_t Size() const { return size_; }

 private:
  struct Slot {
    uint64_t key = kEmpty;
    int32_t value = kNone;
  };
  static constexpr uint64_t kEmpty = ~uint64_t{0};

  static uint64_t Key(int32_t a, int32_t b) {
    return (uint64_t{static_cast<uint32_t>(a)} << 32) | static_cast<uint32_t>(b);
  }
  size_t Home(uint64_t key) const;
  void Grow(size_t capacity);

  std::vector<Slot> slots_;
  size_t size_ = 0;
};
