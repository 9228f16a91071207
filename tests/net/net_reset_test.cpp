#include "game/start/start.h"
#include "loopback_http.h"
#include "net/net.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace {

TEST(NetReset, EndsTheTransferAndPutsEverythingBack)
{
    Install_Null_Front_End();
    LoopbackHttpServer server;
    TempDir dir;
    LoopbackHttpServer::Reply stalled;
    stalled.bytes = LoopbackHttpServer::Ok(std::string(9000, 'b'));
    stalled.cut = 100;
    stalled.end = LoopbackHttpServer::Reply::End::Stall;
    server.Serve("f.bin", stalled);
    ASSERT_EQ(HTTPStartFileTransfer(server.Host(), "f.bin", dir.path, "f.bin", 0), 1);
    ASSERT_EQ(SaveLeftovers(dir.path).size(), 1u);
    HTTPGot.data = (uint8_t *)malloc(4);
    HTTPGot.size = 4;
    DBTabSelection = 3;
    DBMenuSelection = 2;
    Net_Repository_Host = "elsewhere";
    Net_Listen_Address = "10.0.0.1";
    Net_Peer_Addresses.clear();
    Net_Timeout_Ms = 5;
    depth = 7;
    Null_Window_Title[0] = 0;

    Reset_Net();
    EXPECT_EQ(HTTPSock, -1);
    EXPECT_EQ(Sock_working, 0);
    EXPECT_TRUE(SaveLeftovers(dir.path).empty());
    EXPECT_EQ(HTTPHead.data, nullptr);
    EXPECT_EQ(HTTPGot.data, nullptr);
    EXPECT_EQ(Sock_OutFileName, "");
    EXPECT_EQ(Sock_FN, "");
    EXPECT_EQ(Sock_Size, 0);
    EXPECT_EQ(Sock_left, 0);
    EXPECT_EQ(Sock_Percent, 0);
    EXPECT_EQ(DBTabSelection, -2);
    EXPECT_EQ(DBMenuSelection, 0);
    EXPECT_EQ(Net_Repository_Host, "NONE");
    EXPECT_EQ(Net_Listen_Address, "127.0.0.1");
    EXPECT_EQ(Net_Peer_Addresses, std::vector<std::string>{"127.0.0.1"});
    EXPECT_EQ(Net_Timeout_Ms, NET_TIMEOUT_MS);
    EXPECT_EQ(depth, 0);
    // A reset reaches no front end.
    EXPECT_STREQ(Null_Window_Title, "");
}

} // namespace
