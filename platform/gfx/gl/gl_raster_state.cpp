// Translating raster states to GL. Culling is judged on the winding the device's y-down
// screen shows; the shaders keep that screen's coordinates as window coordinates, so a
// clockwise triangle there is counter-clockwise to GL.
#include "platform/gfx/gl/gl_raster_state.h"

#include <epoxy/gl.h>

#include "platform/gfx/gl/gl_check.h"

namespace platform {

namespace {

// Maps the device's comparison code to the GL depth or stencil function; any code outside the
// seven listed, out-of-range values included, becomes GL_ALWAYS.
GLenum CompareFunc(uint32_t f) {
  switch (Cmp(f)) {
    case Cmp::Never:
      return GL_NEVER;
    case Cmp::Less:
      return GL_LESS;
    case Cmp::Equal:
      return GL_EQUAL;
    case Cmp::LessEqual:
      return GL_LEQUAL;
    case Cmp::Greater:
      return GL_GREATER;
    case Cmp::NotEqual:
      return GL_NOTEQUAL;
    case Cmp::GreaterEqual:
      return GL_GEQUAL;
    default:
      return GL_ALWAYS;
  }
}

// Any factor not listed, out-of-range values included, becomes GL_ONE.
GLenum BlendFactor(uint32_t b) {
  switch (Blend(b)) {
    case Blend::Zero:
      return GL_ZERO;
    case Blend::SrcColor:
      return GL_SRC_COLOR;
    case Blend::InvSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha:
      return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha:
      return GL_DST_ALPHA;
    case Blend::InvDestAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case Blend::DestColor:
      return GL_DST_COLOR;
    case Blend::InvDestColor:
      return GL_ONE_MINUS_DST_COLOR;
    case Blend::SrcAlphaSat:
      return GL_SRC_ALPHA_SATURATE;
    default:
      return GL_ONE;
  }
}

// Unlisted operations, out-of-range values included, become GL_FUNC_ADD.
GLenum BlendEquation(uint32_t op) {
  switch (BlendOp(op)) {
    case BlendOp::Subtract:
      return GL_FUNC_SUBTRACT;
    case BlendOp::RevSubtract:
      return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOp::Min:
      return GL_MIN;
    case BlendOp::Max:
      return GL_MAX;
    default:
      return GL_FUNC_ADD;
  }
}

// The saturating device ops map to GL_INCR and GL_DECR, which clamp at the stencil limits, while
// the plain Incr and Decr map to the wrapping variants; anything else keeps the stencil value.
GLenum StencilAction(uint32_t op) {
  switch (StencilOp(op)) {
    case StencilOp::Zero:
      return GL_ZERO;
    case StencilOp::Replace:
      return GL_REPLACE;
    case StencilOp::IncrSat:
      return GL_INCR;
    case StencilOp::DecrSat:
      return GL_DECR;
    case StencilOp::Invert:
      return GL_INVERT;
    case StencilOp::Incr:
      return GL_INCR_WRAP;
    case StencilOp::Decr:
      return GL_DECR_WRAP;
    default:
      return GL_KEEP;
  }
}

void Enable(GLenum cap, bool on) {
  if (on)
    GL_CALL(glEnable(cap));
  else
    GL_CALL(glDisable(cap));
}

}  // namespace

// Pure and static: it reduces the device state to the full set of GL values, so Apply can compare
// one call's result with the last one as a whole.
GlRasterState::Values GlRasterState::Translate(const DeviceState& s, bool pretransformed) {
  Values v;
  // Any nonzero ZEnable value turns the depth test on.
  v.depthTest = s.Get(RenderState::ZEnable) != 0;
  v.depthWrite = s.On(RenderState::ZWriteEnable);
  v.depthFunc = CompareFunc(s.Get(RenderState::ZFunc));
  v.stencilTest = s.On(RenderState::StencilEnable);
  v.stencilFunc = CompareFunc(s.Get(RenderState::StencilFunc));
  // Only the low 8 bits of the reference and masks are kept, so 0x1FF becomes 0xFF, and bits above
  // never make two Values differ.
  v.stencilRef = s.Get(RenderState::StencilRef) & 0xFF;
  v.stencilMask = s.Get(RenderState::StencilMask) & 0xFF;
  v.stencilWriteMask = s.Get(RenderState::StencilWriteMask) & 0xFF;
  v.stencilFail = StencilAction(s.Get(RenderState::StencilFail));
  v.stencilDepthFail = StencilAction(s.Get(RenderState::StencilZFail));
  v.stencilPass = StencilAction(s.Get(RenderState::StencilPass));
  v.blend = s.On(RenderState::AlphaBlendEnable);
  v.srcBlend = BlendFactor(s.Get(RenderState::SrcBlend));
  v.destBlend = BlendFactor(s.Get(RenderState::DestBlend));
  v.blendEquation = BlendEquation(s.Get(RenderState::BlendOp));
  const auto cull = Cull(s.Get(RenderState::CullMode));
  v.cull = cull == Cull::CW || cull == Cull::CCW;
  // With GL's front face fixed to counter-clockwise in Apply, device CW culling drops GL's front
  // faces: CW gives GL_FRONT and CCW gives GL_BACK. When culling is off the face value is still
  // set but goes unused.
  v.cullFace = cull == Cull::CW ? GL_FRONT : GL_BACK;
  switch (Fill(s.Get(RenderState::FillMode))) {
    case Fill::Point:
      v.polygonMode = GL_POINT;
      break;
    case Fill::Wireframe:
      v.polygonMode = GL_LINE;
      break;
    default:
      v.polygonMode = GL_FILL;
      break;
  }
  // Pretransformed vertices write no clip distances, so every plane is off; otherwise bits at and
  // above kMaxClipPlanes are dropped, e.g. with six planes 0xFF becomes 0x3F.
  v.clipMask = pretransformed ? 0 : s.Get(RenderState::ClipPlaneEnable) & ((1u << kMaxClipPlanes) - 1);
  // Bit 0 is red, 1 green, 2 blue, 3 alpha, as Apply unpacks them.
  v.colorMask = s.Get(RenderState::ColorWriteEnable) & 0xF;
  const Viewport& vp = s.viewport;
  v.viewport[0] = vp.x;
  v.viewport[1] = vp.y;
  v.viewport[2] = vp.width;
  v.viewport[3] = vp.height;
  v.depthRange[0] = vp.minZ;
  v.depthRange[1] = vp.maxZ;
  return v;
}

void GlRasterState::Apply(const DeviceState& s, bool pretransformed) {
  const Values v = Translate(s, pretransformed);
  // Nothing is issued when an earlier Apply already set identical values and Forget has not been
  // called since.
  if (valid_ && v == applied_) return;
  Enable(GL_DEPTH_TEST, v.depthTest);
  GL_CALL(glDepthMask(v.depthWrite ? GL_TRUE : GL_FALSE));
  GL_CALL(glDepthFunc(v.depthFunc));
  Enable(GL_STENCIL_TEST, v.stencilTest);
  GL_CALL(glStencilFunc(v.stencilFunc, GLint(v.stencilRef), v.stencilMask));
  GL_CALL(glStencilMask(v.stencilWriteMask));
  GL_CALL(glStencilOp(v.stencilFail, v.stencilDepthFail, v.stencilPass));
  Enable(GL_BLEND, v.blend);
  GL_CALL(glBlendFunc(v.srcBlend, v.destBlend));
  GL_CALL(glBlendEquation(v.blendEquation));
  Enable(GL_CULL_FACE, v.cull);
  // Fixed here; the device's winding is expressed only through the face chosen in Translate.
  GL_CALL(glFrontFace(GL_CCW));
  GL_CALL(glCullFace(v.cullFace));
  GL_CALL(glPolygonMode(GL_FRONT_AND_BACK, v.polygonMode));
  // Flat shading takes each primitive's first vertex, as the device's callers expect.
  GL_CALL(glProvokingVertex(GL_FIRST_VERTEX_CONVENTION));
  // Each clip distance is enabled or disabled from its own mask bit, so planes dropped since the
  // last call are turned off.
  for (uint32_t i = 0; i < kMaxClipPlanes; ++i) Enable(GL_CLIP_DISTANCE0 + i, (v.clipMask >> i) & 1);
  GL_CALL(glColorMask(v.colorMask & 1, (v.colorMask >> 1) & 1, (v.colorMask >> 2) & 1, (v.colorMask >> 3) & 1));
  GL_CALL(glViewport(GLint(v.viewport[0]), GLint(v.viewport[1]), GLsizei(v.viewport[2]), GLsizei(v.viewport[3])));
  GL_CALL(glDepthRange(v.depthRange[0], v.depthRange[1]));
  // The scissor test is disabled on every full apply.
  GL_CALL(glDisable(GL_SCISSOR_TEST));
  // Lower-left origin either way; the flip to the device's y-down screen is done by the shaders'
  // ToGl, which negates y.
  if (depth_ != DepthConvention::Unavailable)
    GL_CALL(
        glClipControl(GL_LOWER_LEFT, depth_ == DepthConvention::ZeroToOne ? GL_ZERO_TO_ONE : GL_NEGATIVE_ONE_TO_ONE));
  // Recorded only after every call above was issued.
  applied_ = v;
  valid_ = true;
}

}  // namespace platform
