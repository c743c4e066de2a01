// The ray-casting statistics.
#include "render/raycast/ray_counters.h"

RayCounters g_rayCounters;
