// The numbers and records of the device interface: states, formats, flags, lights, materials.
#pragma once

#include <bit>
#include <cstdint>

#include "platform/math/types.h"

namespace platform {

// Result of a device call. The numeric values are kept: callers show messages keyed by them.
enum class Status : uint32_t {
  Ok = 0,
  OutOfMemory = 0x8007000E,
  OutOfVideoMemory = 0x8876017C,
  WrongTextureFormat = 0x88760818,
  DeviceLost = 0x88760868,
  DeviceNotReset = 0x88760869,
  NotAvailable = 0x8876086A,
  InvalidCall = 0x8876086C,
};
constexpr bool Succeeded(Status s) { return s == Status::Ok; }
constexpr bool Failed(Status s) { return s != Status::Ok; }

enum class RenderState : uint32_t {
  ZEnable = 7,
  FillMode = 8,
  ShadeMode = 9,
  ZWriteEnable = 14,
  AlphaTestEnable = 15,
  LastPixel = 16,
  SrcBlend = 19,
  DestBlend = 20,
  CullMode = 22,
  ZFunc = 23,
  AlphaRef = 24,
  AlphaFunc = 25,
  DitherEnable = 26,
  AlphaBlendEnable = 27,
  FogEnable = 28,
  SpecularEnable = 29,
  FogColor = 34,
  FogTableMode = 35,
  FogStart = 36,
  FogEnd = 37,
  FogDensity = 38,
  EdgeAntialias = 40,
  ZBias = 47,
  RangeFogEnable = 48,
  StencilEnable = 52,
  StencilFail = 53,
  StencilZFail = 54,
  StencilPass = 55,
  StencilFunc = 56,
  StencilRef = 57,
  StencilMask = 58,
  StencilWriteMask = 59,
  TextureFactor = 60,
  Wrap0 = 128,
  Wrap1 = 129,
  Wrap2 = 130,
  Wrap3 = 131,
  Wrap4 = 132,
  Wrap5 = 133,
  Wrap6 = 134,
  Wrap7 = 135,
  Clipping = 136,
  Lighting = 137,
  Ambient = 139,
  FogVertexMode = 140,
  ColorVertex = 141,
  LocalViewer = 142,
  NormalizeNormals = 143,
  DiffuseMaterialSource = 145,
  SpecularMaterialSource = 146,
  AmbientMaterialSource = 147,
  EmissiveMaterialSource = 148,
  VertexBlend = 151,
  ClipPlaneEnable = 152,
  SoftwareVertexProcessing = 153,
  PointSize = 154,
  PointSizeMin = 155,
  PointSpriteEnable = 156,
  PointScaleEnable = 157,
  PointScaleA = 158,
  PointScaleB = 159,
  PointScaleC = 160,
  MultisampleAntialias = 161,
  MultisampleMask = 162,
  PatchEdgeStyle = 163,
  PatchSegments = 164,
  DebugMonitorToken = 165,
  PointSizeMax = 166,
  IndexedVertexBlendEnable = 167,
  ColorWriteEnable = 168,
  TweenFactor = 170,
  BlendOp = 171,
};
inline constexpr uint32_t kRenderStateCount = 172;  // one past the largest state number

enum class TextureStageState : uint32_t {
  ColorOp = 1,
  ColorArg1 = 2,
  ColorArg2 = 3,
  AlphaOp = 4,
  AlphaArg1 = 5,
  AlphaArg2 = 6,
  BumpEnvMat00 = 7,
  BumpEnvMat01 = 8,
  BumpEnvMat10 = 9,
  BumpEnvMat11 = 10,
  TexCoordIndex = 11,
  AddressU = 13,
  AddressV = 14,
  BorderColor = 15,
  MagFilter = 16,
  MinFilter = 17,
  MipFilter = 18,
  MipMapLodBias = 19,
  MaxMipLevel = 20,
  MaxAnisotropy = 21,
  BumpEnvLScale = 22,
  BumpEnvLOffset = 23,
  TextureTransformFlags = 24,
  AddressW = 25,
  ColorArg0 = 26,
  AlphaArg0 = 27,
  ResultArg = 28,
};
inline constexpr uint32_t kTextureStageStateCount = 29;  // one past the largest state number
inline constexpr uint32_t kMaxTextureStages = 8;         // states are kept for 8 stages
inline constexpr uint32_t kCombinerStages = 4;           // the combiner runs the first 4

enum class TextureOp : uint32_t {
  Disable = 1,
  SelectArg1 = 2,
  SelectArg2 = 3,
  Modulate = 4,
  Modulate2x = 5,
  Modulate4x = 6,
  Add = 7,
  AddSigned = 8,
  AddSigned2x = 9,
  Subtract = 10,
  AddSmooth = 11,
  BlendDiffuseAlpha = 12,
  BlendTextureAlpha = 13,
  BlendFactorAlpha = 14,
  BlendTextureAlphaPm = 15,
  BlendCurrentAlpha = 16,
  Premodulate = 17,
  ModulateAlphaAddColor = 18,
  ModulateColorAddAlpha = 19,
  ModulateInvAlphaAddColor = 20,
  ModulateInvColorAddAlpha = 21,
  BumpEnvMap = 22,
  BumpEnvMapLuminance = 23,
  DotProduct3 = 24,
  MultiplyAdd = 25,
  Lerp = 26,
};

// A texture-stage argument: a register in the low bits plus modifier bits.
namespace TextureArg {
inline constexpr uint32_t SelectMask = 0x0F;
inline constexpr uint32_t Diffuse = 0;
inline constexpr uint32_t Current = 1;
inline constexpr uint32_t Texture = 2;
inline constexpr uint32_t TFactor = 3;
inline constexpr uint32_t Specular = 4;
inline constexpr uint32_t Temp = 5;
inline constexpr uint32_t Complement = 0x10;
inline constexpr uint32_t AlphaReplicate = 0x20;
}  // namespace TextureArg

// TexCoordIndex: the coordinate set in the low 16 bits, generation mode in the high bits.
namespace TexCoordIndex {
inline constexpr uint32_t PassThru = 0x00000;
inline constexpr uint32_t CameraSpaceNormal = 0x10000;
inline constexpr uint32_t CameraSpacePosition = 0x20000;
inline constexpr uint32_t CameraSpaceReflectionVector = 0x30000;
inline constexpr uint32_t SetMask = 0xFFFF;
}  // namespace TexCoordIndex

namespace TextureTransform {
inline constexpr uint32_t Disable = 0;
inline constexpr uint32_t Count1 = 1;
inline constexpr uint32_t Count2 = 2;
inline constexpr uint32_t Count3 = 3;
inline constexpr uint32_t Count4 = 4;
inline constexpr uint32_t Projected = 256;
}  // namespace TextureTransform

enum class TextureAddress : uint32_t { Wrap = 1, Mirror = 2, Clamp = 3, Border = 4, MirrorOnce = 5 };
enum class TextureFilter : uint32_t { None = 0, Point = 1, Linear = 2, Anisotropic = 3 };

// Bits of the Wrap0..Wrap7 render states.
namespace WrapCoord {
inline constexpr uint32_t U = 1;
inline constexpr uint32_t V = 2;
inline constexpr uint32_t W = 4;
}  // namespace WrapCoord

enum class Blend : uint32_t {
  Zero = 1,
  One = 2,
  SrcColor = 3,
  InvSrcColor = 4,
  SrcAlpha = 5,
  InvSrcAlpha = 6,
  DestAlpha = 7,
  InvDestAlpha = 8,
  DestColor = 9,
  InvDestColor = 10,
  SrcAlphaSat = 11,
};
enum class BlendOp : uint32_t { Add = 1, Subtract = 2, RevSubtract = 3, Min = 4, Max = 5 };
enum class Cmp : uint32_t {
  Never = 1,
  Less = 2,
  Equal = 3,
  LessEqual = 4,
  Greater = 5,
  NotEqual = 6,
  GreaterEqual = 7,
  Always = 8
};
enum class Cull : uint32_t { None = 1, CW = 2, CCW = 3 };
enum class Fill : uint32_t { Point = 1, Wireframe = 2, Solid = 3 };
enum class Shade : uint32_t { Flat = 1, Gouraud = 2, Phong = 3 };
enum class StencilOp : uint32_t {
  Keep = 1,
  Zero = 2,
  Replace = 3,
  IncrSat = 4,
  DecrSat = 5,
  Invert = 6,
  Incr = 7,
  Decr = 8
};
enum class ZBufferType : uint32_t { False = 0, True = 1, UseW = 2 };
enum class MaterialSource : uint32_t { Material = 0, Color1 = 1, Color2 = 2 };
enum class FogMode : uint32_t { None = 0, Exp = 1, Exp2 = 2, Linear = 3 };

enum class TransformKind : uint32_t {
  View = 2,
  Projection = 3,
  Texture0 = 16,
  Texture1 = 17,
  Texture2 = 18,
  Texture3 = 19,
  Texture4 = 20,
  Texture5 = 21,
  Texture6 = 22,
  Texture7 = 23,
  World = 256,
};
constexpr TransformKind TextureTransformOf(uint32_t stage) { return TransformKind(16 + stage); }

enum class PrimitiveType : uint32_t {
  PointList = 1,
  LineList = 2,
  LineStrip = 3,
  TriangleList = 4,
  TriangleStrip = 5,
  TriangleFan = 6
};

enum class Format : uint32_t {
  Unknown = 0,
  R8G8B8 = 20,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  X1R5G5B5 = 24,
  A1R5G5B5 = 25,
  A4R4G4B4 = 26,
  A8 = 28,
  P8 = 41,
  L8 = 50,
  V8U8 = 60,
  D16 = 80,
  D15S1 = 73,
  D24S8 = 75,
  D24X8 = 77,
  D24X4S4 = 79,
  Index16 = 101,
  Index32 = 102,
  Dxt1 = 0x31545844,  // 'DXT1'
  Dxt2 = 0x32545844,
  Dxt3 = 0x33545844,
  Dxt4 = 0x34545844,
  Dxt5 = 0x35545844,
};
// Bytes per texel of the formats a texture can be created in; 0 for any other.
constexpr uint32_t BytesPerTexel(Format f) {
  switch (f) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
      return 4;
    case Format::A4R4G4B4:
    case Format::V8U8:
      return 2;
    default:
      return 0;
  }
}

enum class Pool : uint32_t { Default = 0, Managed = 1, SystemMem = 2, Scratch = 3 };
enum class ResourceType : uint32_t {
  Surface = 1,
  Volume = 2,
  Texture = 3,
  VolumeTexture = 4,
  CubeTexture = 5,
  VertexBuffer = 6,
  IndexBuffer = 7
};

namespace Usage {
inline constexpr uint32_t RenderTarget = 0x1;
inline constexpr uint32_t DepthStencil = 0x2;
inline constexpr uint32_t WriteOnly = 0x8;
inline constexpr uint32_t SoftwareProcessing = 0x10;
inline constexpr uint32_t DoNotClip = 0x20;
inline constexpr uint32_t Points = 0x40;
inline constexpr uint32_t Dynamic = 0x200;
}  // namespace Usage

namespace Lock {
inline constexpr uint32_t ReadOnly = 0x10;
inline constexpr uint32_t NoSysLock = 0x800;
inline constexpr uint32_t NoOverwrite = 0x1000;
inline constexpr uint32_t Discard = 0x2000;
inline constexpr uint32_t NoDirtyUpdate = 0x8000;
}  // namespace Lock

namespace ClearFlag {
inline constexpr uint32_t Target = 1;
inline constexpr uint32_t ZBuffer = 2;
inline constexpr uint32_t Stencil = 4;
}  // namespace ClearFlag

// Flexible vertex format bits. Components are stored in this order: position, normal,
// point size, diffuse, specular, texture coordinate sets.
namespace Fvf {
inline constexpr uint32_t PositionMask = 0x00E;
inline constexpr uint32_t Xyz = 0x002;
inline constexpr uint32_t XyzRhw = 0x004;
inline constexpr uint32_t Normal = 0x010;
inline constexpr uint32_t PSize = 0x020;
inline constexpr uint32_t Diffuse = 0x040;
inline constexpr uint32_t Specular = 0x080;
inline constexpr uint32_t TexCountMask = 0xF00;
inline constexpr uint32_t TexCountShift = 8;
inline constexpr uint32_t Tex0 = 0x000;
inline constexpr uint32_t Tex1 = 0x100;
inline constexpr uint32_t Tex2 = 0x200;
inline constexpr uint32_t Tex3 = 0x300;
inline constexpr uint32_t Tex4 = 0x400;
// Per-set size code in bits 16 + 2*set: 0 = two floats, 1 = three, 2 = four, 3 = one.
constexpr uint32_t TexCoordSize1(uint32_t set) { return 3u << (16 + set * 2); }
constexpr uint32_t TexCoordSize3(uint32_t set) { return 1u << (16 + set * 2); }
constexpr uint32_t TexCoordSize4(uint32_t set) { return 2u << (16 + set * 2); }
}  // namespace Fvf

enum class BackBufferType : uint32_t { Mono = 0 };
enum class LightType : uint32_t { Point = 1, Spot = 2, Directional = 3 };
enum class StateBlockType : uint32_t { All = 1, PixelState = 2, VertexState = 3 };

// A colour packed as ARGB in a 32-bit word (stored in memory as B, G, R, A).
using Color = uint32_t;
constexpr Color ColorArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}

// Float-valued states (MipMapLodBias, FogStart, PointSize...) carry the float's bit pattern.
constexpr uint32_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }
constexpr float BitsFloat(uint32_t u) { return std::bit_cast<float>(u); }

struct ColorValue {
  float r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const ColorValue&) const = default;
};

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  constexpr bool operator==(const Rect&) const = default;
};

struct Viewport {
  uint32_t x = 0, y = 0, width = 0, height = 0;
  float minZ = 0, maxZ = 1;
  constexpr bool operator==(const Viewport&) const = default;
};

// 104 bytes, as callers that clear the record expect.
struct Light {
  LightType type = LightType::Directional;
  ColorValue diffuse, specular, ambient;
  Vector3 position, direction;
  float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0, theta = 0, phi = 0;
  constexpr bool operator==(const Light&) const = default;
};
static_assert(sizeof(Light) == 104);

struct Material {
  ColorValue diffuse, ambient, specular, emissive;
  float power = 0;
  constexpr bool operator==(const Material&) const = default;
};

struct SurfaceDesc {
  Format format = Format::Unknown;
  ResourceType type = ResourceType::Surface;
  uint32_t usage = 0;
  Pool pool = Pool::Default;
  uint32_t size = 0;  // bytes
  uint32_t width = 0, height = 0;
};

struct LockedRect {
  int32_t pitch = 0;  // bytes from one row to the next; rows run top to bottom
  void* bits = nullptr;
};

struct VertexBufferDesc {
  Format format = Format::Unknown;
  ResourceType type = ResourceType::VertexBuffer;
  uint32_t usage = 0;
  Pool pool = Pool::Default;
  uint32_t size = 0;
  uint32_t fvf = 0;
};

struct IndexBufferDesc {
  Format format = Format::Index16;
  ResourceType type = ResourceType::IndexBuffer;
  uint32_t usage = 0;
  Pool pool = Pool::Default;
  uint32_t size = 0;
};

struct PresentParameters {
  uint32_t backBufferWidth = 0, backBufferHeight = 0;
  Format backBufferFormat = Format::A8R8G8B8;  // A8R8G8B8 or X8R8G8B8
  bool enableAutoDepthStencil = true;
  Format autoDepthStencilFormat = Format::D24S8;
  bool lockableBackBuffer = true;
};

// Primitives one draw may hold.
inline constexpr uint32_t kMaxPrimitiveCount = 0x00FFFFFF;

// What the device can do. The texture-op mask has bit n set when TextureOp n is supported.
struct Caps {
  uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
  uint32_t maxSimultaneousTextures = 0;
  uint32_t maxTextureBlendStages = 0;
  uint32_t maxUserClipPlanes = 0;
  uint32_t maxActiveLights = 0;
  uint32_t maxVertexIndex = 0;  // above 0xFFFF means 32-bit indices work
  uint32_t maxPrimitiveCount = 0;
  uint32_t stencilBits = 0;
  uint64_t textureOps = 0;
  bool texGenCameraSpaceNormal = false;
  bool tempArgument = false;
  bool mirrorAddress = false;
  bool wireframe = false;
  bool depthBias = false;

  constexpr bool SupportsTextureOp(TextureOp op) const { return (textureOps >> uint32_t(op)) & 1; }
};

// Vertex layout derived from a vertex format: byte offsets of each component (-1 when absent).
struct VertexLayout {
  uint32_t stride = 0;
  int32_t position = -1, rhw = -1, normal = -1, pointSize = -1, diffuse = -1, specular = -1;
  uint32_t texCoordCount = 0;
  int32_t texCoord[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  uint32_t texCoordSize[8] = {};  // floats per set
  bool pretransformed = false;
};
VertexLayout LayoutOfFvf(uint32_t fvf);

}  // namespace platform
