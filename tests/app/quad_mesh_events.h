// Events that build quad meshes in the real program, shared by its end-to-end tests.
#pragma once

#include <cmath>
#include <string>

// A ball of radius r about the y axis, drawn as a dense profile and made a lathe, which is selected.
inline std::string BallLathe(float r = 1.5f) {
  std::string events = "command !?ScratchCurve:Drawing:Prepare\n";
  for (int i = 0; i <= 24; ++i) {
    const float t = 3.1415927f * (static_cast<float>(i) / 24 - 0.5f);
    events += "command !?ScratchCurve:AddPoint:" + std::to_string(r * std::cos(t)) + "," +
              std::to_string(r * std::sin(t)) + ",0\n";
  }
  return events + "command !Scene:Create:Lathe\n";
}

// The ball lathe converted to a quad mesh.
inline std::string BallMesh(float r = 1.5f) { return BallLathe(r) + "command !Scene:Mesh:Convert\n"; }

// Picks the edge nearest the middle of the ball's front, seen from the front: edge mode, that edge alone.
inline constexpr const char* kPickFrontEdge =
    "command !?SelectedObject:SetRayOrigin:0.1,0.05,-10\n"
    "command !?SelectedObject:SetFirstEdge:0.1,0.05,0\n";
