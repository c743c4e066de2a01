// The brush record and the falloff curve that painting, smoothing and the warp brushes share.
#pragma once

// One brush family's settings: strength 0..1, size (the dab diameter in texels) and softness 0..1.
struct BrushRecord {
  float strength = 1.0f;
  float size = 8.0f;
  float softness = 0.5f;

  bool operator==(const BrushRecord&) const = default;
};

// The weight at `distance` from the centre, given as a fraction of the radius: a raised cosine from
// softness 0.5 upwards, blended towards a sharper polynomial profile below; linear in strength.
float BrushFalloff(float strength, float softness, float distance);
