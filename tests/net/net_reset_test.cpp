/*
 * Puts nearly all network state into a non-default condition, then calls Reset_Net once and checks
 * that every part returns to its default. The state covers a stalled HTTP download with a partial
 * file on disk, a client connection to a loopback peer, the menu selections, the repository and
 * address settings, the game listing and the update messages. Sockets must end at -1, owned
 * buffers null and counts 0. The partial download file must be gone afterwards.
 */
#include "game/start/start.h"
#include "loopback_http.h"
#include "loopback_peer.h"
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
    // A 9000-byte body is cut after 100 bytes and left to stall, so the transfer stays open with a
    // partial file, which the check at 253 confirms.
    stalled.bytes = LoopbackHttpServer::Ok(std::string(9000, 'b'));
    stalled.cut = 100;
    stalled.end = LoopbackHttpServer::Reply::End::Stall;
    server.Serve("f.bin", stalled);
    ASSERT_EQ(HTTPStartFileTransfer(server.Host(), "f.bin", dir.path, "f.bin", 0), 1);
    ASSERT_EQ(SaveLeftovers(dir.path).size(), 1u);
    // A live buffer is put in place so that the reset has an owned block to give up and leave
    // null.
    HTTPGot.data = (uint8_t *)malloc(4);
    HTTPGot.size = 4;
    DBTabSelection = 3;
    DBMenuSelection = 2;
    DBTabSelectOld = 5;
    LoopbackPeer peer;
    // A real connection to the peer makes CliSock an open socket before the reset.
    ASSERT_TRUE(PrepareClient(peer.Listen(), "127.0.0.1"));
    SendFunc = 2;
    RecvFunc = 3;
    NetGo = 1;
    TCPWritePtr = 4;
    TCPReadPtr = 5;
    NetPlay_Timeout_Ms = 5;
    Net_Repository_Host = "elsewhere";
    Net_Listen_Address = "10.0.0.1";
    // The list is emptied so the reset has to rebuild its one-entry default.
    Net_Peer_Addresses.clear();
    Net_Timeout_Ms = 5;
    depth = 7;
    // The title is cleared so that any front-end call made during the reset would show in it.
    Null_Window_Title[0] = 0;
    // The listing and messages come from the project's own allocators, so the reset has real
    // memory to release.
    Make_Game_Listing(2);
    GameListing[1] = CopyText("a title");
    GameUpdated[0] = 1;
    UpdateMessage = (char **)CheckedAlloc(sizeof(char *), "a test text");
    UpdateMessage[0] = CopyText("a line");
    MessageSize = 1;
    NetActive = 2;
    RepoName = "club";
    RepoHost = "club.example.org";
    RepoPath = "Club";
    Repos = 3;
    UpdateExists = 190103;
    MessageExists = 4;
    GameTitle = "My Game";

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
    EXPECT_EQ(DBTabSelectOld, -3);
    EXPECT_EQ(Net_Repository_Host, "NONE");
    EXPECT_EQ(Net_Listen_Address, "127.0.0.1");
    EXPECT_EQ(Net_Peer_Addresses, std::vector<std::string>{"127.0.0.1"});
    EXPECT_EQ(Net_Timeout_Ms, NET_TIMEOUT_MS);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(GameListingSize, 0);
    EXPECT_EQ(GameListing, nullptr);
    EXPECT_EQ(GameUpdated, nullptr);
    EXPECT_EQ(UpdateMessage, nullptr);
    EXPECT_EQ(MessageSize, 0);
    EXPECT_EQ(NetActive, 0);
    EXPECT_EQ(RepoName, "-YARV Official Repo-");
    EXPECT_EQ(RepoHost, "NONE");
    EXPECT_EQ(RepoPath, "YARV/Games");
    EXPECT_EQ(Repos, 0);
    EXPECT_EQ(UpdateExists, 0);
    EXPECT_EQ(MessageExists, 0);
    EXPECT_EQ(GameTitle, "");
    EXPECT_EQ(CliSock, -1);
    EXPECT_EQ(SrvSock, -1);
    EXPECT_EQ(connectiontype, 0);
    EXPECT_EQ(PacketBuff, nullptr);
    EXPECT_EQ(PacketBuffSize, 0);
    EXPECT_EQ(NetGo, 0);
    EXPECT_EQ(SendFunc, NETPLAY_NO_FUNCTION);
    EXPECT_EQ(RecvFunc, NETPLAY_NO_FUNCTION);
    EXPECT_EQ(TCPWritePtr, NETPLAY_NO_POSITION);
    EXPECT_EQ(TCPReadPtr, NETPLAY_NO_POSITION);
    EXPECT_EQ(NetPlay_Timeout_Ms, NETPLAY_TIMEOUT_MS);
    // A reset reaches no front end.
    EXPECT_STREQ(Null_Window_Title, "");
}

} // namespace
