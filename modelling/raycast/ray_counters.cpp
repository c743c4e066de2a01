// The ray-casting statistics.
#include "modelling/raycast/ray_counters.h"

RayCounters g_rayCounters;
