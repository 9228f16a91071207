/*
 * Fills the zone list, the warp and register requests, the start zone and the definition
 * extension, then checks that one call to Reset_GameLoad returns each of them to its empty or
 * default value.
 */
#include "files/files.h"
#include "game/load/gameload.h"
#include "game_fixture.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GameLoadReset, FreesTheZoneListAndForgetsTheRequests)
{
    {
        GameFolderFixture fx;
        fx.Enter();
        fx.Write("zones.lst", "Names: Cave\nFolder: cave\n");
        Read_Zones_Aliases();
        Read_Zones_List();
        ASSERT_EQ(NumZones, 1);
        CMDLN_Warp = 2;
        CMDLN_Warp_ZoneName = CopyText("Cave");
        Add_Register_Preset(1, 3, 4);
        Start_Zone = 3;
        strcpy(Def_File_Extension, "yd");
    }
    // Called after the fixture's block has closed, so everything it clears has outlived the
    // fixture.
    Reset_GameLoad();
    EXPECT_EQ(NumZones, 0);
    EXPECT_EQ(ZoneNames, nullptr);
    EXPECT_EQ(CMDLN_Warp, 0);
    EXPECT_EQ(CMDLN_Warp_ZoneName, nullptr);
    EXPECT_EQ(CMDLN_NumRegs, 0);
    EXPECT_EQ(CMDLN_RegIDs, nullptr);
    EXPECT_EQ(Start_Zone, 0);
    EXPECT_STREQ(Def_File_Extension, "def");
}

} // namespace
