// Reading an object block from a file with a chosen reader (the fast one or the plain one), for
// the tests that compare the two.
#pragma once

#include <cstdint>
#include <string>

#include "files/pack.h"
#include "game_fixture.h"
#include "objects/objects.h"
#include "objects/spawn/objfile_io.h"
#include "script/script.h"

#include <gtest/gtest.h>

using Block_Reader = bool (*)(uint8_t, ObjectRecord **, int32_t *);

// What a reader said: its answer, the refusal it gave and where it left the file.
struct Block_Read {
    bool good = false;
    std::string refusal;
    long position = 0;
    bool operator==(const Block_Read &) const = default;
};

// Writes `bytes` to "forms.obj" in the game folder and reads them from their start into Object
// after its used part, with `read` in mode `state`.
inline Block_Read Read_Block_File(Block_Reader read, uint8_t state, const GameFolderFixture &fx,
                                  const std::string &bytes)
{
    fx.Write("forms.obj", bytes);
    EXPECT_EQ(packopen("forms.obj"), 1);
    Block_Read r;
    r.good = read(state, Object, &Registers[REG_OBJECTS_IN_USE]);
    r.refusal = objfile_io::Refusal();
    r.position = packtell();
    packclose();
    return r;
}
