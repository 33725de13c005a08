// A GoogleTest fixture with a fresh engine and surface and one line type open, as its line
// screen opens it.
#pragma once

#include <gtest/gtest.h>

#include "support/fake_surface.h"

namespace quarven::test_support {

template <LineType kLineType>
class OpenLine : public ::testing::Test {
  protected:
    void SetUp() override { Open(engine, surface, kLineType); }
    Engine engine;
    FakeSurface surface;
};

}  // namespace quarven::test_support
