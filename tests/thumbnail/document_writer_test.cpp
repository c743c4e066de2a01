// The test writer itself keeps to the document layout, so the reader's tests read real documents.
#include <gtest/gtest.h>

#include "tests/thumbnail/document_writer_fixture.h"

namespace {

using namespace testdoc;

TEST(DocumentWriter, WritesHeadersWithLengthsFromEachChunksOwnStart) {
  const Bytes expected = {
      'K',  'e',  'l',  'p',  1,    0,    0,    0,    40, 0, 0, 0, 16, 0, 0, 0,  // root: total 40, body 16
      0x01, 0x00, 0x66, 0x66, 1,    0,    0,    0,    24, 0, 0, 0, 24, 0, 0, 0,  // thumbnail: total = body = 24
      1,    0,    1,    0,    0x10, 0x20, 0x30, 0x40,                            // 1 x 1, one pixel
  };
  EXPECT_EQ(Serialise(Root({ThumbnailChunk(1, 1, {0x10, 0x20, 0x30, 0x40})})), expected);
}

TEST(DocumentWriter, AThumbnailAsTheProgramStoresItHasBodyLength36884) {
  const Bytes bytes = Serialise(ThumbnailChunk(96, 96, PatternPixels(96, 96)));
  ASSERT_EQ(bytes.size(), 36884u);
  EXPECT_EQ(bytes[8] | bytes[9] << 8 | bytes[10] << 16, 36884);
  EXPECT_EQ(bytes[12] | bytes[13] << 8 | bytes[14] << 16, 36884);
}

}  // namespace
