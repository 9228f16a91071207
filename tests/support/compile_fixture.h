// Compiling script functions from source text in a temporary folder, for the compiler's tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "files/files.h"
#include "files/compiler/compiler.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "testsupport.h"

using Records = std::vector<std::vector<int32_t>>;

// A folder to compile in, with one function list of a few entries that the line tables go to.
struct Compiler {
    TempDir dir;
    FuncEntry entries[4]{};
    FuncMeta meta{};

    Compiler()
    {
        EXPECT_EQ(chdir(dir.path.c_str()), 0);
        meta.Total_Count = meta.Game_Count = 4;
        meta.Entries = entries;
        CurrFuncMeta = &meta;
        CompileFuncID = 0;
    }

    void Write(const std::string &name, const std::string &text) const { dir.Write(name, text); }

    // Compiles the source as function `id` of the list and returns its entry.
    FuncEntry &Compile(const std::string &source, uint16_t id = 0)
    {
        Write("func.txt", source);
        BFile f{};
        EXPECT_TRUE(bopen("func.txt", &f));
        CompileFuncID = id;
        ReadFuncEntry(&f, &entries[id].Instructions, &entries[id]);
        bclose(&f);
        return entries[id];
    }
};

// Compares the records word for word (as many words as each expected record has).
inline void ExpectRecords(const FuncEntry &entry, const Records &want)
{
    ASSERT_EQ(entry.Count, want.size());
    for (size_t i = 0; i < want.size(); i++)
        for (size_t w = 0; w < want[i].size(); w++)
            EXPECT_EQ(entry.Instructions[i][w], want[i][w]) << "record " << i << " word " << w;
}

