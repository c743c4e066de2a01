// DirectX X export. One walk over the mesh names the members; a binary and a text writer spell them.
// Binary tokens are little-endian words; numbers travel in integer and float lists, adjacent members of one
// kind sharing a list.
#include "modelling/exchange/x_writer.h"

#include <charconv>
#include <memory>
#include <span>
#include <vector>

#include "modelling/exchange/byte_sink.h"

namespace {

// The members of the X templates the walk uses.
class XSpeller {
 public:
  virtual ~XSpeller() = default;
  virtual void Begin(std::string_view templateName) = 0;
  virtual void End() = 0;
  virtual void Dword(uint32_t value) = 0;
  // An array of DWORD.
  virtual void Dwords(std::span<const uint32_t> values) = 0;
  // An array of structures of `width` floats (Vector, Coords2d).
  virtual void FloatRecords(std::span<const float> values, size_t width) = 0;
  // An array of MeshFace: each face's corner count, then its corners.
  virtual void Faces(std::span<const std::array<uint32_t, 3>> faces) = 0;
  // One structure of floats (ColorRGBA, ColorRGB) or a single float (count 1).
  virtual void FloatRecord(std::span<const float> values) = 0;
  virtual void String(std::string_view text) = 0;
  virtual std::string Finish() = 0;
};

namespace token {
// A name or string token is followed by a 32-bit byte length and its bytes. A list token is
// followed by a 32-bit count and that many 4-byte values.
constexpr uint16_t kName = 1;
constexpr uint16_t kString = 2;
constexpr uint16_t kIntegerList = 6;
constexpr uint16_t kFloatList = 7;
constexpr uint16_t kOpenBrace = 10;
constexpr uint16_t kCloseBrace = 11;
constexpr uint16_t kSemicolon = 20;
}  // namespace token

// At most one of integers_ and floats_ holds anything at a time: Integers() flushes pending
// floats, and FloatRecord flushes pending integers. Every structural token flushes first, so
// numbers come out in the order they were given.
class BinarySpeller : public XSpeller {
 public:
  // The header is written once, before any token.
  BinarySpeller() { sink_.Text("xof 0303bin 0032"); }
  void Begin(std::string_view templateName) override {
    Flush();
    sink_.U16(token::kName);
    // The length counts the name's bytes only, with no terminator.
    sink_.U32(static_cast<uint32_t>(templateName.size()));
    sink_.Text(templateName);
    sink_.U16(token::kOpenBrace);
  }
  void End() override {
    Flush();
    sink_.U16(token::kCloseBrace);
  }
  void Dword(uint32_t value) override { Integers().push_back(value); }
  void Dwords(std::span<const uint32_t> values) override {
    // Integers() runs before integers_.end() is taken, because C++17 sequences the object
    // expression before the arguments. So the insert position is read after any flush.
    Integers().insert(integers_.end(), values.begin(), values.end());
  }
  // Binary lists carry no record boundaries, so the width is not needed. Records of any width are
  // just more floats in the current list.
  void FloatRecords(std::span<const float> values, size_t) override { FloatRecord(values); }
  void Faces(std::span<const std::array<uint32_t, 3>> faces) override {
    std::vector<uint32_t>& list = Integers();
    // Each face becomes four integers. For example, face {4, 5, 6} adds 3, 4, 5, 6.
    for (const std::array<uint32_t, 3>& f : faces) list.insert(list.end(), {3u, f[0], f[1], f[2]});
  }
  void FloatRecord(std::span<const float> values) override {
    // For example, Dword(vertexCount) followed by FloatRecords(positions, 3) gives an integer list
    // of 1 value, then a float list of 3 × vertexCount values.
    if (!integers_.empty()) Flush();
    floats_.insert(floats_.end(), values.begin(), values.end());
  }
  void String(std::string_view text) override {
    Flush();
    sink_.U16(token::kString);
    sink_.U32(static_cast<uint32_t>(text.size()));
    sink_.Text(text);
    sink_.U16(token::kSemicolon);
  }
  std::string Finish() override {
    Flush();
    return sink_.Take();
  }

 private:
  std::vector<uint32_t>& Integers() {
    if (!floats_.empty()) Flush();
    return integers_;
  }
  void Flush() {
    if (!integers_.empty()) {
      sink_.U16(token::kIntegerList);
      sink_.U32(static_cast<uint32_t>(integers_.size()));
      for (uint32_t value : integers_) sink_.U32(value);
    }
    if (!floats_.empty()) {
      sink_.U16(token::kFloatList);
      sink_.U32(static_cast<uint32_t>(floats_.size()));
      // Each float is written as 32 bits.
      for (float value : floats_) sink_.F32(value);
    }
    integers_.clear();
    floats_.clear();
  }

  ByteSink sink_;
  std::vector<uint32_t> integers_;
  std::vector<float> floats_;
};

// Members end with ";", array elements are separated by "," and an array ends with ";".
class TextSpeller : public XSpeller {
 public:
  TextSpeller() { out_ = "xof 0303txt 0032\n"; }
  void Begin(std::string_view templateName) override {
    Indent();
    out_.append(templateName).append(" {\n");
    // Each level of depth_ indents by two spaces.
    ++depth_;
  }
  void End() override {
    --depth_;
    Indent();
    out_ += "}\n";
  }
  void Dword(uint32_t value) override {
    Indent();
    out_.append(std::to_string(value)).append(";\n");
  }
  void Dwords(std::span<const uint32_t> values) override {
    for (size_t i = 0; i < values.size(); ++i) {
      Indent();
      // For example, values {1, 2, 3} give "1,", "2," and "3;" on three lines.
      out_.append(std::to_string(values[i])).append(i + 1 < values.size() ? ",\n" : ";\n");
    }
  }
  void FloatRecords(std::span<const float> values, size_t width) override {
    // `values.size()` is expected to be a multiple of `width`. The vector (1, 2, 3) prints
    // "1;2;3;" followed by "," or, for the last record, ";".
    for (size_t i = 0; i < values.size(); i += width) {
      Indent();
      for (size_t k = 0; k < width; ++k) AppendFloat(values[i + k]);
      out_ += i + width < values.size() ? ",\n" : ";\n";
    }
  }
  void Faces(std::span<const std::array<uint32_t, 3>> faces) override {
    for (size_t i = 0; i < faces.size(); ++i) {
      const std::array<uint32_t, 3>& f = faces[i];
      Indent();
      // Face {0, 1, 2} gives "3;0,1,2;," and, as the last face, "3;0,1,2;;".
      out_.append("3;")
          .append(std::to_string(f[0]))
          .append(",")
          .append(std::to_string(f[1]))
          .append(",")
          .append(std::to_string(f[2]))
          .append(i + 1 < faces.size() ? ";,\n" : ";;\n");
    }
  }
  void FloatRecord(std::span<const float> values) override {
    Indent();
    for (float value : values) AppendFloat(value);
    // A structure of several floats gets an extra ";" to close it: a colour prints "1;0;0;1;;". A
    // single float such as the power prints only "0.5;".
    if (values.size() > 1) out_ += ';';
    out_ += '\n';
  }
  void String(std::string_view text) override {
    Indent();
    out_.append("\"").append(text).append("\";\n");
  }
  // out_ is moved out, so nothing may be spelled after Finish.
  std::string Finish() override { return std::move(out_); }

 private:
  void Indent() { out_.append(2 * depth_, ' '); }
  void AppendFloat(float value) {
    char buffer[32];
    // Without a precision, std::to_chars writes the shortest text that reads back as the same
    // float. 32 chars hold any float this way.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, written.ptr).push_back(';');
  }

  std::string out_;
  size_t depth_ = 0;
};

// Vertices are split into three flat float arrays. The other three templates are opened inside
// "Mesh", so its End comes last.
void SpellMesh(const XMesh& mesh, XSpeller& x) {
  std::vector<float> positions, normals, coordinates;
  for (const MeshVertex& v : mesh.vertices) {
    positions.insert(positions.end(), {v.position.x, v.position.y, v.position.z});
    normals.insert(normals.end(), {v.normal.x, v.normal.y, v.normal.z});
    coordinates.insert(coordinates.end(), {v.u, v.v});
  }
  const auto vertexCount = static_cast<uint32_t>(mesh.vertices.size());
  const auto faceCount = static_cast<uint32_t>(mesh.faces.size());
  x.Begin("Mesh");
  x.Dword(vertexCount);
  x.FloatRecords(positions, 3);
  x.Dword(faceCount);
  x.Faces(mesh.faces);
  x.Begin("MeshNormals");
  x.Dword(vertexCount);
  x.FloatRecords(normals, 3);
  x.Dword(faceCount);
  // There is one normal per vertex, so the normal faces are the mesh faces with the same indices.
  x.Faces(mesh.faces);
  x.End();
  x.Begin("MeshTextureCoords");
  x.Dword(vertexCount);
  x.FloatRecords(coordinates, 2);
  x.End();
  x.Begin("MeshMaterialList");
  x.Dword(static_cast<uint32_t>(mesh.materials.size()));
  x.Dword(faceCount);
  // The attribute list is written as it stands, one material number per face.
  x.Dwords(mesh.attributes);
  for (const XMaterial& m : mesh.materials) {
    x.Begin("Material");
    x.FloatRecord(std::array{m.diffuse.c0, m.diffuse.c1, m.diffuse.c2, m.diffuse.c3});
    x.FloatRecord(std::array{m.power});
    // The specular colour's fourth component is left out.
    x.FloatRecord(std::array{m.specular.c0, m.specular.c1, m.specular.c2});
    x.FloatRecord(std::array{m.emissive.c0, m.emissive.c1, m.emissive.c2});
    if (!m.textureFile.empty()) {
      x.Begin("TextureFilename");
      x.String(m.textureFile);
      x.End();
    }
    x.End();
  }
  // The first End closes "MeshMaterialList", and the second closes "Mesh".
  x.End();
  x.End();
}

}  // namespace

std::string WriteXFile(const XMesh& mesh, XFormat format) {
  std::unique_ptr<XSpeller> speller;
  // Any format other than Binary gives text.
  if (format == XFormat::Binary)
    speller = std::make_unique<BinarySpeller>();
  else
    speller = std::make_unique<TextSpeller>();
  SpellMesh(mesh, *speller);
  return speller->Finish();
}
