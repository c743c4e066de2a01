// Beautify: replaces a hand-drawn stroke by the clean shape it most resembles.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/beautify_kind.h"
#include "modelling/curves/curve.h"
#include "platform/geometry/vec3.h"

// "B_LINE" ... "MAX_B_MODE"; "MAX_B_MODE" for any number outside the table.
std::string_view BeautifyKindName(int kind);

// The menu labels "Straight Line", "Semi-Circle", "Semi-Ellipse", "Circle-Arc", "Ellipse-Arc",
// "Bezier-Curve", matched with or without blanks (script playback drops them); none for anything else.
std::optional<BeautifyKind> BeautifyKindFromLabel(std::string_view label);

// Runs the fitter of `kind` on the curve in place; any other number leaves them unchanged.
// False when no shape was made: an unknown kind, fewer than two points, or an arc or circle whose
// characteristic points are collinear (the points are then left resampled to 64).
bool Beautify(Curve& curve, int kind);

// Root mean square distance between the reference and the fitted points (the fitted points resampled
// to the reference's count when they differ) as a fraction of the fitted shape's length.
// +infinity when either side has fewer than two points or the fitted length is zero.
float FitError(const Curve& reference, const Curve& fitted);

// The four control points of a least-squares cubic Bezier with fixed end tangents; fewer than two
// input points give an empty result.
Curve FitBezier(std::span<const Vec3> points);

// The outcome of the automatic choice.
struct BeautifyChoice {
  int kind = static_cast<int>(BeautifyKind::Count);
  float error = 1.0e14f;
  bool applied = false;
};

// Tries every candidate shape on a copy and applies the one with the smallest error when it is good
// enough (a fitter that makes no shape is no candidate): kinds 1 and 2 with threshold 0.08 for a stroke whose ends
// coincide, else kinds 0 to 8 with 0.04.
BeautifyChoice ChooseBeautify(Curve& curve);

// The status line for the main window's title: " Beautify Error: <error %>% <name>", followed by
// " - No adequate conversion at 4%" when nothing was applied.
std::string BeautifyStatusText(const BeautifyChoice& choice);
