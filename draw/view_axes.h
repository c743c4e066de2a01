// What the view being drawn publishes for everything drawn in it: its axes, its transforms and its index.
#pragma once

#include "platform/geometry/vec3.h"
#include "platform/math/types.h"

// Unit vectors of the current view: up, right (viewing direction x up) and viewing direction.
struct ViewAxes {
  Vec3 up{0, 1, 0};
  Vec3 right{-1, 0, 0};
  Vec3 direction{0, 0, 1};
};
extern ViewAxes g_viewAxes;

// Sets the view axes and the bump stage's axes from them (viewing direction, right, up).
void PublishViewAxes(const ViewAxes& axes);

// The world, view and projection matrices last handed to the device by a camera.
struct CurrentTransforms {
  platform::Matrix world, view, projection;
};
extern CurrentTransforms g_currentTransforms;

// The index of the view whose camera is current.
extern int g_currentViewIndex;
