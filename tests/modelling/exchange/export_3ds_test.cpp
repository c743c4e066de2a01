// 3DS export: the exact bytes of a small file, the axis change, names, and objects split to fit.
#include "modelling/exchange/export_3ds.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "tests/modelling/exchange/exchange_scenes.h"

namespace {

using exchange_test::ExchangeScene;

class Export3ds : public ExchangeScene {};

// Builds expected bytes in the file's order.
struct Bytes {
  // Expected file bytes are appended here in the order the exporter writes them, so a whole file
  // can be compared with one string equality.
  std::string out;
  // Writes little-endian: the low byte first, then the high byte.
  Bytes& U16(uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
    return *this;
  }
  // The low 16 bits go first, so a 32-bit value is also little-endian.
  Bytes& U32(uint32_t v) { return U16(static_cast<uint16_t>(v & 0xFFFF)).U16(static_cast<uint16_t>(v >> 16)); }
  // A float is written as its raw IEEE bit pattern, so the comparison is exact to the bit.
  Bytes& F32(float v) { return U32(std::bit_cast<uint32_t>(v)); }
  // Every chunk header is 6 bytes: a 2-byte id, then a 4-byte length that counts the header
  // itself.
  Bytes& Chunk(uint16_t id, uint32_t length) { return U16(id).U32(length); }
  // Names end in a zero byte. That is why "Quad0" takes 6 bytes inside its chunk.
  Bytes& Text(std::string_view text) {
    out.append(text).push_back('\0');
    return *this;
  }
};

// memcpy reads the 4 bytes at any offset without a misaligned load. It takes them in the host's
// byte order.
float F32At(const std::string& bytes, size_t at) {
  uint32_t bits = 0;
  std::memcpy(&bits, bytes.data() + at, 4);
  return std::bit_cast<float>(bits);
}

uint16_t U16At(const std::string& bytes, size_t at) {
  // Each char goes through uint8_t first, so a byte of 0x80 or above cannot sign-extend into the
  // high byte.
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// Each length is the sum of what it holds. The main chunk is 194 = 6 + 10 (version) + 178
// (editor). The editor is 178 = 6 + 10 + 10 + 152 (object). The object is 152 = 6 + 6 (name) +
// 140. The triangle object is 140 = 6 + 56 + 40 + 38.
TEST_F(Export3ds, TheUnitQuadIsWrittenByteForByte) {
  AddMesh(exchange_test::kUnitQuad, "Quad");
  Bytes expected;
  expected.Chunk(0x4D4D, 194).Chunk(0x0002, 10).U32(3);
  expected.Chunk(0x3D3D, 178).Chunk(0x3D3E, 10).U32(3).Chunk(0x0100, 10).F32(1);
  expected.Chunk(0x4000, 152).Text("Quad0").Chunk(0x4100, 140);
  expected.Chunk(0x4110, 56).U16(4);
  // Each point is written as (100x, 100z, 100y + 150). For example, the quad corner (1, 1, 0)
  // becomes (100, 0, 250).
  const float written[4][3] = {{0, 0, 150}, {100, 0, 150}, {100, 0, 250}, {0, 0, 250}};
  for (const auto& p : written) expected.F32(p[0]).F32(p[1]).F32(p[2]);
  expected.Chunk(0x4140, 40).U16(4);
  for (int k = 0; k < 4; ++k) expected.F32(0).F32(0);  // "vt 0 0" is read as (0, 1), written as (u, 1 - v)
  // The fan triangles (0,1,2) and (0,2,3) are written reversed, as (2,1,0) and (3,2,0), each
  // followed by a 16-bit zero. The nested 0x4150 chunk of 14 bytes follows: 6 + one 32-bit value
  // per face.
  expected.Chunk(0x4120, 38).U16(2).U16(2).U16(1).U16(0).U16(0).U16(3).U16(2).U16(0).U16(0);
  expected.Chunk(0x4150, 14).U32(1).U32(1);
  EXPECT_EQ(ExportScene3ds(scene).value(), expected.out);
}

TEST_F(Export3ds, APointBecomesScaledRaisedAndSwappedAndTheMirrorCopyIsReflected) {
  EditMesh& mesh = AddMesh("v 1 2 3\nv 0 0 0\nv 0 1 0\nf 1 2 3\n", "Tri");
  mesh.SetFlag1(true);
  const std::string bytes = ExportScene3ds(scene).value();
  // Main 6 + version 10 + editor 6 + mesh version 10 + scale 10, then the object chunk.
  size_t at = 42;
  // The mirror copy is a second object chunk, named with the next counter value. Only its x is
  // negated.
  for (const auto& [name, x] : {std::pair{"Tri0", 100.0f}, std::pair{"Tri1", -100.0f}}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(U16At(bytes, at), 0x4000);
    EXPECT_EQ(std::string(bytes.data() + at + 6), name);
    const size_t vertices = at + 6 + 5 + 6 + 6;  // object header, name, triangle object, vertex chunk
    EXPECT_EQ(U16At(bytes, vertices), 3);
    EXPECT_EQ(F32At(bytes, vertices + 2), x);
    EXPECT_EQ(F32At(bytes, vertices + 6), 300);
    EXPECT_EQ(F32At(bytes, vertices + 10), 350);
    // This reads only the low half of the 32-bit chunk length, which is enough for an object this
    // small.
    at += U16At(bytes, at + 2);
  }
}

// The counter runs across objects, so the second mesh is "Short1". The first name plus its
// counter, "ABCDEFGHIJKLMN0", is cut to its first ten characters.
TEST_F(Export3ds, NamesWithTheirCounterAreCutToTenCharacters) {
  AddMesh(exchange_test::kUnitQuad, "ABCDEFGHIJKLMN");
  AddMesh(exchange_test::kUnitQuad, "Short");
  const std::string bytes = ExportScene3ds(scene).value();
  // The explicit length keeps the zero byte in the pattern, so the search checks that the name
  // ends right there.
  EXPECT_NE(bytes.find(std::string("ABCDEFGHIJ\0", 11)), std::string::npos);
  EXPECT_EQ(bytes.find("ABCDEFGHIJK"), std::string::npos);
  EXPECT_NE(bytes.find(std::string("Short1\0", 7)), std::string::npos);
}

// Every object chunk of the file: its vertex and triangle counts.
std::vector<std::pair<int, int>> ObjectCounts(const std::string& bytes) {
  std::vector<std::pair<int, int>> counts;
  // This walks the top-level chunks after the fixed 42-byte head and treats each one as an object
  // chunk.
  for (size_t at = 42; at + 6 <= bytes.size();) {
    const uint32_t length = static_cast<uint8_t>(bytes[at + 2]) | static_cast<uint8_t>(bytes[at + 3]) << 8 |
                            static_cast<uint8_t>(bytes[at + 4]) << 16 | static_cast<uint32_t>(bytes[at + 5]) << 24;
    // It skips the object header, the zero-ended name and the triangle-object header, and lands on
    // the vertex chunk header.
    const size_t vertices = at + 6 + std::strlen(bytes.data() + at + 6) + 1 + 6;
    const int vertexCount = U16At(bytes, vertices + 6);
    const size_t coordinates = vertices + 6 + 2 + 12 * static_cast<size_t>(vertexCount);
    // It skips the vertex list of 12 bytes per vertex, then the texture chunk of 8 bytes per
    // vertex, to reach the face chunk. This assumes every vertex has a coordinate pair.
    const size_t faces = coordinates + 6 + 2 + 8 * static_cast<size_t>(vertexCount);
    counts.emplace_back(vertexCount, U16At(bytes, faces + 6));
    at += length;
  }
  return counts;
}

TEST_F(Export3ds, AnObjectBeyondSixteenBitCountsIsSplitIntoObjectsThatFit) {
  // A strip of 80000 triangles over 40002 vertices, and a fan of 70000 triangles whose every triangle
  // brings two new vertices.
  std::string strip, fan = "v 0 0 0\n";
  // Vertex 2k+1 is (k, 0, 0) and vertex 2k+2 is (k, 1, 0). The loop makes 80002 vertices in all,
  // beyond 65535.
  for (int k = 0; k < 40001; ++k) strip += "v " + std::to_string(k) + " 0 0\nv " + std::to_string(k) + " 1 0\n";
  // With k = 1, 3, …, 79999 this runs 40000 steps. Each step adds two triangles across one quad of
  // the strip.
  for (int k = 1; k + 3 <= 80002; k += 2)
    strip += "f " + std::to_string(k) + " " + std::to_string(k + 2) + " " + std::to_string(k + 1) + "\nf " +
             std::to_string(k + 1) + " " + std::to_string(k + 2) + " " + std::to_string(k + 3) + "\n";
  for (int k = 0; k < 70000; ++k) {
    fan += "v " + std::to_string(k) + " 1 0\nv " + std::to_string(k) + " 2 0\n";
    // The negative indices name the two vertices just added. The fan ends up with 140001 vertices,
    // which needs at least three objects of 65535 or fewer.
    fan += "f 1 -2 -1\n";
  }
  AddMesh(strip, "Strip");
  AddMesh(fan, "Fan");
  const std::vector<std::pair<int, int>> counts = ObjectCounts(ExportScene3ds(scene).value());
  int stripTriangles = 0, fanTriangles = 0;
  ASSERT_GE(counts.size(), 4u);
  for (size_t i = 0; i < counts.size(); ++i) {
    EXPECT_LE(counts[i].first, 65535);
    EXPECT_LE(counts[i].second, 65535);
    (i < 2 ? stripTriangles : fanTriangles) += counts[i].second;
  }
  EXPECT_EQ(stripTriangles, 80000);
  EXPECT_EQ(fanTriangles, 70000);
}

}  // namespace
