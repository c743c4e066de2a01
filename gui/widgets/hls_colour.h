// Conversions between red, green, blue and hue, luminance, saturation on the scale of the standard colour
// dialog (hue 0 .. 239, luminance and saturation 0 .. 240), everything given and returned as 0 .. 1.
#pragma once

#include <cstdint>

struct Rgb {
  float r = 0, g = 0, b = 0;
};
struct Hls {
  float hue = 0, luminance = 0, saturation = 0;
};

Hls RGBToHLS(Rgb colour);
Rgb HLSToRGB(Hls colour);
// One channel from the two luminance terms and a hue in degrees, as 0 .. 255.
float HueToRGB(float m1, float m2, float hue);

// 0xAARRGGBB to and from channels of 0 .. 1 (alpha left out).
Rgb UnpackRgb(uint32_t packed);
uint32_t PackRgb(Rgb colour, uint32_t alpha);
