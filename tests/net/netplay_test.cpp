// Two-player network play: a game run headless whose act function sets the connection up and whose
// game functions fill and read the packet, against a plain socket of the test on 127.0.0.1; the
// set-up's refusals and failures; the packet's bounds; two copies of the runner playing together.
#include "base/base.h"
#include "base/messagecount.h"
#include "child_wait.h"
#include "game/frame/frame.h"
#include "game/start/start.h"
#include "game_fixture.h"
#include "loopback_peer.h"
#include "net/net.h"
#include "runner_output.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "script_fixture.h"
#include "test_game.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t G = NUM_RESERVED_REGISTERS;
// The longest any wait of the engine or of the peer lasts in these tests.
constexpr int LIMIT_MS = 5000;

// Texts 3, 4 and 5 of the test games: the server's address for the client, and two strings.
constexpr const char *ADDRESS_TEXT = "3";
constexpr const char *HI_TEXT = "4";
constexpr const char *HELLO_TEXT = "5";

std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
        bytes += char(v);
    return bytes;
}

std::string Hex(const std::string &bytes)
{
    std::string text;
    char two[4];
    for (unsigned char c : bytes) {
        snprintf(two, sizeof two, "%02X ", c);
        text += two;
    }
    return text;
}


// The script lines of a network game: the act function's set-up (after the level is loaded and
// before the frame counter starts), game function 2 (the send function of the tests) and game
// function 3 (the receive function). Function 1 counts the frames in game register 0.
struct NetScript {
    std::string act;
    std::string send;
    std::string recv;
    std::string address = "127.0.0.1";
};

std::string Write_Net_Game(const std::string &folder, const std::string &name, const NetScript &script)
{
    const std::string game = Write_Test_Game(folder, name);
    std::string def = ReadFileText(game + "/game.def");
    const std::string texts = "Texts: 3\n";
    const std::string music = "\nMusic: NONE";
    const std::string functions = "Functions: 2\n";
    EXPECT_NE(def.find(texts), std::string::npos);
    def.replace(def.find(texts), texts.size(), "Texts: 6\n");
    def.replace(def.find(music), music.size(), "\nText: " + script.address + "\nText: Hi\nText: Hello!" + music);
    def.erase(def.find(functions));
    def += "Functions: 4\n"
           "#34: 0\n"
           "#33: 1\n" +
           script.act +
           "#30: 1\n"
           "# End\n"
           "@Top\n"
           "#53: R0: 1: R0\n"
           "#79\n"
           "#847: @Top\n"
           "# End\n" +
           script.send + "# End\n" + script.recv + "# End\n";
    TempDir files;
    files.path = game;
    files.Write("game.def", def);
    files.path.clear();
    return game;
}

std::string Client_Setup(uint16_t port, const std::string &more = "")
{
    return "#1543: " + std::to_string(port) + ": " + ADDRESS_TEXT + "\n#1550: 2\n#1551: 3\n" + more;
}

std::string Server_Setup(uint16_t port, const std::string &more = "")
{
    return "#1542: " + std::to_string(port) + "\n#1550: 2\n#1551: 3\n" + more;
}

// Starts the game and runs its frames up to the one in which the act function ran (and set the
// connection up).
void Start_Game(const std::string &game)
{
    ASSERT_TRUE(Headless_Start(game.c_str()));
    NetPlay_Timeout_Ms = LIMIT_MS;
    for (int frame = 0; frame < 40 && Registers[REG_LEVEL_STATE] != 1; frame++)
        Run_Frame();
    ASSERT_EQ(Registers[REG_LEVEL_STATE], 1);
}

// One case of a table: the engine reset, a client game in a folder of its own (its act function
// ending with `setup`) and the peer that will act as its server.
struct ClientCase {
    TempDir folder;
    LoopbackPeer server;
    std::string game;

    ClientCase(const std::string &setup, const std::string &send, const std::string &recv)
    {
        Reset_Engine_State();
        const uint16_t port = server.Listen();
        EXPECT_NE(port, 0);
        game = Write_Net_Game(folder.path, "game", {Client_Setup(port, setup), send, recv});
    }
};

bool No_Delay(int sock)
{
    int on = 0;
    socklen_t length = sizeof on;
    return getsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, &length) == 0 && on == 1;
}

int Open_Descriptors()
{
    int count = 0;
    if (DIR *dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            count++;
        closedir(dir);
    }
    return count;
}

class NetPlay : public ::testing::Test {
protected:
    TempDir dir;
    LoopbackPeer peer;
    std::thread other;

    void TearDown() override
    {
        if (other.joinable())
            other.join();
    }
};

TEST_F(NetPlay, RegistersGoMostSignificantFirstAndStringsWithTheirZero)
{
    const uint16_t port = peer.Listen();
    ASSERT_NE(port, 0);
    // The send function loads tempstring with "Hi" (an exchange of text 4 with itself leaves it
    // holding the text), pushes register 257 (-2) and the string; the receive function pulls a
    // register into 258 and a string.
    const std::string game = Write_Net_Game(dir.path, "game",
                                            {Client_Setup(port, "#45: R1: -2\n#45: R2: 7\n"),
                                             std::string("#1481: ") + HI_TEXT + ": " + HI_TEXT + "\n#1546: 257\n#1548: 0\n",
                                             "#1547: 258\n#1549: 0\n"});
    std::string seen;
    bool exchanged = false;
    other = std::thread([&] {
        exchanged = peer.Accept(LIMIT_MS) && peer.Receive(seen, 512, LIMIT_MS) &&
                    peer.Send(Bytes({0, 0, 0, 0x2A, 'H', 'i', 0}) + std::string(505, 'x'));
    });
    Start_Game(game);
    EXPECT_TRUE(Has_Message("CLIENT ON!"));
    EXPECT_EQ(connectiontype, 2);
    EXPECT_EQ(PacketBuffSize, 512);
    EXPECT_TRUE(No_Delay(CliSock));
    strcpy(tempstring, "unchanged");
    DoNetplay();
    other.join();
    ASSERT_TRUE(exchanged);
    EXPECT_EQ(Hex(seen.substr(0, 8)), "FF FF FF FE 48 69 00 00 ");
    EXPECT_EQ(Registers[G + 2], 42);
    EXPECT_STREQ(tempstring, "Hi");
    // The functions ran where the exchange put them, and the positions are closed again.
    EXPECT_EQ(TCPWritePtr, NETPLAY_NO_POSITION);
    EXPECT_EQ(TCPReadPtr, NETPLAY_NO_POSITION);
}

TEST_F(NetPlay, TheClientSendsFirstAndUnwrittenBytesKeepThePreviousPacket)
{
    const uint16_t port = peer.Listen();
    ASSERT_NE(port, 0);
    const std::string game =
        Write_Net_Game(dir.path, "game", {Client_Setup(port, "#1552: 16\n#45: R1: 16909060\n"), "#1546: 257\n", ""});
    std::string first, second;
    const std::string reply = Bytes({0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC,
                                     0xAD, 0xAE, 0xAF});
    bool exchanged = false;
    other = std::thread([&] {
        // The peer, as server, only listens: a client that waited to receive first would stall.
        exchanged = peer.Accept(LIMIT_MS) && peer.Receive(first, 16, LIMIT_MS) && peer.Send(reply) &&
                    peer.Receive(second, 16, LIMIT_MS) && peer.Send(reply);
    });
    Start_Game(game);
    EXPECT_EQ(PacketBuffSize, 16);
    Run_Frame();
    Run_Frame();
    other.join();
    ASSERT_TRUE(exchanged);
    EXPECT_EQ(Hex(first), Hex(Bytes({1, 2, 3, 4}) + std::string(12, 0)));
    EXPECT_EQ(Hex(second), Hex(Bytes({1, 2, 3, 4}) + reply.substr(4)));
    EXPECT_EQ(connectiontype, 2);
}

TEST_F(NetPlay, TheServerWaitsForThePeerAndReadsItsPacketBeforeItSends)
{
    const uint16_t port = Free_Loopback_Port();
    ASSERT_NE(port, 0);
    // Whatever the receive function pulls, the send function sends back.
    const std::string game = Write_Net_Game(dir.path, "game", {Server_Setup(port), "#1546: 257\n", "#1547: 257\n"});
    std::string reply;
    bool quiet = false, exchanged = false;
    other = std::thread([&] {
        if (!peer.Connect(port, LIMIT_MS))
            return;
        quiet = peer.Quiet_For(300);
        exchanged = peer.Send(Bytes({0, 0, 0, 0x2A}) + std::string(508, 0)) && peer.Receive(reply, 512, LIMIT_MS);
    });
    Start_Game(game);
    EXPECT_TRUE(Has_Message("SERVER ON!"));
    EXPECT_EQ(connectiontype, 1);
    EXPECT_TRUE(No_Delay(CliSock));
    EXPECT_TRUE(No_Delay(SrvSock));
    sockaddr_in bound = {};
    socklen_t length = sizeof bound;
    ASSERT_EQ(getsockname(CliSock, (sockaddr *)&bound, &length), 0);
    EXPECT_EQ(ntohl(bound.sin_addr.s_addr), INADDR_LOOPBACK);
    EXPECT_EQ(ntohs(bound.sin_port), port);
    DoNetplay();
    other.join();
    EXPECT_TRUE(quiet);
    ASSERT_TRUE(exchanged);
    EXPECT_EQ(Hex(reply.substr(0, 4)), "00 00 00 2A ");
    EXPECT_EQ(Registers[G + 1], 42);
}

TEST_F(NetPlay, ASendFunctionThatIsNoneOrNoFunctionSendsThePacketUnchanged)
{
    struct Case {
        const char *name;
        const char *setup;
    } cases[] = {
        {"never set", "#1550: 65535\n"},
        {"a number that names no function", "#45: R1: 999\n#1550: R1\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClientCase run(c.setup, "#1546: 256\n", "");
        LoopbackPeer &server = run.server;
        std::string first, second;
        const std::string packet(512, 'p');
        bool exchanged = false;
        std::thread peer_thread([&] {
            exchanged = server.Accept(LIMIT_MS) && server.Receive(first, 512, LIMIT_MS) && server.Send(packet) &&
                        server.Receive(second, 512, LIMIT_MS) && server.Send(packet);
        });
        Start_Game(run.game);
        DoNetplay();
        DoNetplay();
        peer_thread.join();
        ASSERT_TRUE(exchanged);
        EXPECT_EQ(first, std::string(512, 0));
        EXPECT_EQ(second, packet);
    }
}

// Packet size 6: what the exchange sends and what the receive function reads when pushes and pulls
// reach the packet's end, or are made outside the exchange.
TEST_F(NetPlay, PushesAndPullsStayInsideThePacket)
{
    struct Case {
        const char *name;
        std::string act, send, recv;
        std::string peer;     // the packet the peer sends
        std::string expected; // the packet the engine sends
        int32_t r1, r2;       // game registers 1 and 2 after the exchange
        const char *text;     // tempstring after the exchange
    } cases[] = {
        {"a second register push does not fit and writes nothing", "#45: R1: 16909060\n#45: R2: 84281096\n",
         "#1546: 257\n#1546: 258\n", "", "zzzzzz", Bytes({1, 2, 3, 4, 0, 0}), 16909060, 84281096, "t"},
        {"a string pull without a zero stops at the packet's end", "#45: R2: 7\n", "", "#1549: 0\n#1547: 258\n",
         "ABCDEF", std::string(6, 0), 0, 0, "ABCDEF"},
        {"a register pull past the end reads 0", "#45: R1: 9\n#45: R2: 7\n", "", "#1547: 257\n#1547: 258\n",
         Bytes({0, 0, 1, 2, 'x', 'y'}), std::string(6, 0), 258, 0, "t"},
        {"a string push that does not fit writes nothing", "#45: R1: 16909060\n",
         std::string("#1546: 257\n#1481: ") + HELLO_TEXT + ": " + HELLO_TEXT + "\n#1548: 0\n", "", "zzzzzz",
         Bytes({1, 2, 3, 4, 0, 0}), 16909060, 0, "Hello!"},
        {"a string push that fits", "", std::string("#1481: ") + HI_TEXT + ": " + HI_TEXT + "\n#1548: 0\n#1548: 0\n",
         "", "zzzzzz", Bytes({'H', 'i', 0, 'H', 'i', 0}), 0, 0, "Hi"},
        // Functions 2 and 3 run at once from the act function, which is no exchange; the exchange
        // then runs neither.
        {"pushes and pulls outside the exchange do nothing",
         "#45: R1: 16909060\n#45: R2: 7\n#1546: 257\n#1547: 258\n#822: 2\n#822: 3\n#1550: 65535\n#1551: 65535\n",
         "#1546: 257\n", "#1547: 258\n", "zzzzzz", std::string(6, 0), 16909060, 7, "t"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClientCase run("#1552: 6\n" + c.act, c.send, c.recv);
        LoopbackPeer &server = run.server;
        std::string sent;
        bool exchanged = false;
        std::thread peer_thread([&] {
            exchanged = server.Accept(LIMIT_MS) && server.Receive(sent, 6, LIMIT_MS) && server.Send(c.peer);
        });
        Start_Game(run.game);
        ASSERT_EQ(PacketBuffSize, 6);
        strcpy(tempstring, "t");
        DoNetplay();
        peer_thread.join();
        ASSERT_TRUE(exchanged);
        EXPECT_EQ(Hex(sent), Hex(c.expected));
        EXPECT_EQ(Registers[G + 1], c.r1);
        EXPECT_EQ(Registers[G + 2], c.r2);
        EXPECT_STREQ(tempstring, c.text);
        EXPECT_EQ(Hex(std::string((const char *)PacketBuff, 6)), Hex(c.peer));
    }
}

TEST_F(NetPlay, APacketTheStreamCutsInPiecesIsReadWhole)
{
    const uint16_t port = Free_Loopback_Port();
    const std::string game = Write_Net_Game(dir.path, "game", {Server_Setup(port), "", "#1547: 257\n#1547: 258\n"});
    std::string packet(512, 0);
    for (size_t i = 0; i < packet.size(); i++)
        packet[i] = char(i * 7 + 1);
    std::string back;
    bool exchanged = false;
    other = std::thread([&] {
        exchanged = peer.Connect(port, LIMIT_MS) && peer.Send(packet, 171) && peer.Receive(back, 512, LIMIT_MS);
    });
    Start_Game(game);
    DoNetplay();
    other.join();
    ASSERT_TRUE(exchanged);
    EXPECT_EQ(connectiontype, 1);
    EXPECT_EQ(back, packet);
    EXPECT_EQ(Registers[G + 1], 0x01080F16);
    EXPECT_EQ(Registers[G + 2], 0x1D242B32);
}

TEST_F(NetPlay, ALostConnectionEndsTheExchangeAndTheGameRunsOn)
{
    const uint16_t port = peer.Listen();
    const std::string game = Write_Net_Game(dir.path, "game", {Client_Setup(port, "#45: R2: 7\n"), "", "#1547: 258\n"});
    bool closed = false;
    other = std::thread([&] {
        closed = peer.Accept(LIMIT_MS);
        peer.Close();
    });
    Start_Game(game);
    other.join();
    ASSERT_TRUE(closed);
    const int32_t frames = Registers[G + 0];
    Run_Frame();
    EXPECT_TRUE(Has_Message("Network play connection lost"));
    EXPECT_EQ(connectiontype, 0);
    EXPECT_EQ(CliSock, -1);
    EXPECT_EQ(Registers[G + 2], 7) << "the receive function ran on a packet that never came";
    for (int frame = 0; frame < 3; frame++)
        Run_Frame();
    EXPECT_EQ(Registers[G + 0], frames + 4);
}

// A peer that drips its packet, each byte well inside any single wait, loses the connection at the
// packet's deadline (a few hundred milliseconds here), the engine the server or the client: the
// drip lasts seconds longer than the deadline and its margin, so an exchange that waits for it
// shows.
TEST_F(NetPlay, APacketDrippedPastTheDeadlineLosesTheConnection)
{
    constexpr auto DEADLINE = std::chrono::milliseconds(300);
    constexpr auto MARGIN = std::chrono::milliseconds(1000);
    constexpr int PACKET = 32;
    const std::string packet(PACKET, 'd');
    for (const bool engine_serves : {true, false}) {
        SCOPED_TRACE(engine_serves ? "the engine the server" : "the engine the client");
        Reset_Engine_State();
        TempDir folder;
        LoopbackPeer other_copy;
        const std::string size = "#1552: " + std::to_string(PACKET) + "\n";
        uint16_t port;
        std::string game;
        if (engine_serves) {
            port = Free_Loopback_Port();
            game = Write_Net_Game(folder.path, "game", {Server_Setup(port, size), "", "#1547: 257\n"});
        } else {
            port = other_copy.Listen();
            game = Write_Net_Game(folder.path, "game", {Client_Setup(port, size), "", "#1547: 257\n"});
        }
        ASSERT_NE(port, 0);
        std::thread peer_thread([&] {
            std::string sent;
            const bool connected = engine_serves ? other_copy.Connect(port, LIMIT_MS)
                                                 : other_copy.Accept(LIMIT_MS) && other_copy.Receive(sent, PACKET, LIMIT_MS);
            // One byte every 100 ms, until the engine has gone.
            if (connected)
                other_copy.Send(packet, 1, 100);
        });
        Start_Game(game);
        NetPlay_Timeout_Ms = int(DEADLINE.count());
        const auto start = std::chrono::steady_clock::now();
        DoNetplay();
        const auto took = std::chrono::steady_clock::now() - start;
        peer_thread.join();
        EXPECT_TRUE(Has_Message("Network play connection lost"));
        EXPECT_EQ(connectiontype, 0);
        EXPECT_EQ(Registers[G + 1], 0) << "the receive function ran on a packet that never came whole";
        EXPECT_GE(took, DEADLINE);
        EXPECT_LT(took, DEADLINE + MARGIN);
    }
}

TEST_F(NetPlay, ClosingEndsTheConnectionForBothCopies)
{
    struct Case {
        const char *name;
        const char *send;
        void (*after_start)();
    } cases[] = {
        {"the client's close in its send function", "#1545\n#1546: 256\n", nullptr},
        {"the server's close", "#1544\n", nullptr},
        {"leaving the game for the selection screen", "", Go_To_GameSelect},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClientCase run("", c.send, "");
        LoopbackPeer &server = run.server;
        // The selection screen's font list, which leaving a game reads.
        run.folder.Write("data/fonts.def", "Fonts: 0\n");
        bool accepted = false, ended = false;
        std::thread peer_thread([&] {
            std::string packet;
            accepted = server.Accept(LIMIT_MS);
            // The connection ends without a packet.
            ended = accepted && !server.Receive(packet, 512, LIMIT_MS) && packet.find_first_not_of('\0') == std::string::npos;
        });
        Start_Game(run.game);
        if (c.after_start)
            c.after_start();
        DoNetplay();
        peer_thread.join();
        EXPECT_TRUE(accepted);
        EXPECT_TRUE(ended);
        EXPECT_EQ(connectiontype, 0);
        EXPECT_EQ(CliSock, -1);
        EXPECT_FALSE(Has_Message("Network play connection lost"));
    }
}

// A server that closes with either instruction in its send function: the client sees the connection
// end at once rather than wait out the limit for a packet.
TEST_F(NetPlay, AServerClosingWithEitherInstructionEndsItsConnection)
{
    for (const char *close : {"#1544\n", "#1545\n"}) {
        SCOPED_TRACE(close);
        Reset_Engine_State();
        TempDir folder;
        LoopbackPeer client;
        const uint16_t port = Free_Loopback_Port();
        ASSERT_NE(port, 0);
        const std::string game = Write_Net_Game(folder.path, "game", {Server_Setup(port), close, ""});
        bool sent = false, ended = false;
        std::chrono::steady_clock::duration waited{};
        std::thread peer_thread([&] {
            std::string packet;
            sent = client.Connect(port, LIMIT_MS) && client.Send(std::string(512, 'c'));
            const auto start = std::chrono::steady_clock::now();
            ended = sent && !client.Receive(packet, 512, LIMIT_MS) && packet.find_first_not_of('\0') == std::string::npos;
            waited = std::chrono::steady_clock::now() - start;
        });
        Start_Game(game);
        DoNetplay();
        peer_thread.join();
        EXPECT_TRUE(sent);
        EXPECT_TRUE(ended);
        EXPECT_LT(waited, std::chrono::milliseconds(LIMIT_MS / 2)) << "the connection was left open";
        EXPECT_EQ(connectiontype, 0);
        EXPECT_EQ(CliSock, -1);
        EXPECT_EQ(SrvSock, -1);
        EXPECT_FALSE(Has_Message("Network play connection lost"));
    }
}

// Client set-ups (an address) and server set-ups (a listen address) that fail: their messages, no
// connection, no socket left open, and no wait longer than the limit (200 ms here).
TEST(NetPlaySetup, ASetUpThatCannotBeMadeSaysWhyAndLeavesNothingOpen)
{
    LoopbackPeer taken;
    const uint16_t taken_port = taken.Listen();
    const uint16_t free_port = Free_Loopback_Port();
    struct Case {
        const char *name;
        bool server;
        const char *address;
        int32_t port;
        std::vector<std::string> messages;
    } cases[] = {
        {"a peer the user did not allow", false, "10.0.0.1", 5000,
         {"Network play to 10.0.0.1 is not allowed", "Couldn't connect to site..."}},
        {"a name, never looked up", false, "localhost", 5000, {"Couldn't resolve host...", "localhost", "Couldn't connect to site..."}},
        {"no address", false, "", 5000, {"Couldn't resolve host...", "", "Couldn't connect to site..."}},
        {"client port 0", false, "127.0.0.1", 0, {"Couldn't connect to site..."}},
        {"client port 65536", false, "127.0.0.1", 65536, {"Couldn't connect to site..."}},
        {"a port nobody listens on", false, "127.0.0.1", free_port,
         {"connect() returned error " + std::to_string(ECONNREFUSED), "Couldn't connect to site..."}},
        {"no client within the limit", true, "127.0.0.1", free_port,
         {"accept() returned error " + std::to_string(ETIMEDOUT), "Couldn't connect to site..."}},
        {"a port in use", true, "127.0.0.1", taken_port, {"ERROR on binding", "Couldn't connect to site..."}},
        {"a listen address that is a name", true, "localhost", free_port,
         {"Couldn't resolve host...", "localhost", "Couldn't connect to site..."}},
        {"server port -1", true, "127.0.0.1", -1, {"Couldn't connect to site..."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Engine_State();
        NetPlay_Timeout_Ms = 200;
        Net_Listen_Address = c.address;
        const int descriptors = Open_Descriptors();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(c.server ? PrepareServer(c.port) : PrepareClient(c.port, c.address));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
        EXPECT_EQ(Posted_Messages(), c.messages);
        EXPECT_EQ(connectiontype, 0);
        EXPECT_EQ(CliSock, -1);
        EXPECT_EQ(SrvSock, -1);
        EXPECT_EQ(Open_Descriptors(), descriptors);
    }
}

TEST(NetPlaySetup, PacketSizesFromOneTo65536AreTakenAndKeepTheirBytes)
{
    ScriptWorld world;
    Set_Packet_Size(4);
    memcpy(PacketBuff, "abcd", 4);
    struct Case {
        int32_t size;
        int32_t expected;
        const char *message;
    } cases[] = {
        {0, 4, "Packet size 0 refused"},
        {-1, 4, "Packet size -1 refused"},
        {65537, 4, "Packet size 65537 refused"},
        {65536, 65536, nullptr},
        {2, 2, nullptr},
        {6, 6, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        const uint64_t count = MessageCount();
        // Through a register: a negative constant word would read as a register mark.
        Registers[301] = c.size;
        ScriptWorld::Run(Func_TCP_SetPacketSize, {1552, int32_t(0x40000000 | 301)});
        EXPECT_EQ(PacketBuffSize, c.expected);
        if (c.message) {
            EXPECT_EQ(MessageCount(), count + 1);
            EXPECT_STREQ(MessageStrings[MESSAGE_LINES - 1], c.message);
        } else {
            EXPECT_EQ(MessageCount(), count);
        }
    }
    // Shrunk to 2 and grown to 6: the first two bytes kept, the rest zero.
    EXPECT_EQ(std::string((const char *)PacketBuff, 6), std::string("ab\0\0\0\0", 6));
}

TEST(NetPlaySetup, TheInstructionsServeEveryKindOfScript)
{
    const InstructionHandler handlers[] = {Func_TCP_StartServer, Func_TCP_StartClient, Func_TCP_CloseServer,
                                           Func_TCP_CloseClient, Func_TCP_PushRegister, Func_TCP_PullRegister,
                                           Func_TCP_PushString, Func_TCP_PullString, Func_TCP_SetSendFunc,
                                           Func_TCP_SetRecvFunc, Func_TCP_SetPacketSize};
    for (size_t i = 0; i < std::size(handlers); i++) {
        SCOPED_TRACE(1542 + i);
        EXPECT_EQ(GameFuncs[1542 + i], handlers[i]);
        EXPECT_EQ(AniFuncs[1542 + i], handlers[i]);
        EXPECT_EQ(MultiScriptFuncs[1542 + i], handlers[i]);
    }
    // Outside an exchange the functions are named all the same.
    ScriptWorld world;
    Registers[300] = 12;
    ScriptWorld::Run(Func_TCP_SetSendFunc, {1550, 7});
    ScriptWorld::Run(Func_TCP_SetRecvFunc, {1551, int32_t(0x40000000 | 300)});
    EXPECT_EQ(SendFunc, 7);
    EXPECT_EQ(RecvFunc, 12);
}

TEST(NetPlayDeathTest, RegisterAndTextOperandsAreChecked)
{
    const FaultCase cases[] = {
        {"a push of a register past the file", Func_TCP_PushRegister, 356, 0, 0, "Register ID 356 is out of range"},
        {"a register holding a negative number", Func_TCP_PullRegister, int32_t(0x40000000 | 301), 0, 0,
         "Register ID -1 is out of range"},
        {"a register holding a number past the file", Func_TCP_PushRegister, int32_t(0x40000000 | 300), 0, 0,
         "Register ID 400 is out of range"},
        {"a client's address text that is no text", Func_TCP_StartClient, 5000, 0, 0, "Text ID 0 is out of range"},
    };
    ExpectFaults(cases, [] {
        Registers[300] = 400;
        Registers[301] = -1;
    });
}

// ---------------------------------------------------------------------------
// Two copies of the runner.
// ---------------------------------------------------------------------------

// Whether 127.0.0.1:port is listening (/proc/net/tcp: local address in hex, state 0A).
bool Listening(uint16_t port)
{
    std::ifstream table("/proc/net/tcp");
    char wanted[16];
    snprintf(wanted, sizeof wanted, "0100007F:%04X", port);
    for (std::string line; std::getline(table, line);) {
        std::istringstream words(line);
        std::string slot, local, remote, state;
        words >> slot >> local >> remote >> state;
        if (local == wanted && state == "0A")
            return true;
    }
    return false;
}

pid_t Start_Runner(const std::string &game, const std::string &output, const std::string &errors)
{
    const pid_t pid = fork();
    if (pid == 0) {
        Child_Output_To(errors, output);
        execl(YARVHEADLESS, YARVHEADLESS, "--registers", "256,257", game.c_str(), "30", (char *)nullptr);
        _exit(127);
    }
    return pid;
}

// Waits for the runner to end, ending it by its id when it overruns: its exit status, or -1.
int Finish_Runner(pid_t pid, std::chrono::milliseconds limit)
{
    bool ended = false;
    const int status = Wait_For_Child(pid, ended, limit);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return status;
}

// A runner's frames (frame number -> registers 256 and 257) and the frame whose message `on` said
// it was connected.
struct RunnerFrames {
    int connected = -1;
    std::map<int, std::pair<int, int>> frames;
};

RunnerFrames Runner_Frames(const std::string &output, const std::string &on)
{
    RunnerFrames run;
    const RunnerOutput printed = Read_Runner(output);
    for (const auto &[frame, text] : printed.messages) {
        const std::string said = " " + text; // as the line has it, after the frame number
        if (said.size() >= on.size() && said.compare(said.size() - on.size(), on.size(), on) == 0)
            run.connected = frame;
    }
    // The six columns before the hash, then registers 256 and 257.
    for (const auto &[frame, columns] : printed.columns)
        if (columns.size() == 8)
            run.frames[frame] = {atoi(columns[6].c_str()), atoi(columns[7].c_str())};
    return run;
}

TEST(NetPlayRunners, TwoCopiesPlayInLockstep)
{
    TempDir dir;
    const uint16_t port = Free_Loopback_Port();
    ASSERT_NE(port, 0);
    const std::string server = Write_Net_Game(dir.path, "server", {Server_Setup(port), "#1546: 256\n", "#1547: 257\n"});
    const std::string client = Write_Net_Game(dir.path, "client", {Client_Setup(port), "#1546: 256\n", "#1547: 257\n"});
    const pid_t server_pid = Start_Runner(server, dir.Sub("server.out"), dir.Sub("server.err"));
    ASSERT_GT(server_pid, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!Listening(port) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const bool listening = Listening(port);
    const pid_t client_pid = listening ? Start_Runner(client, dir.Sub("client.out"), dir.Sub("client.err")) : -1;
    const int client_status = client_pid > 0 ? Finish_Runner(client_pid, std::chrono::seconds(120)) : -1;
    const int server_status = Finish_Runner(server_pid, std::chrono::seconds(120));
    ASSERT_TRUE(listening) << ReadFileText(dir.Sub("server.err"));
    ASSERT_EQ(server_status, 0) << ReadFileText(dir.Sub("server.err"));
    ASSERT_EQ(client_status, 0) << ReadFileText(dir.Sub("client.err"));

    const std::string server_out = ReadFileText(dir.Sub("server.out"));
    const std::string client_out = ReadFileText(dir.Sub("client.out"));
    const RunnerFrames server_run = Runner_Frames(server_out, " SERVER ON!");
    const RunnerFrames client_run = Runner_Frames(client_out, " CLIENT ON!");
    ASSERT_GT(server_run.connected, 0) << server_out;
    ASSERT_GT(client_run.connected, 0) << client_out;
    ASSERT_EQ(server_run.frames.size(), 30u) << server_out;
    ASSERT_EQ(client_run.frames.size(), 30u) << client_out;
    // Once connected, each copy holds in register 257 the other's register 256 of the same frame
    // or of the one before.
    const auto check = [](const RunnerFrames &mine, const RunnerFrames &other, const char *who) {
        for (const auto &[frame, registers] : mine.frames) {
            if (frame <= mine.connected)
                continue;
            SCOPED_TRACE(std::string(who) + " frame " + std::to_string(frame));
            std::vector<int> theirs;
            for (int f : {frame, frame - 1})
                if (const auto it = other.frames.find(f); it != other.frames.end())
                    theirs.push_back(it->second.first);
            const bool same_or_before = std::find(theirs.begin(), theirs.end(), registers.second) != theirs.end();
            EXPECT_TRUE(same_or_before) << "register 257 " << registers.second;
            EXPECT_GT(registers.second, 0);
        }
    };
    check(server_run, client_run, "server");
    check(client_run, server_run, "client");
}

} // namespace
