/*
 * Compiles script source, written to func.txt in a temporary folder, into one entry of a
 * four-entry function list that is made the current metadata; the compiled records are then
 * checked word by word.
 */
#include "compile_fixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

Compiler::Compiler()
{
    EXPECT_EQ(chdir(dir.path.c_str()), 0);
    meta.Total_Count = meta.Game_Count = 4;
    meta.Entries = entries;
    CurrFuncMeta = &meta;
    CompileFuncID = 0;
}

FuncEntry &Compiler::Compile(const std::string &source, uint16_t id)
{
    Write("func.txt", source);
    BFile f{};
    EXPECT_TRUE(bopen("func.txt", &f));
    CompileFuncID = id;
    ReadFuncEntry(&f, &entries[id].Instructions, &entries[id]);
    bclose(&f);
    return entries[id];
}

void ExpectRecords(const FuncEntry &entry, const Records &want)
{
    // The record count must match exactly, but words past each expected record's length go
    // unchecked.
    ASSERT_EQ(entry.Count, want.size());
    for (size_t i = 0; i < want.size(); i++)
        for (size_t w = 0; w < want[i].size(); w++)
            EXPECT_EQ(entry.Instructions[i][w], want[i][w]) << "record " << i << " word " << w;
}
