// The pair hash index: power-of-two slot counts kept at most half full.
#include "modelling/qmesh/pair_index.h"

#include <bit>

void PairIndex::Clear() {
  slots_.clear();
  size_ = 0;
}

void PairIndex::Reserve(size_t count) {
  // The table is kept at most half full, so reserving 100 pairs makes bit_ceil(200) = 256 slots;
  // an index already big enough is left alone.
  if (2 * count > slots_.size()) Grow(std::bit_ceil(2 * count));
}

size_t PairIndex::Home(uint64_t key) const {
  // Fibonacci hashing spreads the runs of neighbouring indices that meshes are made of.
  const uint64_t mixed = key * 0x9E3779B97F4A7C15ull;
  // The upper 32 bits of the product are masked to the slot count, which must be a power of two
  // and not zero.
  return static_cast<size_t>(mixed >> 32) & (slots_.size() - 1);
}

int32_t PairIndex::Find(int32_t a, int32_t b) const {
  if (slots_.empty()) return kNone;
  const uint64_t key = Key(a, b);
  const size_t mask = slots_.size() - 1;
  // Probing always ends, because at most half the slots are used, so an empty slot is always
  // reached.
  for (size_t i = Home(key);; i = (i + 1) & mask) {
    if (slots_[i].key == key) return slots_[i].value;
    if (slots_[i].key == kEmpty) return kNone;
  }
}

int32_t PairIndex::Insert(int32_t a, int32_t b, int32_t value) {
  // Growth is checked before the key is looked for, so inserting a pair already present can still
  // double the table; the first insert makes 16 slots.
  if (2 * (size_ + 1) > slots_.size()) Grow(slots_.empty() ? 16 : 2 * slots_.size());
  const uint64_t key = Key(a, b);
  const size_t mask = slots_.size() - 1;
  for (size_t i = Home(key);; i = (i + 1) & mask) {
    if (slots_[i].key == key) return slots_[i].value;
    if (slots_[i].key == kEmpty) {
      slots_[i] = {key, value};
      ++size_;
      return value;
    }
  }
}

void PairIndex::Grow(size_t capacity) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(capacity, Slot{});
  const size_t mask = capacity - 1;
  for (const Slot& slot : old) {
    if (slot.key == kEmpty) continue;
    // Keys are already unique, so each old slot just takes the first empty slot from its new home.
    size_t i = Home(slot.key);
    while (slots_[i].key != kEmpty) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}
