// A program before its device exists: the back buffer is never lent, so a saved document's thumbnail is black.
#pragma once

#include <functional>

#include "core/thumbnail_capture.h"

namespace test_support {

class NoBackBuffer : public BackBufferSource {
 public:
  bool ReadBackBuffer(const std::function<void(const BackBufferPixels&)>&) override { return false; }
};

}  // namespace test_support
