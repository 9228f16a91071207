// A running level saved to a state file and loaded back into the same game: the registers (handles
// naming the same objects and players again), both palette banks, the planes, the objects and the
// players come back, and the frames after the load are those of the run that was never
// interrupted, in the same process and across two runs of the headless runner.
#include "base/base.h"
#include "brask/brask.h"
#include "CommonIO/CommonIO.h"
#include "files/files.h"
#include "game/frame/frame.h"
#include "game/game.h"
#include "game/savestate/savestate.h"
#include "game/start/start.h"
#include "objects/objects.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "runner_output.h"
#include "state_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The state is saved after frame SAVED, and runs are compared up to frame LAST.
constexpr int SAVED = 40, LAST = 60;

// first and last only count the frames run; the frame counter itself is never passed in, so this
// yields last - first + 1 hashes, one after each frame.
std::vector<uint64_t> Frame_Hashes(int first, int last)
{
    std::vector<uint64_t> hashes;
    for (int frame = first; frame <= last; frame++) {
        Run_Frame();
        hashes.push_back(Render_Buffer_Hash());
    }
    return hashes;
}

bool Posted(const char *text)
{
    // A message counts only while its timer is nonzero.
    for (int i = 0; i < MESSAGE_LINES; i++)
        if (MessageTimer[i] && strcmp(MessageStrings[i], text) == 0)
            return true;
    return false;
}

// The messages are no part of the level: their bands are cleared away before each run compared.
void Clear_Messages()
{
    // Only the timers are zeroed; the strings stay, but Posted no longer finds them.
    memset(MessageTimer, 0, sizeof MessageTimer);
}

std::vector<int32_t> Values_Of(int32_t handle)
{
    const ObjectRecord *o = Object_Handle_Record(uint32_t(handle));
    // A handle that names no record gives an empty list, which never equals a saved non-empty one.
    return o ? std::vector<int32_t>(o->Values, o->Values + o->Num_Values) : std::vector<int32_t>{};
}

std::vector<uint8_t> Palette_Entries(int bank, int first, int last)
{
    // Banks of PALETTE_REGISTERS entries lie end to end at 3 bytes per entry, so entries 300 to
    // 310 give 33 bytes.
    const uint8_t *at = &GetPalEntries[(bank * PALETTE_REGISTERS + first) * 3];
    return std::vector<uint8_t>(at, at + (last - first + 1) * 3);
}

TEST(StateRoundTrip, ALoadedStateGoesOnAsTheUninterruptedRun)
{
    TempDir dir;
    const std::string game = Write_State_Game(dir.path);
    ASSERT_TRUE(Headless_Start(game.c_str()));
    for (int frame = 1; frame <= SAVED; frame++)
        Run_Frame();
    ASSERT_EQ(Registers[REG_LEVEL_STATE], 1);
    ASSERT_GT(Registers[REG_OBJECTS_IN_USE], 40);
    ASSERT_EQ(Num_Player_Types, 1);

    // Handles of each kind in the listed registers and variables, and in the built-in contacts.
    Registers[SG_BOSS] = int32_t(Object_Handle(*Object[37]));
    Registers[SG_HERO] = int32_t(Player_ScriptHandle(&Players[1]));
    Registers[SG_OTHER] = int32_t(Object_Handle(*Object[12]));
    Registers[SG_PLAIN] = 5;
    Players[0].Vars[SG_TARGET] = int32_t(Object_Handle(*Object[20]));
    Players[0].Vars[SG_BUDDY] = int32_t(Player_ScriptHandle(&Players[1]));
    Players[1].Vars[Player_On_Path] = int32_t(Object_Handle(*Object[3]));
    // Entries the level palettes never touch, in both banks.
    for (int bank = 0; bank < PALETTE_BANKS; bank++) {
        // Set_Palette_Register writes the bank chosen here; the pointer goes back to bank 0
        // afterwards.
        SetPalettePtr(uint8_t(bank));
        for (int i = 300; i <= 310; i++) {
            // The second byte differs per bank, so a load that swapped or merged the banks would
            // show.
            const uint8_t colour[3] = {uint8_t(i), uint8_t(bank * 50 + i / 2), uint8_t(255 - i)};
            Set_Palette_Register(i, colour);
        }
    }
    SetPalettePtr(0);

    Save_State("s.sta");
    ASSERT_TRUE(Posted("State Saved!"));
    EXPECT_TRUE(Posted("ptrs.def: far is out of range"));
    // Snapshots of everything the load must restore, taken right after the save.
    const std::vector<int32_t> registers(Registers, Registers + NUM_RESERVED_REGISTERS + Num_Registers);
    const std::vector<int32_t> boss = Values_Of(Registers[SG_BOSS]);
    const std::vector<int32_t> target = Values_Of(Players[0].Vars[SG_TARGET]);
    const std::vector<int32_t> contact = Values_Of(Players[1].Vars[Player_On_Path]);
    const std::vector<int32_t> vars0(Players[0].Vars, Players[0].Vars + NumPlayerVars);
    const std::vector<uint8_t> bank0 = Palette_Entries(0, 300, 310), bank1 = Palette_Entries(1, 300, 310);
    const uint8_t visible = Tile_Plane[1].visible[0];
    ASSERT_EQ(visible, 1);
    const int32_t objects = Registers[REG_OBJECTS_IN_USE];

    Clear_Messages();
    // Frames 41 to 60 run from the saved point form the reference for the run after the load.
    const std::vector<uint64_t> uninterrupted = Frame_Hashes(SAVED + 1, LAST);

    // The level changes: registers, objects, palette entries and a plane.
    Registers[SG_BOSS] = 0;
    Registers[SG_PLAIN] = 77;
    Registers[SG_FRAMES] += 1000;
    Players[0].Vars[SG_TARGET] = -1;
    for (int i = 0; i < 10; i++)
        Object[i]->Values[ObjValue_Type] = 0;
    Run_Frame();
    ASSERT_LT(Registers[REG_OBJECTS_IN_USE], objects);
    const uint8_t grey[3] = {1, 2, 3};
    for (int bank = 0; bank < PALETTE_BANKS; bank++) {
        SetPalettePtr(uint8_t(bank));
        for (int i = 300; i <= 310; i++)
            Set_Palette_Register(i, grey);
    }
    SetPalettePtr(0);
    Tile_Plane[1].visible[0] = 0;

    Load_State("s.sta");
    ASSERT_TRUE(Posted("State Loaded!"));
    EXPECT_EQ(Registers[REG_OBJECTS_IN_USE], objects);
    for (size_t i = 0; i < registers.size(); i++) {
        SCOPED_TRACE(i);
        // These two hold handles, which are compared below by what they name instead of by value.
        if (i == SG_BOSS || i == SG_HERO)
            continue;
        EXPECT_EQ(Registers[i], registers[i]);
    }
    EXPECT_EQ(Values_Of(Registers[SG_BOSS]), boss) << "the register names the same object again";
    EXPECT_EQ(Registers[SG_HERO], int32_t(Player_ScriptHandle(&Players[1])));
    EXPECT_EQ(Values_Of(Players[0].Vars[SG_TARGET]), target);
    EXPECT_EQ(Players[0].Vars[SG_BUDDY], int32_t(Player_ScriptHandle(&Players[1])));
    EXPECT_EQ(Values_Of(Players[1].Vars[Player_On_Path]), contact);
    for (uint32_t v = 0; v < NumPlayerVars; v++) {
        // Handle variables are compared through what they name; every other variable must come
        // back exactly.
        const bool handle = v == SG_TARGET || v == SG_BUDDY ||
                            std::find(std::begin(PLAYER_OBJECT_VARS), std::end(PLAYER_OBJECT_VARS), v) !=
                                std::end(PLAYER_OBJECT_VARS);
        if (!handle) {
            EXPECT_EQ(Players[0].Vars[v], vars0[v]) << v;
        }
    }
    EXPECT_EQ(Palette_Entries(0, 300, 310), bank0);
    EXPECT_EQ(Palette_Entries(1, 300, 310), bank1);
    EXPECT_EQ(Tile_Plane[1].visible[0], visible);

    Clear_Messages();
    // Both runs are hashed from the same saved point with the messages cleared, so they must match
    // frame for frame.
    EXPECT_EQ(Frame_Hashes(SAVED + 1, LAST), uninterrupted);
}

TEST(StateRoundTrip, TheHeadlessRunnerSavesAfterAFrameAndLoadsBeforeOne)
{
    TempDir dir;
    const std::string game = Write_State_Game(dir.path);
    int status = -1;
    // The first run saves after frame 40 and runs to frame 60; the second loads before frame 20
    // and runs to frame 39.
    const std::string first_output =
        Run_Program(std::string(YARVHEADLESS) + " --save-state 40 s.sta " + game + " " + std::to_string(LAST), status);
    ASSERT_EQ(status, 0) << first_output;
    const RunnerOutput first = Read_Runner(first_output);
    EXPECT_TRUE(first.Posted(40, "State Saved!")) << first_output;

    const std::string second_output =
        Run_Program(std::string(YARVHEADLESS) + " --load-state 20 s.sta " + game + " 39", status);
    ASSERT_EQ(status, 0) << second_output;
    const RunnerOutput second = Read_Runner(second_output);
    EXPECT_TRUE(second.Posted(20, "State Loaded!")) << second_output;
    ASSERT_EQ(first.hashes.size(), size_t(LAST));
    ASSERT_EQ(second.hashes.size(), 39u);
    // Frame 20 of the second run follows the state saved after frame 40, so it matches frame 41 of
    // the first; frame 39 matches frame 60.
    for (int frame = 20; frame <= 39; frame++)
        EXPECT_EQ(second.hashes.at(frame), first.hashes.at(frame + SAVED - 19)) << frame;
    // Before the load the second run is the first.
    for (int frame = 1; frame < 20; frame++)
        EXPECT_EQ(second.hashes.at(frame), first.hashes.at(frame)) << frame;
    // Frames 20 and 41 differ in the first run, so the match above comes from the load and not
    // from a still picture.
    EXPECT_NE(first.hashes.at(20), first.hashes.at(41)) << "the boxes move";
}

} // namespace
