// The null backend: keeps everything in memory and records each call and draw.
#include "platform/gfx/null/recording_device.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

uint32_t IndexAt(const void* indices, Format format, size_t i) {
  // Any format other than Index32 is read as 16-bit. memcpy reads the index without relying on
  // alignment.
  if (format == Format::Index32) {
    uint32_t v;
    std::memcpy(&v, static_cast<const uint8_t*>(indices) + i * 4, 4);
    return v;
  }
  uint16_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(indices) + i * 2, 2);
  return v;
}

// Copies `count` vertices from `source`; the last one may be shorter than the stride.
std::vector<uint8_t> CopyVertices(const uint8_t* source, size_t available, uint32_t count, uint32_t stride) {
  // The output is zero-filled to count * stride bytes, and at most `available` bytes are copied. A
  // short source therefore leaves zeros at the tail. For example, count 3, stride 12 and available
  // 30 copy 30 bytes and leave 6 zero bytes.
  std::vector<uint8_t> out(size_t(count) * stride, 0);
  std::memcpy(out.data(), source, std::min(out.size(), available));
  return out;
}

template <class T>
Status Adopt(T* made, Status status, T** out) {
  // On failure the freshly created object is released, so the caller never receives a resource
  // whose storage could not be allocated.
  if (Failed(status)) {
    made->Release();
    return status;
  }
  *out = made;
  return Status::Ok;
}

}  // namespace

RefPtr<RecordingDevice> CreateRecordingDevice(const PresentParameters& params) {
  auto device = RefPtr<RecordingDevice>::Adopt(new RecordingDevice(params));
  // Returns an empty pointer when the back buffer cannot be made. CreateNullDevice relies on this.
  if (Failed(device->MakeBackBuffer())) return {};
  return device;
}

Result<RefPtr<Device>> CreateNullDevice(const PresentParameters& params) {
  RefPtr<RecordingDevice> device = CreateRecordingDevice(params);
  if (!device) return ::Status::Error("the back buffer size or format is not usable");
  // With recording off, Note and ExecuteDraw return at once and Clear keeps no record. Only the
  // state and the back buffer pixels change.
  device->SetRecording(false);
  return RefPtr<Device>::Share(device.get());
}

RecordingDevice::~RecordingDevice() = default;

Status RecordingDevice::MakeBackBuffer() {
  auto surface = RefPtr<MemorySurface>::Adopt(new MemorySurface);
  const Status s = surface->Allocate(params().backBufferWidth, params().backBufferHeight, params().backBufferFormat);
  // backBuffer_ is set only on success. A failure reaches CreateRecordingDevice, which then
  // returns null.
  if (Succeeded(s)) backBuffer_ = surface;
  return s;
}

size_t RecordingDevice::CallCount(std::string_view name) const {
  return size_t(std::count_if(calls_.begin(), calls_.end(), [name](const std::string& call) {
    // Matches only a call that starts with the name directly followed by '('. For example, "Draw"
    // does not count "DrawPrimitive(4,2)".
    return call.size() > name.size() && call.compare(0, name.size(), name) == 0 && call[name.size()] == '(';
  }));
}

void RecordingDevice::ClearRecord() {
  calls_.clear();
  draws_.clear();
  clears_.clear();
}

void RecordingDevice::Note(const char* name, std::initializer_list<uint32_t> args) {
  if (!recording_) return;
  // Builds "Name(a,b,c)" in decimal. For example, Note("Clear", {1, 2}) records "Clear(1,2)", and
  // empty arguments give "Present()".
  std::string line = name;
  line += '(';
  bool first = true;
  for (uint32_t a : args) {
    if (!first) line += ',';
    line += std::to_string(a);
    first = false;
  }
  line += ')';
  calls_.push_back(std::move(line));
}

Status RecordingDevice::Reset(const PresentParameters& p) {
  // Noted before anything is checked, so a failed Reset still shows in the call list.
  Note("Reset", {p.backBufferWidth, p.backBufferHeight, uint32_t(p.backBufferFormat)});
  auto surface = RefPtr<MemorySurface>::Adopt(new MemorySurface);
  const Status s = surface->Allocate(p.backBufferWidth, p.backBufferHeight, p.backBufferFormat);
  // On failure the previous back buffer and state are kept unchanged.
  if (Failed(s)) return s;
  backBuffer_ = surface;
  // The state is reset only once the new back buffer is in place.
  ResetState(p);
  return Status::Ok;
}

Status RecordingDevice::Present() {
  Note("Present", {});
  return Status::Ok;
}

Status RecordingDevice::Clear(uint32_t count, const Rect* rects, uint32_t flags, Color color, float z,
                              uint32_t stencil) {
  // z is recorded as its bit pattern, so every noted argument stays an integer.
  Note("Clear", {count, flags, color, FloatBits(z), stencil});
  // Rejects a clear that names no target, depth or stencil. It also rejects a nonzero count with
  // no rectangles; count 0 with null rects is accepted.
  if ((flags & (ClearFlag::Target | ClearFlag::ZBuffer | ClearFlag::Stencil)) == 0 || (count > 0 && !rects))
    return Status::InvalidCall;
  // ClearRects builds the rectangles once; they are used both for filling and for the record.
  RecordedClear record{ClearRects(count, rects), flags, color, z, stencil};
  // Only a target clear touches pixels. This device holds only a colour back buffer, so depth and
  // stencil clears are recorded and nothing more.
  if (flags & ClearFlag::Target)
    for (const Rect& r : record.rects) backBuffer_->Fill(r, color);
  if (recording_) clears_.push_back(std::move(record));
  return Status::Ok;
}

Status RecordingDevice::GetBackBuffer(uint32_t index, BackBufferType type, Surface** surface) {
  Note("GetBackBuffer", {index, uint32_t(type)});
  if (!surface || index != 0 || type != BackBufferType::Mono) return Status::InvalidCall;
  // The caller receives its own reference and must release it.
  backBuffer_->AddRef();
  *surface = backBuffer_.get();
  return Status::Ok;
}

Status RecordingDevice::GetDeviceCaps(Caps* caps) {
  if (!caps) return Status::InvalidCall;
  *caps = FixedFunctionCaps();
  return Status::Ok;
}

Status RecordingDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                                      Pool pool, Texture** out) {
  Note("CreateTexture", {width, height, levels, usage, uint32_t(format), uint32_t(pool)});
  uint32_t levelCount = 0;
  if (!out) return Status::InvalidCall;
  // Validation runs before anything is allocated, and it fills in levelCount, giving the full
  // chain when levels is 0.
  if (const Status s = MemoryTexture::Validate(width, height, levels, format, &levelCount); Failed(s)) return s;
  auto* texture = new MemoryTexture;
  return Adopt<Texture>(texture, texture->Allocate(width, height, levelCount, usage, format, pool), out);
}

Status RecordingDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                           VertexBuffer** out) {
  Note("CreateVertexBuffer", {length, usage, fvf, uint32_t(pool)});
  if (!out) return Status::InvalidCall;
  auto* buffer = new MemoryVertexBuffer;
  return Adopt<VertexBuffer>(buffer, buffer->Allocate(length, usage, fvf, pool), out);
}

Status RecordingDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                          IndexBuffer** out) {
  Note("CreateIndexBuffer", {length, usage, uint32_t(format), uint32_t(pool)});
  if (!out) return Status::InvalidCall;
  auto* buffer = new MemoryIndexBuffer;
  return Adopt<IndexBuffer>(buffer, buffer->Allocate(length, usage, format, pool), out);
}

// A resource counts as owned by its dynamic type alone. So any in-memory resource passes, not only
// those this device made.
bool RecordingDevice::Owns(Texture& t) const { return dynamic_cast<MemoryTexture*>(&t) != nullptr; }
bool RecordingDevice::Owns(VertexBuffer& b) const { return dynamic_cast<MemoryVertexBuffer*>(&b) != nullptr; }
bool RecordingDevice::Owns(IndexBuffer& b) const { return dynamic_cast<MemoryIndexBuffer*>(&b) != nullptr; }

Status RecordingDevice::ExecuteDraw(const DrawCall& d) {
  if (!recording_) return Status::Ok;
  RecordedDraw r;
  r.call = d.name;
  r.type = d.type;
  r.primitiveCount = d.primitiveCount;
  r.startVertex = d.startVertex;
  r.minIndex = d.minIndex;
  r.numVertices = d.numVertices;
  r.startIndex = d.startIndex;
  // A full copy of the state at draw time, so later state changes do not alter the record.
  r.state = state();
  r.stride = d.stride;
  const uint8_t* indexSource = static_cast<const uint8_t*>(d.userIndices);
  // Without user indices, indices come from the bound index buffer, startIndex entries in. For
  // example, startIndex 6 with Index16 starts 12 bytes in.
  if (d.indexed && !indexSource) {
    const auto& bytes = static_cast<const MemoryIndexBuffer*>(state().indices)->store().bytes();
    indexSource = bytes.data() + size_t(d.startIndex) * (d.indexFormat == Format::Index32 ? 4 : 2);
  }
  if (d.indexed)
    for (uint32_t i = 0; i < d.vertexCount; ++i) r.indices.push_back(IndexAt(indexSource, d.indexFormat, i));

  // Indexed draws copy from the base vertex, so index n selects vertex n of the copy directly.
  // Plain draws copy from startVertex.
  const uint32_t first = d.indexed ? d.baseVertex : d.startVertex;
  // For indexed draws the copy ends at the highest vertex the call declares. For example, minIndex
  // 4 and numVertices 10 copy 14 vertices.
  const uint32_t count = d.indexed ? d.minIndex + d.numVertices : d.vertexCount;
  if (d.userVertices) {
    r.vertices = CopyVertices(d.userVertices + size_t(first) * d.stride, size_t(count) * d.stride, count, d.stride);
  } else {
    const auto& bytes = static_cast<const MemoryVertexBuffer*>(state().streamSource)->store().bytes();
    // The offset is clamped to the buffer size. A start past the end then copies nothing and
    // leaves the record all zeros.
    const size_t offset = std::min(bytes.size(), size_t(first) * d.stride);
    r.vertices = CopyVertices(bytes.data() + offset, bytes.size() - offset, count, d.stride);
  }
  draws_.push_back(std::move(r));
  return Status::Ok;
}

}  // namespace platform
