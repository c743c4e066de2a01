// KELPA_WIDE_LANES marks a function built twice, for AVX2 and for the baseline processor, so its loops run
// eight lanes wide where the processor has them; the copy is picked at load time. The thread-sanitizer
// build has the baseline only: its instrumented picker would run before the sanitizer is set up.
#pragma once

#if defined(__x86_64__) && !defined(KELPA_THREAD_SANITIZE)
#define KELPA_WIDE_LANES __attribute__((target_clones("avx2", "default")))
#else
#define KELPA_WIDE_LANES
#endif
