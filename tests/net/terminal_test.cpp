// Text from a server or a game reaches a terminal escaped: the programs' echo of on-screen messages
// and the headless runner's "message" lines print a control byte as "\xNN", while the on-screen
// list keeps the text as it came.
#include "base/base.h"
#include "base/messagecount.h"
#include "game_fixture.h"
#include "loopback_http.h"
#include "net/net.h"
#include "test_game.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TerminalEcho, AServersStatusBytesAreEchoedEscaped)
{
    Install_Null_Front_End();
    LoopbackHttpServer server;
    LoopbackHttpServer::Reply reply;
    reply.bytes = "HTTP/1.0 \x01\x1B[\r\n\r\n";
    server.Serve("a.txt", reply);
    Echo_Messages(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(HTTPGetFile(server.Host(), "a.txt", 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "HTTP response: \\x01\\x1B[\n" + server.Host() + "\na.txt\n");
    EXPECT_EQ(Posted_Messages(), (std::vector<std::string>{"HTTP response: \x01\x1B[", server.Host(), "a.txt"}));
}

TEST(TerminalEcho, TheHeadlessRunnerPrintsAMessagesControlBytesEscaped)
{
    TempDir dir;
    const std::string game = Write_Test_Game(dir.path);
    std::string def = ReadFileText(game + "/game.def");
    const std::string text = std::string("Text: ") + TEST_GAME_MESSAGE + "\n";
    ASSERT_NE(def.find(text), std::string::npos);
    def.replace(def.find(text), text.size(), "Text: esc\x1B[2Jname bad\x01name\n");
    TempDir files;
    files.path = game;
    files.Write("game.def", def);
    files.path.clear();

    int status = -1;
    const std::string output = Run_Program(std::string(YARVHEADLESS) + " " + game + " 30", status);
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find(" esc\\x1B[2Jname bad\\x01name\n"), std::string::npos) << output;
    EXPECT_EQ(output.find_first_of("\x01\x1B"), std::string::npos) << "a raw control byte reached the terminal";
}

} // namespace
