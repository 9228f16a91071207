// Compiling script functions from source text in a temporary folder, for the compiler's tests.
#pragma once

#include "base/sys.h"
#include <gtest/gtest.h>

#include <map>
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
        EXPECT_TRUE(SysChangeFolder(dir.path.c_str()));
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


// The id of the instruction whose game handler has this name, -1 for none.
inline int32_t InstructionId(const std::string &name)
{
    static const std::map<std::string, int32_t> ids = [] {
        std::map<std::string, int32_t> m;
        for (size_t i = 0; i < NUM_INSTRUCTIONS; i++)
            m.emplace(InstructionNames[i], (int32_t)i);
        return m;
    }();
    auto it = ids.find(name);
    return it == ids.end() ? -1 : it->second;
}

// Compiled function 0 of the list (of `count` functions) running in a game scheduler of its own;
// each Pass is one frame.
struct CompiledRun {
    FuncStruct fs{};

    explicit CompiledRun(FuncEntry *entries, uint16_t count = 1)
    {
        fs.HandlerTable = GameFuncs.data();
        fs.FunctionList = entries;
        fs.FunctionCount = count;
        CurrFuncStruct = &fs;
        Func_InitFuncStruct();
        Func_CallFunction(0);
    }
    ~CompiledRun()
    {
        CurrFuncStruct = &fs;
        Func_DestroyFuncStruct();
    }
    void Pass()
    {
        CurrFuncStruct = &fs;
        Process_Funcs();
    }
};

// Aliases of every operand class: registers rx (5), ry (6), game register gz (256 + 3); player
// words px (constant 2), pv (variable 1: 9 + 1); object values ox (4), oe (13 + 1).
inline void AddOperandAliases()
{
    NumPlayerConstants = 9;
    AddAlias("rx", 5, 1, 0);
    AddAlias("ry", 6, 1, 0);
    AddAlias("gz", 3, 2, 0);
    AddAlias("px", 2, 3, 0);
    AddAlias("pv", 1, 5, 0);
    AddAlias("ox", 4, 7, 0);
    AddAlias("oe", 1, 8, 0);
}
