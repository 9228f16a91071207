// The user's network settings in "data/net.def".
#include "base/base.h"
#include "base/sys.h"
#include "game/start/start.h"
#include "net/net.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Addresses = std::vector<std::string>;

TEST(NetSettings, ReadFromTheDataFolder)
{
    // Each case gives the text of net.def, or none, and the three values the read must leave; a
    // missing file and an empty one expect the same defaults.
    const struct {
        const char *name;
        const char *file; // null: no file
        const char *host;
        const char *listen;
        Addresses peers;
    } cases[] = {
        {"no file", nullptr, "NONE", "127.0.0.1", {"127.0.0.1"}},
        {"a host with a port", "Repository host: 127.0.0.1:8080\n", "127.0.0.1:8080", "127.0.0.1", {"127.0.0.1"}},
        {"every value", "; mine\nRepository host: games.example.org ; the club's\nListen address: 192.168.1.2\n"
                        "Peer addresses: 192.168.1.3  192.168.1.4\n",
         "games.example.org", "192.168.1.2", {"192.168.1.3", "192.168.1.4"}},
        {"no peers", "Repository host: NONE\nListen address: 10.0.0.1\nPeer addresses:\n", "NONE", "10.0.0.1", {}},
        {"empty", "", "NONE", "127.0.0.1", {"127.0.0.1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Without a file, an unrelated file is written so the case still has a data folder that
        // lacks only net.def.
        if (c.file)
            dir.Write("data/net.def", c.file);
        else
            dir.Write("data/other", "");
        snprintf(DataFolder, sizeof DataFolder, "%s", dir.Sub("data").c_str());
        // A stale host is stored first, so a case expecting "NONE" shows the read overwrote the
        // global rather than keeping an earlier value.
        Net_Repository_Host = "stale";
        Read_Net_Settings();
        EXPECT_EQ(Net_Repository_Host, c.host);
        EXPECT_EQ(Net_Listen_Address, c.listen);
        EXPECT_EQ(Net_Peer_Addresses, c.peers);
    }
}

TEST(NetSettings, TheShippedFileHoldsTheDefaults)
{
    // DataFolder points at the source tree's data-src, so the file checked is the one shipped with
    // the program.
    snprintf(DataFolder, sizeof DataFolder, "%s", YARV_SOURCE_DIR "/data-src");
    Net_Listen_Address = "stale";
    Read_Net_Settings();
    EXPECT_EQ(Net_Repository_Host, "NONE");
    EXPECT_EQ(Net_Listen_Address, "127.0.0.1");
    EXPECT_EQ(Net_Peer_Addresses, Addresses{"127.0.0.1"});
}

TEST(NetSettings, StartUpReadsThem)
{
    TempDir dir;
    dir.Write("data/fonts.def", "Count: 0\n");
    dir.Write("data/net.def", "Repository host: localhost:8080\n");
    // Start-up runs from inside the temporary folder and this test does not set DataFolder.
    ASSERT_TRUE(SysChangeFolder(dir.path.c_str()));
    Install_Null_Front_End();
    Initialize_Everything();
    EXPECT_EQ(Net_Repository_Host, "localhost:8080");
    // Reset_Net puts the host back to "NONE", the value a missing or empty file gives.
    Reset_Net();
    EXPECT_EQ(Net_Repository_Host, "NONE");
}

} // namespace
