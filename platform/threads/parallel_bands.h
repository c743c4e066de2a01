// Splitting a loop of independent iterations into bands that run side by side on a few long-lived
// helper threads and the calling thread. Every index is handled exactly as the serial loop handles it,
// so no computed value changes.
#pragma once

#include <algorithm>
#include <cstddef>

// The most bands one loop is split into, whatever the processor offers.
inline constexpr size_t kMaxBands = 8;

// How many bands a loop of `count` iterations is split into when each band should hold at least
// `minimumBand` of them: 1 for short loops, at most one per hardware thread and at most kMaxBands.
size_t BandCount(size_t count, size_t minimumBand);

// Runs work(context, band) once for every band in [0, bands). The calling thread takes bands too and
// takes all that no helper has started, so the call never waits on a helper that is not running; it
// returns once every band is done. While another loop is running on the helpers (or from inside a band)
// the bands run one after the other on the calling thread.
void RunBands(size_t bands, void (*work)(void* context, size_t band), void* context);

// Calls fn(band, begin, end) for `bands` consecutive bands covering [0, count). A band's results go to
// places only it writes (its own indices, or slot `band` of a per-band table), and the caller combines
// per-band results in band order.
template <typename Fn>
void ForEachBand(size_t count, size_t bands, Fn&& fn) {
  bands = std::max<size_t>(bands, 1);
  if (bands == 1) {
    fn(size_t{0}, size_t{0}, count);
    return;
  }
  struct Job {
    Fn& fn;
    size_t count, bands;
  } job{fn, count, bands};
  RunBands(
      bands,
      [](void* context, size_t band) {
        Job& j = *static_cast<Job*>(context);
        j.fn(band, j.count * band / j.bands, j.count * (band + 1) / j.bands);
      },
      &job);
}
