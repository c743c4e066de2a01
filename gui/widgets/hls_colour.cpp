// HLS conversions on the colour dialog's integer scales, truncating where the dialog does.
#include "gui/widgets/hls_colour.h"

#include <algorithm>
#include <cmath>

namespace {

// Hue uses 0 .. 239, while luminance and saturation use 0 .. 240.
constexpr float kHueScale = 239;
constexpr float kScale = 240;

// NaN or infinity becomes 0; anything else is clamped to 0 .. high.
float Clamp(float value, float high) { return std::isfinite(value) ? std::clamp(value, 0.0f, high) : 0.0f; }

// Rounded, so a channel made from a byte packs to the same byte.
uint32_t Byte(float channel) { return uint32_t(std::lround(Clamp(channel, 1) * 255.0f)); }

}  // namespace

Hls RGBToHLS(Rgb colour) {
  const float r = Clamp(colour.r * 255, 255), g = Clamp(colour.g * 255, 255), b = Clamp(colour.b * 255, 255);
  const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
  // Rounded (max + min) × 240 / 510: white gives 240 and black gives 0.
  const float luminance = std::trunc((mx + mn) * kScale / 510 + 0.5f);
  // A grey keeps hue 160 and saturation 0.
  float hue = 160, saturation = 0;
  if (mx != mn) {
    const float spread = mx - mn, sum = mx + mn;
    // Pure red has spread 255 and sum 255, so 255 / 255 × 240 = 240.
    saturation = std::trunc(spread / (sum <= 255 ? sum : 510 - sum) * kScale + 0.5f);
    // Each 60 degrees is 40 units. Red, green and blue maxima centre on 0, 80 and 160; for
    // example, pure green gives 40 × 2 = 80.
    if (r == mx)
      hue = 40 * ((g - b) / spread);
    else if (g == mx)
      hue = 40 * ((b - r) / spread + 2);
    else
      hue = 40 * ((r - g) / spread + 4);
    if (hue > kScale) hue -= kScale;
    // A red maximum with blue above green comes out negative and wraps, so -20 becomes 220.
    if (hue < 0) hue += kScale;
    hue = std::trunc(hue + 0.5f);
  }
  return {hue / kHueScale, luminance / kScale, saturation / kScale};
}

float HueToRGB(float m1, float m2, float hue) {
  // One wrap is enough, since callers pass degrees within ±120 of 0 .. 360.
  if (hue < 0) hue += 360;
  if (hue > 360) hue -= 360;
  float value = m1;
  if (hue < 60)
    value = m1 + (m2 - m1) * hue / 60;
  else if (hue < 180)
    value = m2;
  else if (hue < 240)
    value = m1 + (m2 - m1) * (240 - hue) / 60;
  // Rounded to a whole 0 .. 255 value.
  return std::trunc(value * 255 + 0.5f);
}

Rgb HLSToRGB(Hls colour) {
  // The dialog's 0 .. 239 hue times 1.5 gives 0 .. 358.5 degrees.
  const float hue = Clamp(colour.hue * kHueScale, kHueScale);
  const float s = Clamp(colour.saturation * kScale, kScale) / kScale;
  const float luminance = Clamp(colour.luminance * kScale, kScale);
  const float l = luminance / kScale;
  // With no saturation, all three channels are the luminance rounded to a byte step.
  if (std::fabs(s) <= 1e-9f) {
    const float grey = std::trunc(l * 255 + 0.5f) / 255;
    return {grey, grey, grey};
  }
  // On the lower half of luminance, m2 = l(1 + s); above that, m2 = l + s − l·s. In both cases, m1
  // = 2l − m2.
  const float m2 = luminance <= 120 ? l * (1 + s) : l + s - l * s;
  const float m1 = 2 * l - m2;
  const float degrees = 1.5f * hue;
  return {HueToRGB(m1, m2, degrees + 120) / 255, HueToRGB(m1, m2, degrees) / 255,
          HueToRGB(m1, m2, degrees - 120) / 255};
}

Rgb UnpackRgb(uint32_t packed) {
  return {float((packed >> 16) & 0xFF) / 255, float((packed >> 8) & 0xFF) / 255, float(packed & 0xFF) / 255};
}

uint32_t PackRgb(Rgb colour, uint32_t alpha) {
  // Only the low byte of `alpha` is kept.
  return (alpha & 0xFF) << 24 | Byte(colour.r) << 16 | Byte(colour.g) << 8 | Byte(colour.b);
}
