// Whole-image paint actions computed from the painted object's surface: normal and curvature maps, the
// distance to other objects along the normals, and their shadow.
#pragma once

#include "modelling/painting/surface_sampler.h"
#include "render/painting/paint_pixels.h"

class GridMachine;

// Every texel (x, y) takes the normal at (x / width, y / height) as red, green, blue = (n + 1) / 2;
// alpha 255.
void NormalMap(const PaintPixels& pixels, const SurfaceSampler& surface);

// Every texel takes how far its point stands out of the mean of eight neighbours 0.02 away in u and v,
// along the normal and relative to their mean distance: 128 for flat, above where the surface bulges
// towards the normal. Alpha 255.
void CurvatureMap(const PaintPixels& pixels, const SurfaceSampler& surface);

// Which way a distance map looks from the surface, and what it keeps.
enum class DistanceSense : int { Add = 1, Subtract = -1 };

// Casts from every texel's point along the normal (Add) or against it (Subtract) at the machine's objects,
// a ray as long as `depth`; a hit at t gives (0.5 + t sense / depth) 255, which replaces all four bytes
// when above (Add) or below (Subtract) the blue byte. Nothing without a positive depth.
void DistanceMap(const PaintPixels& pixels, const SurfaceSampler& surface, GridMachine& machine, float depth,
                 DistanceSense sense);

// Four rays a texel, each along the normal turned by a random offset: a miss counts 255, a hit at t counts
// t / depth 255; the mean fills all four bytes. Nothing without a positive depth.
void ShadowMap(const PaintPixels& pixels, const SurfaceSampler& surface, GridMachine& machine, float depth);
