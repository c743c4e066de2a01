// The weight of a brush at a distance from its centre, given as a fraction of its radius.
#pragma once

// A raised cosine for softness 0.5 and more, blended towards a sharper polynomial profile below it.
float BrushFalloff(float strength, float softness, float distance);
