// A register file and an object record for the draw-mode tests, taken back when the test ends.
#pragma once

#include "objects/objects.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

struct DrawModeFixture : testing::Test {
    std::vector<int32_t> registers = std::vector<int32_t>(512);
    int32_t values[64] = {};

    DrawModeFixture()
    {
        Registers = registers.data();
        CurrObjValues = values;
        BitFlag = 32;
    }
    ~DrawModeFixture() override
    {
        Registers = nullptr;
        CurrObjValues = nullptr;
    }
};
