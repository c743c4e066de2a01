// The brush profile: the weight of a brush at a distance from its centre, shared by painting, sculpting and
// the soft edits of curves.
#pragma once

// `distance` is a fraction of the radius (its sign is ignored). Softness 0.5 and above gives a raised
// cosine; lower softness blends towards a sharper polynomial profile. Scaled by `strength`.
float BrushFalloff(float strength, float softness, float distance);
