// A game's own script keeps a save file: written, read back in a later open, and never outside the
// game folder.
#include "base/base.h"
#include "files/files.h"
#include "game/frame/frame.h"
#include "game/load/gameload.h"
#include "game/start/start.h"
#include "script/script.h"
#include "test_game.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace {

constexpr uint32_t G = NUM_RESERVED_REGISTERS;

TEST(ScriptFilesGame, AValueWrittenToTheSaveFileReadsBackEqualAndNothingLeavesTheGame)
{
    TempDir dir;
    // Register 3 holds element 2 of the game's big-endian 32-bit table (register 0 the index, then
    // what is read back); texts 3 and 4 name the save file inside the game and one beside it.
    const std::string game = Write_Test_Game(dir.path, "game",
                                             "#45: R0: 2\n"
                                             "#1286: Values: R0: R3\n"
                                             "#1445: 3: 1\n"
                                             "#1460: 2: R3: 1\n"
                                             "#1446: 1\n"
                                             "#1445: 3: 0\n"
                                             "#1451: 2: R0: 1\n"
                                             "#1446: 0\n"
                                             "#1445: 4: 1\n"
                                             "#1460: 2: R3: 1\n"
                                             "#1446: 1\n"
                                             "#1445: 3: 2\n"
                                             "#1448: 1: 0: 2\n"
                                             "#1460: 0: R3: 1\n");
    std::string def = ReadFileText(game + "/game.def");
    const std::string texts = "Texts: 3\n";
    ASSERT_NE(def.find(texts), std::string::npos);
    def.replace(def.find(texts), texts.size(), "Texts: 5\n");
    const std::string music = "\nMusic: NONE";
    def.replace(def.find(music), music.size(), "\nText: /save.bin\nText: ../save.bin" + music);
    dir.Write("game/game.def", def);
    dir.Write("game/tables.lst", "Names: Values\nFile: values.bin\nType: 3\n");
    dir.Write("game/values.bin", std::string("\0\0\0\1\0\0\0\2\x12\x34\x56\x78", 12));

    ASSERT_TRUE(Headless_Start(game.c_str()));
    for (int frame = 0; frame < 18; frame++)
        Run_Frame();
    ASSERT_EQ(Registers[REG_LEVEL_STATE], 1);
    EXPECT_EQ(Registers[G + 3], 305419896);
    EXPECT_EQ(Registers[G + 0], Registers[G + 3]);
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/save.bin"));
    // The refused open posted nothing; the write and the close after it say the file is not open.
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 4], "Attempted to write write file handle");
    EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 2], "Attempted to close write file handle");
    // The file is left open for update, its last byte appended in the stream's buffer: loading the
    // game again closes it, and the byte is on disk.
    EXPECT_EQ(WriteFileAccess, 2);
    EXPECT_EQ(ReadFileText(game + "/save.bin"), "\x12\x34\x56\x78");
    Read_Game_File();
    EXPECT_EQ(WriteFileAccess, 0);
    EXPECT_EQ(ReadFileText(game + "/save.bin"), "\x12\x34\x56\x78\x78");
}

} // namespace
