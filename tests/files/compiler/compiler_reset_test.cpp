/*
 * Checks that Reset_Compiler clears what a half-compiled function leaves behind. PreReadFunction
 * fills the label and local-alias tables and InitIf opens an If block; after the reset every table
 * pointer is null, every count is zero, the local register reserve is back at FIRST_LOCAL_REGISTER
 * and a new compile yields only its own records.
 */
#include "compile_fixture.h"
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(CompilerReset, DropsTheTablesAndOpenBlocksOfAFunctionLeftHalfCompiled)
{
    Compiler c;
    c.Write("func.txt", "@top\n.Alias speed R 5\n#45: r1: 1\n# End\n");
    BFile f{};
    ASSERT_TRUE(bopen("func.txt", &f));
    EXPECT_EQ(PreReadFunction(&f), 1);
    bclose(&f);
    ASSERT_EQ(NumFuncLabels, 1u);
    ASSERT_EQ(NumLocalAliases, 1u);
    int32_t *slot = nullptr;
    // InitIf leaves an allocation in the slot ThisFuncPtr points at, so the slot is a local whose
    // block the test frees itself before the reset.
    ThisFuncPtr = &slot;
    InitIf(640);
    ASSERT_EQ(Num_Ifs, 1);
    free(slot);

    Reset_Compiler();
    EXPECT_EQ(NumFuncLabels, 0u);
    EXPECT_EQ(FuncLabels, nullptr);
    EXPECT_EQ(FuncLabelsNames, nullptr);
    EXPECT_EQ(NumLocalAliases, 0u);
    EXPECT_EQ(LocalAliasName, nullptr);
    EXPECT_EQ(LocalAliasValue, nullptr);
    EXPECT_EQ(LocalRegisterReserve, FIRST_LOCAL_REGISTER);
    EXPECT_EQ(Num_Ifs, 0);
    EXPECT_EQ(ThisFuncPtr, nullptr);
    EXPECT_EQ(CurrFuncMeta, nullptr);

    // A whole function compiles as in a fresh process: no If is left open from before.
    CurrFuncMeta = &c.meta;
    ExpectRecords(c.Compile("#45: r1: 1\n# End\n"), {{45, 1, 1}, {346}});
}

} // namespace
