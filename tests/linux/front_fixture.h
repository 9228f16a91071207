// The front end's state put back before and after each of its tests, with a register file and
// the draw modes' video restart counted instead of run.
#pragma once

#include "linux/front.h"

#include "CommonIO/blitters/blitters.h"
#include "drawmode_fixture.h"

struct FrontFixture : DrawModeFixture {
    static inline int restarts;

    FrontFixture()
    {
        Reset_Linux();
        restarts = 0;
        Video_Restart_Hook = [] { restarts++; };
    }
    ~FrontFixture() override
    {
        Video_Restart_Hook = nullptr;
        Reset_Linux();
    }
};
