// The macOS front end's tests: its state and the stand-in's put back around each test, and an
// engine running a level in draw mode 0 with the front end's hooks installed.
#pragma once

#include "CocoaGL/CocoaGL.h"

#include "CommonIO/CommonIO.h"
#include "CommonIO/blitters/blitters.h"
#include "base/base.h"
#include "objects/objects.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

#include <gtest/gtest.h>

struct CocoaFixture : testing::Test {
    CocoaFixture() { CocoaGL::Reset_CocoaGL(); }
    ~CocoaFixture() override { CocoaGL::Reset_CocoaGL(); }
};

// A level running in draw mode 0, with the register defaults and a key table, on this front end's
// hooks (no window: a frame presents nothing).
struct CocoaEngine : CocoaFixture {
    void SetUp() override
    {
        InitRam();
        Num_Registers = 16;
        Resize_Registers();
        Total_Keys = KEY_PLANE_BYTES;
        key_table = static_cast<uint8_t *>(CheckedZalloc(Total_Keys, 1, "keys"));
        CocoaGL::Install_YARV_Hooks();
        Set_Draw_Mode(0);
        Init_Object_Pointers();
        GameFuncStruct.HandlerTable = GameFuncs.data();
        for (uint32_t bound = REG_LEFT_BOUND_P0; bound <= REG_BOTTOM_BOUND_P1; bound++)
            Registers[bound] = Registers[bound + 8];
        Registers[REG_LEVEL_STATE] = 1;
    }

    // A main view without a window, as awakeFromNib leaves it (320 x 240, the main identifier,
    // mainview); its frame timer runs in the stand-in's run loop. The caller releases it.
    static CocoaGL::BasicOpenGLView *Main_View()
    {
        CocoaGL::BasicOpenGLView *view =
            (new CocoaGL::BasicOpenGLView)->initWithFrame(NSMakeRect(0, 0, 320, 240));
        view->awakeFromNib();
        return view;
    }
};
