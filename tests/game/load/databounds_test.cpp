// Loaders keep what they allocate in proportion to the bytes they read: inputs of a few KB built to
// cost hundreds of MB (a row or frame count with nothing behind it, one large file named again and
// again) are refused with a message naming the file and the field, or load within the bound stated
// beside them. The measure is the checked allocator's count of the bytes it handed out while the
// load ran, which no peak of the load can pass.
#include "CommonIO/CommonIO.h"
#include "base/base.h"
#include "brask/brask.h"
#include "charload_fixture.h"
#include "databytes.h"
#include "files/files.h"
#include "game/load/gameload.h"
#include "game_copy.h"
#include "script/script.h"
#include "soundart.h"
#include "sound/sound.h"
#include "sound/xm.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr uint64_t MiB = 1024 * 1024;

// A tracker module: loaded, then let go of.
void Load_Module(const char *path)
{
    XMSong song;
    Load_XM(path, &song);
    std::vector<void *> blocks;
    Kill_XM(&song, blocks);
    for (void *b : blocks)
        free(b);
}

// A packed sprite body of `count` frames read into frames of its own, then let go of.
void Load_Body(const char *path, uint16_t count)
{
    std::vector<SpriteFrame> frames(count);
    ASSERT_EQ(packopen(path), 1);
    Load_Spr_Data(frames.data(), count, path);
    packclose();
    for (SpriteFrame &f : frames)
        Sprite_Delete(&f);
}

// A body of `count` frames of width x height pixels under a colour count of 0: 31 bytes a frame.
std::string Colourless_Body(uint32_t count, uint16_t width, uint16_t height)
{
    DataBytes d;
    d.b(0);
    for (uint32_t i = 0; i < count; i++)
        d.w(width).w(height).fill(4 * 2 + 4 * 4 + 3, 0);
    return d.s;
}

// An 8-bit run-length TGA of width x height pixels of colour 1: runs of 128, two bytes each.
std::string Run_Length_Tga(uint16_t width, uint16_t height)
{
    DataBytes d;
    d.b(0).b(1).b(9).lw(0).lw(256).b(24).lw(0).lw(0).lw(width).lw(height).b(8).b(0x20);
    d.fill(256 * 3, 0x40);
    for (uint64_t left = uint64_t(width) * height; left; left -= std::min<uint64_t>(left, 128))
        d.b(0x80 | uint8_t(std::min<uint64_t>(left, 128) - 1)).b(1);
    return d.s;
}

// A single-file character of `frames` inline frames, each the whole of "big.tga" (one value a
// line: picture, rectangle, offsets, bound, the three counts).
std::string Whole_Picture_Frames(int frames)
{
    std::string text = "V: " + std::to_string(frames) + "\n";
    for (int i = 0; i < frames; i++) {
        for (const char *v : {"big.tga", "0", "0", "4096", "4096"})
            text += std::string("V: ") + v + "\n";
        for (int k = 0; k < 4 + 4 + 3; k++)
            text += "V: 0\n";
    }
    return text;
}

struct BoundedLoad {
    const char *what;
    std::function<void(const GameFolderFixture &)> write; // the files the load reads
    std::function<void()> load;
    uint64_t bound;      // bytes the load may ask of the checked allocator
    std::string refusal; // the fatal report's message; empty: the load succeeds
};

const BoundedLoad Amplifying_Inputs[] = {
    // 1,000 patterns of packed size 0 and 1,000 of packed size 1, each declaring 65,535 rows:
    // the rows the data fills have a table, the empty patterns share one block (18 KB of file).
    {"tracker patterns declaring 65,535 rows",
     [](const GameFolderFixture &fx) {
         XMModuleText m;
         m.channels = 32;
         m.orders = {0};
         XMPatternText empty, one;
         empty.rows = one.rows = 65535;
         empty.raw = one.raw = true;
         one.packed = "\x80";
         for (int i = 0; i < 1000; i++) {
             m.patterns.push_back(empty);
             m.patterns.push_back(one);
         }
         fx.Write("song.xm", XM_File_Bytes(m));
     },
     [] { Load_Module("song.xm"); }, 1 * MiB, ""},
    // 65,535 instruments declared over one of header size 0 and no samples: it is read once.
    {"tracker instruments of header size 0",
     [](const GameFolderFixture &fx) {
         XMModuleText m;
         m.orders = {0};
         m.patterns.resize(1);
         XMInstrumentText in;
         in.header_size = 0;
         m.instruments = {in};
         m.instruments_declared = 65535;
         fx.Write("song.xm", XM_File_Bytes(m));
     },
     [] { Load_Module("song.xm"); }, 1 * MiB, ""},
    // 40 frames of 4096 x 4096 with no colours (1,241 bytes): their pixels are one shared
    // block, made once for the process (before the count here), their rows their own.
    {"packed sprites without colours",
     [](const GameFolderFixture &fx) { fx.Write("c0.spr", Colourless_Body(40, 4096, 4096)); },
     [] { Load_Body("c0.spr", 40); }, 1 * MiB, ""},
    // At the format's limits the rows of such frames stop at what the largest frame's pixels
    // take.
    {"packed sprites without colours at the format's limits",
     [](const GameFolderFixture &fx) { fx.Write("c0.spr", Colourless_Body(65535, 4096, 4096)); },
     [] { Load_Body("c0.spr", 65535); }, uint64_t(IMAGE_MAX_PIXELS) + 1 * MiB,
     "Sprite file \"c0.spr\": frame 1024 is 4096 x 4096 pixels of no colours, more than 4194304 rows of such "
     "frames"},
    // 40 inline frames each the whole of one run-length picture (262 KB): the picture and one
    // picture's worth of frames.
    {"character frames cut from one large picture",
     [](const GameFolderFixture &fx) {
         fx.Write("big.tga", Run_Length_Tga(4096, 4096));
         fx.Write("char.def", Whole_Picture_Frames(40));
     },
     [] { Read_Player_File("char.def", 0); }, 2 * uint64_t(IMAGE_MAX_PIXELS) + 1 * MiB,
     "Sprite Frame 1 - 4096 x 4096 pixels: the frames of \"char.def\" would hold more than 16777216 pixels"},
    // 2,000 list entries naming one table of 253 KB: loaded once.
    {"user tables naming one file",
     [](const GameFolderFixture &fx) {
         fx.Write("table.bin", std::string(253 * 1024, '\x7F'));
         std::string list = "Count: 2000\n";
         for (int i = 0; i < 2000; i++)
             list += i % 2 ? "Path: table.bin\nType: 0\n" : "Path: ./table.bin\nType: 5\n";
         fx.Write("tables.def", list);
     },
     [] { Read_UserTable_File("tables.def", 0); }, 253 * 1024 + 1 * MiB, ""},
    // A text table counting 65,535 four-byte values in a file of 29 bytes.
    {"a text table counting more values than its file holds",
     [](const GameFolderFixture &fx) {
         fx.Write("count.def", "Kind: 2\nCount: 65535\nData: 7\n");
         fx.Write("tables.def", "Count: 1\nPath: count.def\nType: 8\n");
     },
     [] { Read_UserTable_File("tables.def", 0); }, 1 * MiB,
     "Table \"count.def\": 65535 values counted in a file of 29 bytes"},
    // "sfx.lst" naming one wave of 4 MiB 100 times: the file read and its samples made once.
    {"sound effects naming one wave",
     [](const GameFolderFixture &fx) {
         fx.Write("big.wav", Wave_File_Bytes(WaveFormat{1, 8, 22050}, std::vector<int32_t>(4 * MiB, 200)));
         std::string list;
         for (int i = 0; i < 100; i++)
             list += "Names: Boom" + std::to_string(i) + "\nN: 0\nFile: " + (i % 2 ? "big.wav" : "./big.wav") + "\n";
         fx.Write("sfx.lst", list);
     },
     [] {
         PreRead_SFX_File(0);
         Read_SFX_File_New(0);
     },
     2 * 4 * MiB + 1 * MiB, ""},
    // A wave and a module of 512 MiB (sparse files) are larger than any file may be read whole.
    {"a wave file read whole",
     [](const GameFolderFixture &fx) {
         fx.Write("huge.wav", "RIFF");
         std::filesystem::resize_file(fx.game + "/huge.wav", 512 * MiB);
     },
     [] {
         SoundSample sample;
         Load_Wave("huge.wav", sample);
     },
     1 * MiB, "File \"huge.wav\" is larger than 16777215 bytes"},
    {"a module file read whole",
     [](const GameFolderFixture &fx) {
         fx.Write("huge.xm", "Extended Module");
         std::filesystem::resize_file(fx.game + "/huge.xm", 512 * MiB);
     },
     [] { Load_Module("huge.xm"); }, 1 * MiB, "File \"huge.xm\" is larger than 16777215 bytes"},
};
std::ostream &operator<<(std::ostream &out, const BoundedLoad &c)
{
    return out << c.what;
}

class DataBounds : public CharacterLoadTest {};
class AmplifyingInput : public DataBounds, public testing::WithParamInterface<BoundedLoad> {};

TEST_P(AmplifyingInput, IsRefusedOrLoadsWithinItsBound)
{
    const BoundedLoad &c = GetParam();
    // The colourless frames' shared pixels, made once for the whole process.
    Sprite_Zero_Pixels();
    Resize_Player_Info(1);
    c.write(fx);
    SetFatalHook(Throw_Fatal);
    testing::internal::CaptureStderr();
    Reset_Checked_Alloc_Bytes();
    bool refused = false;
    try {
        c.load();
    } catch (const std::runtime_error &) {
        refused = true;
    }
    const uint64_t allocated = Checked_Alloc_Bytes();
    const std::string report = testing::internal::GetCapturedStderr();
    SetFatalHook(nullptr);
    EXPECT_LE(allocated, c.bound);
    EXPECT_EQ(refused, !c.refusal.empty()) << report;
    if (!c.refusal.empty()) {
        EXPECT_NE(report.find("Error:\n" + c.refusal + "\n"), std::string::npos) << report;
    }
}

INSTANTIATE_TEST_SUITE_P(Loaders, AmplifyingInput, testing::ValuesIn(Amplifying_Inputs));

// What is shared is still what the files hold: every table, effect and pattern reads as its own.
TEST_F(DataBounds, SharedLoadsReadAsTheirOwn)
{
    fx.Write("t.bin", std::string("\x01\x80\xFF\x7F", 4));
    fx.Write("t.def", "Kind: 1\nCount: 2\nData: 65535, -1\n");
    fx.Write("tables.def", "Count: 5\nP: t.bin\nT: 0\nP: t.bin\nT: 5\nP: ./t.bin\nT: 1\nP: t.def\nT: 8\n"
                           "P: sub/../t.def\nT: 8\n");
    Read_UserTable_File("tables.def", 0);
    ASSERT_EQ(Num_UserTables, 5);
    EXPECT_EQ(UserTable[1].Bytes, UserTable[0].Bytes);
    EXPECT_NE(UserTable[2].Bytes, UserTable[0].Bytes) << "pairs swapped: read in another way";
    EXPECT_EQ(UserTable[4].Bytes, UserTable[3].Bytes);
    EXPECT_EQ(UserTable[0].TableSign, 0);
    EXPECT_EQ(UserTable[1].TableSign, 1);
    EXPECT_EQ(UserTable[4].TableSign, UserTable[3].TableSign);
    EXPECT_EQ(UserTable[2].Bytes[0], 0x80);
    // Loading the act's tables again frees each block once (ASan); so does the engine's reset.
    Read_UserTable_File("tables.def", 0);
    EXPECT_EQ(UserTable[1].Bytes, UserTable[0].Bytes);

    fx.Write("s.wav", Wave_File_Bytes(WaveFormat{1, 8, 22050}, {128, 138, 148}));
    fx.Write("t.wav", Wave_File_Bytes(WaveFormat{1, 8, 22050}, {128, 100}));
    fx.Write("sfx.lst", "Names: A\nN: 0\nFile: s.wav\nNames: B\nN: 0\nFile: s.wav\n"
                        "Names: C\nN: 1\nFile: s.wav\nFile: t.wav\nNames: D\nN: 0\nFile: missing.wav\n"
                        "Names: E\nN: 0\nFile: missing.wav\n");
    PreRead_SFX_File(0);
    Read_SFX_File_New(0);
    ASSERT_EQ(Sound_Effects.size(), 5u);
    EXPECT_EQ(Sound_Effects[1].data, Sound_Effects[0].data);
    EXPECT_NE(Sound_Effects[2].data, Sound_Effects[0].data) << "a loop part makes another effect";
    EXPECT_EQ(Sound_Effects[2].length, 5u);
    int missing = 0;
    for (int i = 0; i < MESSAGE_LINES; i++)
        missing += std::string(MessageStrings[i]) == "Can't open missing.wav";
    EXPECT_EQ(missing, 2) << "a file that cannot be opened is tried, and said, each time";
    // Loaded again into the same bank, and cleared: each block freed once.
    Read_SFX_File_New(0);
    EXPECT_EQ(Sound_Effects[1].data, Sound_Effects[0].data);
    Clear_Game_SFX();
    EXPECT_TRUE(Sound_Effects.empty());
}

} // namespace
