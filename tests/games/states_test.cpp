// The bundled games saved to a state file by one run of the headless runner and loaded by another:
// from the load on the loading run's registers are those the saving run had after its save, and
// once the messages of before the state (the state's own among them) are gone, so are its frames.
#include "game_copy.h"
#include "runner_output.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// A message shows for 240 frames; one posted after a frame (as a save's) from the next on.
constexpr int MESSAGE_SHOWN = 241;
// Printed as further columns: the view's camera and position, the frame counter and, past the
// reserved registers, the games' own first registers.
const char *const REGISTERS = "17,18,19,21,55,256,257,258,259";

// The first frame after which no message posted up to frame `until` shows any more.
int Messages_Gone(const RunnerOutput &run, int until)
{
    int gone = 0;
    for (const auto &[frame, text] : run.messages)
        if (frame <= until)
            gone = std::max(gone, frame + MESSAGE_SHOWN);
    return gone;
}

struct StateRun {
    const char *what;
    const char *game; // the built game folder
    const char *keys; // the key script of both runs, before the state ("" none)
    int save;         // the saving run writes the state after this frame
    int load;         // the loading run reads it before this frame
    int space;        // Space pressed at this frame of the loading run and the saving run's match (0 none)
};

// The demo's only animated tile (bricks, two frames of 20) starts again from its first frame when
// a state is loaded, as every tile animation does: each demo save is taken after a whole number of
// its 40-frame cycles since its act loaded the tile set (the title at frame 17, the level at frame
// 47), so that the restart changes nothing drawn. The
// tutorial stands still once its view has panned to the end: Space pans it again.
const StateRun STATE_RUNS[] = {
    {"the tutorial, a game without characters", TUTORIAL_GAME, "", 40, 20, 300},
    {"the demo's title", DEMO_GAME, "", 57, 20, 0},
    {"the demo's level (Space leaves the title at frame 30, the level runs from 47)", DEMO_GAME,
     "30 space down\n31 space up\n", 127, 60, 0},
};

std::string Key_Script(const StateRun &c, int space)
{
    std::string keys = c.keys;
    if (c.space)
        keys += std::to_string(space) + " space down\n" + std::to_string(space + 1) + " space up\n";
    return keys;
}

TEST(GameStates, ALoadedStateGoesOnAsTheSavingRunWentOn)
{
    constexpr int COMPARED = 200;
    for (const StateRun &c : STATE_RUNS) {
        SCOPED_TRACE(c.what);
        GameCopy copy(c.game);
        const int offset = c.save + 1 - c.load; // the saving run's frame for a frame of the loading run
        const int last = c.load + MESSAGE_SHOWN + 240 + COMPARED;
        const std::string saving_keys = copy.dir.path + "/saving.keys", loading_keys = copy.dir.path + "/loading.keys";
        std::ofstream(saving_keys) << Key_Script(c, c.space + offset);
        std::ofstream(loading_keys) << Key_Script(c, c.space);
        const std::string runner = std::string(YARVHEADLESS) + " --registers " + REGISTERS;
        int status = -1;
        const std::string saving_output =
            Run_Program(runner + " --keys " + saving_keys + " --save-state " + std::to_string(c.save) + " s.sta " +
                            copy.game + " " + std::to_string(last + offset),
                        status);
        ASSERT_EQ(status, 0) << saving_output;
        const std::string loading_output =
            Run_Program(runner + " --keys " + loading_keys + " --load-state " + std::to_string(c.load) + " s.sta " +
                            copy.game + " " + std::to_string(last),
                        status);
        ASSERT_EQ(status, 0) << loading_output;
        const RunnerOutput saving = Read_Runner(saving_output), loading = Read_Runner(loading_output);
        ASSERT_TRUE(saving.Posted(c.save, "State Saved!")) << saving_output;
        ASSERT_TRUE(loading.Posted(c.load, "State Loaded!")) << loading_output;

        // The registers follow from the load on.
        for (int frame = c.load; frame <= last; frame++)
            ASSERT_EQ(loading.columns.at(frame), saving.columns.at(frame + offset)) << "frame " << frame;
        // The pictures once the messages of before the state are gone: messages are no part of a
        // level, and each run shows those it posted itself. Later ones come in both alike.
        const int from = std::max(Messages_Gone(loading, c.load), Messages_Gone(saving, c.save) - offset);
        ASSERT_LE(from + COMPARED, last);
        std::vector<int> differing;
        std::set<std::string> pictures;
        for (int frame = from; frame <= last; frame++) {
            if (loading.hashes.at(frame) != saving.hashes.at(frame + offset))
                differing.push_back(frame);
            pictures.insert(loading.hashes.at(frame));
        }
        EXPECT_EQ(differing, std::vector<int>{}) << "frames of the loading run from " << from;
        EXPECT_GT(pictures.size(), 20u) << "the game moves in the frames compared";
    }
}

} // namespace
