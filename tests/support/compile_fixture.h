// Compiling script functions from source text in tests.
#pragma once

#include "files/files.h"
#include "script/script.h"
#include "testsupport.h"

#include <cstdint>
#include <string>
#include <vector>

using Records = std::vector<std::vector<int32_t>>;

// A folder to compile in (made the working folder), with one function list of a few entries that
// the line tables go to.
struct Compiler {
    TempDir dir;
    FuncEntry entries[4]{};
    FuncMeta meta{};

    Compiler();
    void Write(const std::string &name, const std::string &text) const { dir.Write(name, text); }
    // Compiles the source as function `id` of the list and returns its entry.
    FuncEntry &Compile(const std::string &source, uint16_t id = 0);
};

// Compares the records word for word (as many words as each expected record has).
void ExpectRecords(const FuncEntry &entry, const Records &want);
