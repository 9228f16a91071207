// Game control instructions run from compiled scripts.
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "compile_fixture.h"
#include "script_fixture.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t R = 256; // game register 0

TEST(GameControl, TheScreenModeRequestEndsTheScriptsTurn)
{
    struct Case {
        const char *source;
        int32_t mode;
    };
    const Case cases[] = {
        {"#1258: 5\n#45: R1: 7\n", 5},
        {"#45: R2: 26\n#1258: r258\n#45: R1: 7\n", 26},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        Compiler compiler;
        ScriptWorld world;
        compiler.Compile(c.source, 0);
        GameFuncStruct.HandlerTable = GameFuncs.data();
        GameFuncStruct.FunctionList = compiler.entries;
        GameFuncStruct.FunctionCount = 1;
        CurrFuncStruct = &GameFuncStruct;
        NewMode = 0;
        Func_CallFunction(0);
        Process_Funcs();
        EXPECT_EQ(NewMode, c.mode);
        EXPECT_EQ(Registers[R + 1], 0);   // the next instruction waits for the next frame
        Process_Funcs();
        EXPECT_EQ(Registers[R + 1], 7);
        EXPECT_EQ(NewMode, c.mode);
        GameFuncStruct = FuncStruct{};
    }
}

} // namespace
