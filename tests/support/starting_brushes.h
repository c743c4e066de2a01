// The paint box's brush records as they stand when the program starts, for an object list made without one.
#pragma once

#include "core/brush_record.h"

namespace test_support {

class StartingBrushes : public BrushRecords {
 public:
  BrushRecord FamilyRecord(BrushFamily family) const override { return StartingBrush(family); }
};

}  // namespace test_support
