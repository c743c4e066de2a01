// The published axes and transforms of the current view.
#include "draw/view_axes.h"

#include "core/d3d_util.h"

ViewAxes g_viewAxes;
CurrentTransforms g_currentTransforms;
int g_currentViewIndex = 0;

void PublishViewAxes(const ViewAxes& axes) {
  g_viewAxes = axes;
  g_bumpUpAxis = axes.direction;
  g_bumpReferenceAxis = axes.right;
  g_bumpDefaultDirection = axes.up;
}
