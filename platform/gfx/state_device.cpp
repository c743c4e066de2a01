// Shared state handling of the device backends.
#include "platform/gfx/state_device.h"

#include <algorithm>

#include "platform/gfx/memory_resources.h"

namespace platform {

// What a state block holds: which states it covers, and their values.
struct StateDevice::StateBlock {
  // Each bitset or flag marks a state the block covers, and `values` holds the value for it.
  // Entries of `values` whose bit is clear are never read, because CaptureInto and ApplyStateBlock
  // both copy only covered entries.
  std::bitset<kRenderStateCount> renderStates;
  std::bitset<kTextureStageStateCount> stageStates[kMaxTextureStages];
  std::bitset<kTransformSlots> transforms;
  std::bitset<kMaxLights> lights, lightEnables;
  std::bitset<kMaxClipPlanes> clipPlanes;
  std::bitset<kMaxTextureStages> textures;
  // Flags for states that have a single value each rather than one per index.
  bool material = false, viewport = false, fvf = false, stream = false, indices = false;
  // A full DeviceState used as storage. It is meaningful only where the matching bit or flag above
  // is set.
  DeviceState values;
  // These references keep each texture, vertex buffer and index buffer named by a raw pointer in
  // `values` alive for as long as the block exists, even after the live state has moved on to
  // other resources.
  RefPtr<Texture> textureRefs[kMaxTextureStages];
  RefPtr<VertexBuffer> streamRef;
  RefPtr<IndexBuffer> indicesRef;
};

namespace {

// The render states that CreateStateBlock treats as vertex state. Every render state not listed
// here is treated as pixel state, because the pixel mask is built as the complement of this list.
constexpr RenderState kVertexRenderStates[] = {
    RenderState::ShadeMode,
    RenderState::CullMode,
    RenderState::FogEnable,
    RenderState::FogColor,
    RenderState::FogTableMode,
    RenderState::FogStart,
    RenderState::FogEnd,
    RenderState::FogDensity,
    RenderState::RangeFogEnable,
    RenderState::Lighting,
    RenderState::Ambient,
    RenderState::FogVertexMode,
    RenderState::ColorVertex,
    RenderState::LocalViewer,
    RenderState::NormalizeNormals,
    RenderState::DiffuseMaterialSource,
    RenderState::SpecularMaterialSource,
    RenderState::AmbientMaterialSource,
    RenderState::EmissiveMaterialSource,
    RenderState::VertexBlend,
    RenderState::ClipPlaneEnable,
    RenderState::SoftwareVertexProcessing,
    RenderState::PointSize,
    RenderState::PointSizeMin,
    RenderState::PointSpriteEnable,
    RenderState::PointScaleEnable,
    RenderState::PointScaleA,
    RenderState::PointScaleB,
    RenderState::PointScaleC,
    RenderState::MultisampleAntialias,
    RenderState::MultisampleMask,
    RenderState::PatchEdgeStyle,
    RenderState::PatchSegments,
    RenderState::PointSizeMax,
    RenderState::IndexedVertexBlendEnable,
    RenderState::TweenFactor,
};
// The only stage states counted as vertex state. All other stage states, on every stage, fall to
// pixel state.
constexpr TextureStageState kVertexStageStates[] = {TextureStageState::TexCoordIndex,
                                                    TextureStageState::TextureTransformFlags};

// Relies on the enum values from PointList to TriangleFan forming one unbroken range.
bool ValidPrimitive(PrimitiveType type) {
  return uint32_t(type) >= uint32_t(PrimitiveType::PointList) && uint32_t(type) <= uint32_t(PrimitiveType::TriangleFan);
}

// Bytes per index. Any format other than Index16 or Index32 gives 0, which DrawIndexedPrimitiveUP
// rejects as an invalid format.
uint32_t IndexSize(Format format) { return format == Format::Index32 ? 4 : format == Format::Index16 ? 2 : 0; }

// Bytes a run of `count` vertices from `first` needs: the last one only needs its layout.
uint64_t VertexBytes(uint64_t first, uint32_t count, uint32_t stride, uint32_t fvf) {
  // count must be at least 1; both callers ensure this first. Example: first 10, count 3, stride
  // 32, layout stride 24 gives last = 24, so (10 + 3 - 1) * 32 + 24 = 408 bytes. If the stride is
  // shorter than the layout, the last vertex counts only `stride` bytes.
  const uint32_t last = std::min(stride, LayoutOfFvf(fvf).stride);
  return (first + count - 1) * stride + last;
}

}  // namespace

// Reports the device limits from the same constants that the Set* calls below check against, so a
// value within these caps passes validation.
Caps FixedFunctionCaps() {
  Caps caps;
  caps.maxTextureWidth = caps.maxTextureHeight = kMaxTextureSize;
  caps.maxSimultaneousTextures = kCombinerStages;
  caps.maxTextureBlendStages = kCombinerStages;
  caps.maxUserClipPlanes = kMaxClipPlanes;
  caps.maxActiveLights = kMaxLights;
  caps.maxVertexIndex = 0x00FFFFFF;
  caps.maxPrimitiveCount = kMaxPrimitiveCount;
  caps.stencilBits = 8;
  // textureOps is a bitmask in which bit n stands for the op whose enum value is n. Each listed op
  // must therefore have a value below 64.
  for (TextureOp op :
       {TextureOp::Disable, TextureOp::SelectArg1, TextureOp::SelectArg2, TextureOp::Modulate, TextureOp::Modulate2x,
        TextureOp::Modulate4x, TextureOp::Add, TextureOp::AddSigned, TextureOp::Subtract, TextureOp::BlendDiffuseAlpha,
        TextureOp::BlendTextureAlpha, TextureOp::BlendCurrentAlpha, TextureOp::BumpEnvMap, TextureOp::DotProduct3})
    caps.textureOps |= uint64_t(1) << uint32_t(op);
  caps.texGenCameraSpaceNormal = true;
  caps.tempArgument = true;
  caps.mirrorAddress = true;
  caps.wireframe = true;
  caps.depthBias = true;
  return caps;
}

// All initial state comes from ResetState, so the constructor and a later reset start the device
// identically.
StateDevice::StateDevice(const PresentParameters& params) { ResetState(params); }

StateDevice::~StateDevice() = default;

// Replaces the parameters and resets the state to defaults sized from the back buffer. It drops
// the device's references to bound textures, the stream and the indices, discards any block being
// recorded and leaves the scene. Saved blocks in blocks_ are not touched, so their tokens stay
// valid.
void StateDevice::ResetState(const PresentParameters& params) {
  params_ = params;
  state_ = DeviceState::Defaults(params.backBufferWidth, params.backBufferHeight, params.enableAutoDepthStencil);
  for (auto& t : textures_) t.Reset();
  stream_.Reset();
  indices_.Reset();
  recordingBlock_.reset();
  inScene_ = false;
}

// Clips each rectangle to the viewport and drops those left empty, so the result can be empty even
// when count > 0. Example: viewport x 10, y 10, 100 by 50 gives whole = (10, 10, 110, 60); the
// rect (0, 0, 50, 200) becomes (10, 10, 50, 60).
std::vector<Rect> StateDevice::ClearRects(uint32_t count, const Rect* rects) const {
  const Viewport& v = state_.viewport;
  const Rect whole{int32_t(v.x), int32_t(v.y), int32_t(v.x + v.width), int32_t(v.y + v.height)};
  // With no list, the clear covers the whole viewport, not the whole surface.
  if (count == 0 || rects == nullptr) return {whole};
  std::vector<Rect> out;
  for (uint32_t i = 0; i < count; ++i) {
    const Rect r{std::max(rects[i].left, whole.left), std::max(rects[i].top, whole.top),
                 std::min(rects[i].right, whole.right), std::min(rects[i].bottom, whole.bottom)};
    if (r.left < r.right && r.top < r.bottom) out.push_back(r);
  }
  return out;
}

Status StateDevice::GetPresentParameters(PresentParameters* params) {
  if (!params) return Status::InvalidCall;
  *params = params_;
  return Status::Ok;
}

// Note runs before validation, so a rejected call is still noted. Nesting is refused: a second
// BeginScene without an EndScene fails.
Status StateDevice::BeginScene() {
  Note("BeginScene", {});
  if (inScene_) return Status::InvalidCall;
  inScene_ = true;
  return Status::Ok;
}

Status StateDevice::EndScene() {
  Note("EndScene", {});
  if (!inScene_) return Status::InvalidCall;
  inScene_ = false;
  return Status::Ok;
}

// Every Set* method below follows this pattern. While a block is being recorded, the value goes
// only into the block and its bit is set; the live state_ is unchanged. A Get* call therefore
// still returns the old value until the block is applied.
Status StateDevice::SetRenderState(RenderState state, uint32_t value) {
  Note("SetRenderState", {uint32_t(state), value});
  const uint32_t i = uint32_t(state);
  if (i >= kRenderStateCount) return Status::InvalidCall;
  if (StateBlock* b = RecordingBlock()) {
    b->renderStates.set(i);
    b->values.renderStates[i] = value;
  } else {
    state_.renderStates[i] = value;
  }
  return Status::Ok;
}

// Get* methods read only the live state. They never see values that sit in a block being recorded.
Status StateDevice::GetRenderState(RenderState state, uint32_t* value) {
  if (!value || uint32_t(state) >= kRenderStateCount) return Status::InvalidCall;
  *value = state_.renderStates[uint32_t(state)];
  return Status::Ok;
}

Status StateDevice::SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) {
  Note("SetTextureStageState", {stage, uint32_t(state), value});
  const uint32_t i = uint32_t(state);
  if (stage >= kMaxTextureStages || i >= kTextureStageStateCount) return Status::InvalidCall;
  if (StateBlock* b = RecordingBlock()) {
    b->stageStates[stage].set(i);
    b->values.stageStates[stage][i] = value;
  } else {
    state_.stageStates[stage][i] = value;
  }
  return Status::Ok;
}

Status StateDevice::GetTextureStageState(uint32_t stage, TextureStageState state, uint32_t* value) {
  if (!value || stage >= kMaxTextureStages || uint32_t(state) >= kTextureStageStateCount) return Status::InvalidCall;
  *value = state_.stageStates[stage][uint32_t(state)];
  return Status::Ok;
}

// TransformSlot maps a kind to its index in transforms; a negative result marks a kind with no
// slot.
Status StateDevice::SetTransform(TransformKind kind, const Matrix& matrix) {
  Note("SetTransform", {uint32_t(kind)});
  const int slot = TransformSlot(kind);
  if (slot < 0) return Status::InvalidCall;
  if (StateBlock* b = RecordingBlock()) {
    b->transforms.set(slot);
    b->values.transforms[slot] = matrix;
  } else {
    state_.transforms[slot] = matrix;
  }
  return Status::Ok;
}

Status StateDevice::GetTransform(TransformKind kind, Matrix* matrix) {
  const int slot = TransformSlot(kind);
  if (!matrix || slot < 0) return Status::InvalidCall;
  *matrix = state_.transforms[slot];
  return Status::Ok;
}

// The sums are taken in 64 bits so x + width cannot wrap. In 32 bits, x = 0xFFFFFFF0 with width
// 0x20 would wrap to 0x10 and pass the bound. Zero-sized viewports are refused.
Status StateDevice::SetViewport(const Viewport& viewport) {
  Note("SetViewport", {viewport.x, viewport.y, viewport.width, viewport.height});
  if (uint64_t(viewport.x) + viewport.width > params_.backBufferWidth ||
      uint64_t(viewport.y) + viewport.height > params_.backBufferHeight || viewport.width == 0 || viewport.height == 0)
    return Status::InvalidCall;
  if (StateBlock* b = RecordingBlock()) {
    b->viewport = true;
    b->values.viewport = viewport;
  } else {
    state_.viewport = viewport;
  }
  return Status::Ok;
}

Status StateDevice::GetViewport(Viewport* viewport) {
  if (!viewport) return Status::InvalidCall;
  *viewport = state_.viewport;
  return Status::Ok;
}

Status StateDevice::SetLight(uint32_t index, const Light& light) {
  Note("SetLight", {index, uint32_t(light.type)});
  if (index >= kMaxLights) return Status::InvalidCall;
  if (StateBlock* b = RecordingBlock()) {
    b->lights.set(index);
    b->values.lights[index] = light;
  } else {
    state_.lights[index] = light;
  }
  return Status::Ok;
}

Status StateDevice::GetLight(uint32_t index, Light* light) {
  if (!light || index >= kMaxLights) return Status::InvalidCall;
  *light = state_.lights[index];
  return Status::Ok;
}

Status StateDevice::LightEnable(uint32_t index, bool enable) {
  Note("LightEnable", {index, enable ? 1u : 0u});
  if (index >= kMaxLights) return Status::InvalidCall;
  if (StateBlock* b = RecordingBlock()) {
    b->lightEnables.set(index);
    b->values.lightEnabled[index] = enable;
  } else {
    state_.lightEnabled[index] = enable;
  }
  return Status::Ok;
}

Status StateDevice::GetLightEnable(uint32_t index, bool* enable) {
  if (!enable || index >= kMaxLights) return Status::InvalidCall;
  *enable = state_.lightEnabled[index];
  return Status::Ok;
}

// No validation: any material is accepted, recorded or stored.
Status StateDevice::SetMaterial(const Material& material) {
  Note("SetMaterial", {});
  if (StateBlock* b = RecordingBlock()) {
    b->material = true;
    b->values.material = material;
  } else {
    state_.material = material;
  }
  return Status::Ok;
}

Status StateDevice::GetMaterial(Material* material) {
  if (!material) return Status::InvalidCall;
  *material = state_.material;
  return Status::Ok;
}

Status StateDevice::SetClipPlane(uint32_t index, const Plane& plane) {
  Note("SetClipPlane", {index});
  if (index >= kMaxClipPlanes) return Status::InvalidCall;
  if (StateBlock* b = RecordingBlock()) {
    b->clipPlanes.set(index);
    b->values.clipPlanes[index] = plane;
  } else {
    state_.clipPlanes[index] = plane;
  }
  return Status::Ok;
}

Status StateDevice::GetClipPlane(uint32_t index, Plane* plane) {
  if (!plane || index >= kMaxClipPlanes) return Status::InvalidCall;
  *plane = state_.clipPlanes[index];
  return Status::Ok;
}

// Only textures this device owns are accepted. Share adds a reference, so the texture stays alive
// while it is bound or recorded. Assigning over the old RefPtr releases the previous texture. A
// null texture unbinds the stage, and state_.textures keeps the raw pointer alongside.
Status StateDevice::SetTexture(uint32_t stage, Texture* texture) {
  Note("SetTexture", {stage, texture ? 1u : 0u});
  if (stage >= kMaxTextureStages || (texture && !Owns(*texture))) return Status::InvalidCall;
  if (StateBlock* b = RecordingBlock()) {
    b->textures.set(stage);
    b->textureRefs[stage] = RefPtr<Texture>::Share(texture);
    b->values.textures[stage] = texture;
  } else {
    textures_[stage] = RefPtr<Texture>::Share(texture);
    state_.textures[stage] = texture;
  }
  return Status::Ok;
}

// The caller receives its own reference and must Release it, matching RefCounted's ownership rule.
// An empty stage yields null with no reference taken.
Status StateDevice::GetTexture(uint32_t stage, Texture** texture) {
  if (!texture || stage >= kMaxTextureStages) return Status::InvalidCall;
  *texture = state_.textures[stage];
  if (*texture) (*texture)->AddRef();
  return Status::Ok;
}

Status StateDevice::SetVertexShader(uint32_t fvf) {
  Note("SetVertexShader", {fvf});
  if (StateBlock* b = RecordingBlock()) {
    b->fvf = true;
    b->values.fvf = fvf;
  } else {
    state_.fvf = fvf;
  }
  return Status::Ok;
}

Status StateDevice::GetVertexShader(uint32_t* fvf) {
  if (!fvf) return Status::InvalidCall;
  *fvf = state_.fvf;
  return Status::Ok;
}

// Only handle 0 is accepted. Nothing is stored or recorded for it in either case.
Status StateDevice::SetPixelShader(uint32_t handle) {
  Note("SetPixelShader", {handle});
  return handle == 0 ? Status::Ok : Status::InvalidCall;
}

// Only stream 0 exists. The stride is stored unchecked here; a zero stride is refused later, at
// draw time.
Status StateDevice::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t stride) {
  Note("SetStreamSource", {stream, buffer ? 1u : 0u, stride});
  if (stream != 0 || (buffer && !Owns(*buffer))) return Status::InvalidCall;
  if (StateBlock* b = RecordingBlock()) {
    b->stream = true;
    b->streamRef = RefPtr<VertexBuffer>::Share(buffer);
    b->values.streamSource = buffer;
    b->values.streamStride = stride;
  } else {
    stream_ = RefPtr<VertexBuffer>::Share(buffer);
    state_.streamSource = buffer;
    state_.streamStride = stride;
  }
  return Status::Ok;
}

// baseVertexIndex is kept with the buffer. DrawIndexedPrimitive adds it to minIndex when it checks
// the vertex range.
Status StateDevice::SetIndices(IndexBuffer* buffer, uint32_t baseVertexIndex) {
  Note("SetIndices", {buffer ? 1u : 0u, baseVertexIndex});
  if (buffer && !Owns(*buffer)) return Status::InvalidCall;
  if (StateBlock* b = RecordingBlock()) {
    b->indices = true;
    b->indicesRef = RefPtr<IndexBuffer>::Share(buffer);
    b->values.indices = buffer;
    b->values.baseVertexIndex = baseVertexIndex;
  } else {
    indices_ = RefPtr<IndexBuffer>::Share(buffer);
    state_.indices = buffer;
    state_.baseVertexIndex = baseVertexIndex;
  }
  return Status::Ok;
}

// Only one recording at a time. While it runs, Create, Capture and Apply all fail, and every Set*
// call goes to the new block.
Status StateDevice::BeginStateBlock() {
  Note("BeginStateBlock", {});
  if (recordingBlock_) return Status::InvalidCall;
  recordingBlock_ = std::make_unique<StateBlock>();
  return Status::Ok;
}

// The finished block moves into blocks_ under a fresh token from nextToken_. It covers exactly the
// states set during the recording.
Status StateDevice::EndStateBlock(uint32_t* token) {
  Note("EndStateBlock", {});
  if (!recordingBlock_ || !token) return Status::InvalidCall;
  *token = nextToken_++;
  blocks_[*token] = std::move(recordingBlock_);
  return Status::Ok;
}

// Builds a coverage mask from the type and then captures the current values into it. A vertex
// block covers the vertex render states, the two stage states on each stage, all lights and their
// enables, and the fvf. A pixel block covers the remaining render and stage states. Only All also
// covers transforms, clip planes, textures, material, viewport, stream and indices.
Status StateDevice::CreateStateBlock(StateBlockType type, uint32_t* token) {
  Note("CreateStateBlock", {uint32_t(type)});
  if (!token || recordingBlock_) return Status::InvalidCall;
  const bool vertex = type == StateBlockType::All || type == StateBlockType::VertexState;
  const bool pixel = type == StateBlockType::All || type == StateBlockType::PixelState;
  if (!vertex && !pixel) return Status::InvalidCall;
  auto block = std::make_unique<StateBlock>();
  std::bitset<kRenderStateCount> vertexStates;
  for (RenderState s : kVertexRenderStates) vertexStates.set(uint32_t(s));
  std::bitset<kTextureStageStateCount> vertexStageStates;
  for (TextureStageState s : kVertexStageStates) vertexStageStates.set(uint32_t(s));
  std::bitset<kTextureStageStateCount> allStage;
  allStage.set();
  if (vertex) {
    block->renderStates |= vertexStates;
    for (auto& s : block->stageStates) s |= vertexStageStates;
    block->lights.set();
    block->lightEnables.set();
    block->fvf = true;
  }
  if (pixel) {
    std::bitset<kRenderStateCount> all;
    all.set();
    // Pixel render states are every render state outside the vertex list, so an All block covers
    // every render state exactly once.
    block->renderStates |= all & ~vertexStates;
    for (auto& s : block->stageStates) s |= allStage & ~vertexStageStates;
  }
  if (type == StateBlockType::All) {
    block->transforms.set();
    block->clipPlanes.set();
    block->textures.set();
    block->material = block->viewport = block->stream = block->indices = true;
  }
  // The new block starts with the device's current values for everything it covers.
  CaptureInto(*block);
  *token = nextToken_++;
  blocks_[*token] = std::move(block);
  return Status::Ok;
}

// Copies the live values for covered entries only. For textures, the stream and the indices it
// also copies the RefPtr, which adds a reference that keeps the resource alive inside the block.
void StateDevice::CaptureInto(StateBlock& b) const {
  for (uint32_t i = 0; i < kRenderStateCount; ++i)
    if (b.renderStates[i]) b.values.renderStates[i] = state_.renderStates[i];
  for (uint32_t st = 0; st < kMaxTextureStages; ++st) {
    for (uint32_t i = 0; i < kTextureStageStateCount; ++i)
      if (b.stageStates[st][i]) b.values.stageStates[st][i] = state_.stageStates[st][i];
    if (b.textures[st]) {
      b.values.textures[st] = state_.textures[st];
      b.textureRefs[st] = textures_[st];
    }
  }
  for (uint32_t i = 0; i < kTransformSlots; ++i)
    if (b.transforms[i]) b.values.transforms[i] = state_.transforms[i];
  for (uint32_t i = 0; i < kMaxLights; ++i) {
    if (b.lights[i]) b.values.lights[i] = state_.lights[i];
    if (b.lightEnables[i]) b.values.lightEnabled[i] = state_.lightEnabled[i];
  }
  for (uint32_t i = 0; i < kMaxClipPlanes; ++i)
    if (b.clipPlanes[i]) b.values.clipPlanes[i] = state_.clipPlanes[i];
  if (b.material) b.values.material = state_.material;
  if (b.viewport) b.values.viewport = state_.viewport;
  if (b.fvf) b.values.fvf = state_.fvf;
  if (b.stream) {
    b.values.streamSource = state_.streamSource;
    b.values.streamStride = state_.streamStride;
    b.streamRef = stream_;
  }
  if (b.indices) {
    b.values.indices = state_.indices;
    b.values.baseVertexIndex = state_.baseVertexIndex;
    b.indicesRef = indices_;
  }
}

// Refreshes an existing block from the current state. Its coverage stays as it was when recorded
// or created; only the values change.
Status StateDevice::CaptureStateBlock(uint32_t token) {
  Note("CaptureStateBlock", {token});
  auto it = blocks_.find(token);
  if (it == blocks_.end() || recordingBlock_) return Status::InvalidCall;
  CaptureInto(*it->second);
  return Status::Ok;
}

// Writes each covered entry back into the live state. Assigning the RefPtrs releases the device's
// previous references and shares the block's, so a block can be applied many times. This is
// refused while recording, so applying a block never feeds into another block.
Status StateDevice::ApplyStateBlock(uint32_t token) {
  Note("ApplyStateBlock", {token});
  auto it = blocks_.find(token);
  if (it == blocks_.end() || recordingBlock_) return Status::InvalidCall;
  const StateBlock& b = *it->second;
  for (uint32_t i = 0; i < kRenderStateCount; ++i)
    if (b.renderStates[i]) state_.renderStates[i] = b.values.renderStates[i];
  for (uint32_t st = 0; st < kMaxTextureStages; ++st) {
    for (uint32_t i = 0; i < kTextureStageStateCount; ++i)
      if (b.stageStates[st][i]) state_.stageStates[st][i] = b.values.stageStates[st][i];
    if (b.textures[st]) {
      textures_[st] = b.textureRefs[st];
      state_.textures[st] = b.values.textures[st];
    }
  }
  for (uint32_t i = 0; i < kTransformSlots; ++i)
    if (b.transforms[i]) state_.transforms[i] = b.values.transforms[i];
  for (uint32_t i = 0; i < kMaxLights; ++i) {
    if (b.lights[i]) state_.lights[i] = b.values.lights[i];
    if (b.lightEnables[i]) state_.lightEnabled[i] = b.values.lightEnabled[i];
  }
  for (uint32_t i = 0; i < kMaxClipPlanes; ++i)
    if (b.clipPlanes[i]) state_.clipPlanes[i] = b.values.clipPlanes[i];
  if (b.material) state_.material = b.values.material;
  if (b.viewport) state_.viewport = b.values.viewport;
  if (b.fvf) state_.fvf = b.values.fvf;
  if (b.stream) {
    stream_ = b.streamRef;
    state_.streamSource = b.values.streamSource;
    state_.streamStride = b.values.streamStride;
  }
  if (b.indices) {
    indices_ = b.indicesRef;
    state_.indices = b.values.indices;
    state_.baseVertexIndex = b.values.baseVertexIndex;
  }
  return Status::Ok;
}

// Erasing destroys the block, which also releases the resource references it holds. An unknown
// token fails.
Status StateDevice::DeleteStateBlock(uint32_t token) {
  Note("DeleteStateBlock", {token});
  return blocks_.erase(token) ? Status::Ok : Status::InvalidCall;
}

// All four draw entry points funnel through here. Validation common to them happens before the
// backend's ExecuteDraw runs.
Status StateDevice::Draw(const DrawCall& draw) {
  if (!ValidPrimitive(draw.type) || draw.primitiveCount == 0 || draw.vertexCount == 0 || draw.stride == 0)
    return Status::InvalidCall;
  // For indexed draws from user memory, the vertex range minIndex + numVertices is bounded by
  // three vertices per primitive at the maximum count. The sum is taken in 64 bits so it cannot
  // wrap.
  if (draw.userVertices && draw.indexed && uint64_t(draw.minIndex) + draw.numVertices > kMaxPrimitiveCount * 3ull)
    return Status::InvalidCall;
  return ExecuteDraw(draw);
}

// vertexCount comes from VertexCountOf; 0 means the type and count give no whole primitive. The
// run of vertices must fit in the bound buffer.
Status StateDevice::DrawPrimitive(PrimitiveType type, uint32_t startVertex, uint32_t primitiveCount) {
  Note("DrawPrimitive", {uint32_t(type), startVertex, primitiveCount});
  DrawCall d{.name = "DrawPrimitive",
             .type = type,
             .primitiveCount = primitiveCount,
             .vertexCount = VertexCountOf(type, primitiveCount),
             .stride = state_.streamStride,
             .startVertex = startVertex};
  if (!stream_ || d.vertexCount == 0 || d.stride == 0) return Status::InvalidCall;
  VertexBufferDesc desc;
  stream_->GetDesc(&desc);
  // Example: startVertex 2, vertexCount 6 (two triangles in a list) and stride 32 with a 32-byte
  // layout need (2 + 6 - 1) * 32 + 32 = 256 bytes.
  if (VertexBytes(startVertex, d.vertexCount, d.stride, state_.fvf) > desc.size) return Status::InvalidCall;
  return Draw(d);
}

// Both a stream and an index buffer must be bound. The index format comes from the bound buffer,
// not from the caller.
Status StateDevice::DrawIndexedPrimitive(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                         uint32_t startIndex, uint32_t primitiveCount) {
  Note("DrawIndexedPrimitive", {uint32_t(type), minIndex, numVertices, startIndex, primitiveCount});
  if (!stream_ || !indices_) return Status::InvalidCall;
  IndexBufferDesc idesc;
  indices_->GetDesc(&idesc);
  DrawCall d{.name = "DrawIndexedPrimitive",
             .type = type,
             .primitiveCount = primitiveCount,
             .vertexCount = VertexCountOf(type, primitiveCount),
             .stride = state_.streamStride,
             .indexed = true,
             .indexFormat = idesc.format,
             .startIndex = startIndex,
             .baseVertex = state_.baseVertexIndex,
             .minIndex = minIndex,
             .numVertices = numVertices};
  if (d.vertexCount == 0 || d.stride == 0) return Status::InvalidCall;
  // Example: startIndex 6, vertexCount 6, Index16 needs (6 + 6) * 2 = 24 bytes of index buffer.
  if (uint64_t(startIndex + uint64_t(d.vertexCount)) * IndexSize(idesc.format) > idesc.size) return Status::InvalidCall;
  VertexBufferDesc vdesc;
  stream_->GetDesc(&vdesc);
  // The vertices the indices may reach run from baseVertexIndex + minIndex for numVertices
  // entries. With numVertices 0 this range check is skipped.
  if (numVertices > 0 &&
      VertexBytes(uint64_t(state_.baseVertexIndex) + minIndex, numVertices, d.stride, state_.fvf) > vdesc.size)
    return Status::InvalidCall;
  return Draw(d);
}

// Vertices come from caller memory, so no stream needs to be bound. The type, count and stride are
// checked in Draw.
Status StateDevice::DrawPrimitiveUP(PrimitiveType type, uint32_t primitiveCount, const void* vertices,
                                    uint32_t stride) {
  Note("DrawPrimitiveUP", {uint32_t(type), primitiveCount, stride});
  if (!vertices) return Status::InvalidCall;
  return Draw({.name = "DrawPrimitiveUP",
               .type = type,
               .primitiveCount = primitiveCount,
               .vertexCount = VertexCountOf(type, primitiveCount),
               .userVertices = static_cast<const uint8_t*>(vertices),
               .stride = stride});
}

// Both arrays come from caller memory. The index format must be Index16 or Index32, and
// numVertices must be nonzero. The combined bound on minIndex + numVertices is applied in Draw.
Status StateDevice::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                           uint32_t primitiveCount, const void* indices, Format indexFormat,
                                           const void* vertices, uint32_t stride) {
  Note("DrawIndexedPrimitiveUP",
       {uint32_t(type), minIndex, numVertices, primitiveCount, uint32_t(indexFormat), stride});
  if (!vertices || !indices || IndexSize(indexFormat) == 0 || numVertices == 0) return Status::InvalidCall;
  return Draw({.name = "DrawIndexedPrimitiveUP",
               .type = type,
               .primitiveCount = primitiveCount,
               .vertexCount = VertexCountOf(type, primitiveCount),
               .userVertices = static_cast<const uint8_t*>(vertices),
               .stride = stride,
               .indexed = true,
               .userIndices = indices,
               .indexFormat = indexFormat,
               .minIndex = minIndex,
               .numVertices = numVertices});
}

}  // namespace platform
