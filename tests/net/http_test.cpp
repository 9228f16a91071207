// The HTTP client against the loopback server: the request, status lines, headers, memory and file
// transfers, their failures, display names, and hosts and paths refused before any connection.
#include "base/base.h"
#include "base/messagecount.h"
#include "files/files.h"
#include "game/start/start.h"
#include "game_fixture.h"
#include "loopback_http.h"
#include "net/net.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Reply = LoopbackHttpServer::Reply;


// Produces letters from (i*7 + i/251) % 26, so i=0 is 'a', i=1 is 'h' and i=251 is 'q'. The i/251
// term shifts the pattern every 251 bytes, so a piece landing in the wrong place shows.
std::string Body_Of(size_t size)
{
    std::string body(size, 0);
    for (size_t i = 0; i < size; i++)
        body[i] = char('a' + (i * 7 + i / 251) % 26);
    return body;
}

std::string Received()
{
    // Covers HTTPGot's whole size, zero bytes included, not just up to the first zero.
    return std::string((const char *)HTTPGot.data, HTTPGot.size);
}

// The reply is sent exactly as given, status line and headers included, unlike a plain body passed
// to Serve.
Reply Raw(const std::string &bytes)
{
    Reply reply;
    reply.bytes = bytes;
    return reply;
}

class Http : public ::testing::Test {
protected:
    void SetUp() override { Install_Null_Front_End(); }
    LoopbackHttpServer server;
    TempDir dir;
};

TEST_F(Http, TheRequestIsExactAndTheBodyArrivesInMemory)
{
    server.Serve("a/b.txt", "hello");
    // A trailing 0 with no folder and name makes a transfer into memory (HTTPGot); the overload
    // with a folder and a file name writes a file.
    ASSERT_EQ(HTTPGetFile(server.Host(), "a/b.txt", 0), 1);
    ASSERT_EQ(server.Requests().size(), 1u);
    // The request is HTTP/1.0 with a Host field carrying the loopback port, CRLF line ends and a
    // closing empty line.
    EXPECT_EQ(server.Requests()[0],
              "GET /a/b.txt HTTP/1.0\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\nUser-Agent: YARV\r\n\r\n");
    EXPECT_EQ(Received(), "hello");
    // After completion the position is rewound, the socket is closed (-1) and no transfer is
    // marked as working.
    EXPECT_EQ(HTTPGot.position, 0u);
    EXPECT_EQ(Sock_working, 0);
    EXPECT_EQ(HTTPSock, -1);
    // Every close gives the window its title back.
    EXPECT_STREQ(Null_Window_Title, "Marblekite Game Engine");
    EXPECT_TRUE(Posted_Messages().empty());
}

TEST_F(Http, StatusLines)
{
    const std::string host = server.Host();
    struct Case {
        const char *name;
        Reply reply;
        int result;
        std::vector<std::string> messages;
    };
    Reply byte_at_a_time = Raw(LoopbackHttpServer::Ok("ok"));
    // A piece of 1 sends one byte per send, so the status line and header must be put together
    // across many receives.
    byte_at_a_time.piece = 1;
    // Non-2xx statuses fail and post the code, host and path; 206 counts as success; a reply cut
    // inside the status line or header fails with its own message.
    const Case cases[] = {
        {"404", Raw("HTTP/1.0 404 Not Found\r\n\r\n"), 0, {"HTTP response: 404", host, "a/b.txt"}},
        {"500 of HTTP/1.1", Raw("HTTP/1.1 500 Oops\r\n\r\n"), 0, {"HTTP response: 500", host, "a/b.txt"}},
        {"206", Raw("HTTP/1.0 206 Partial Content\r\nContent-Length: 2\r\n\r\nok"), 1, {}},
        {"one byte per send", byte_at_a_time, 1, {}},
        {"status cut short", Raw("HTTP/1.0 2"), 0, {"Recv ended before proper HTTP response code!"}},
        {"header cut short", Raw("HTTP/1.0 200 OK\r\nContent-Len"), 0, {"Recv ended mid-header!"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Base_Messages();
        server.Serve("a/b.txt", c.reply);
        EXPECT_EQ(HTTPGetFile(host, "a/b.txt", 0), c.result);
        std::vector<std::string> messages = Posted_Messages();
        if (c.result == 1) {
            EXPECT_EQ(Received(), "ok");
        }
        // The whole message list is compared, so any extra message fails the case.
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(HTTPSock, -1);
        EXPECT_EQ(Sock_working, 0);
    }
}

TEST_F(Http, HeadersAreReadWithinTheirLimits)
{
    struct Case {
        const char *name;
        std::string header; // after the status line, up to and including the empty line
        int result;
        int64_t size;
        const char *message; // the last message, or null for none
    };
    const std::string long_line(2000, 'x');
    // 70000 bytes passes 64 KiB (65536). 4194305 is one byte over 4 MiB, and 5000000000 is over 32
    // bits. "content-length" is not matched, so the size stays 0 and the body is read until close.
    // A 2000-byte line without a colon is skipped.
    const Case cases[] = {
        {"line feeds only", "Content-Length: 3\n\n", 1, 3, nullptr},
        {"carriage returns and line feeds", "Server: t\r\nContent-Length: 3\r\n\r\n", 1, 3, nullptr},
        {"lower case is not the field", "content-length: 3\r\n\r\n", 1, 0, "No content size found!"},
        {"a long line without a colon first", long_line + "\r\nContent-Length: 3\r\n\r\n", 1, 3, nullptr},
        {"a header past 64 KiB", "X-Fill: " + std::string(70000, 'y') + "\r\n\r\n", 0, 0, "Header too large"},
        {"a negative size", "Content-Length: -5\r\n\r\n", 0, 0, "Bad content size"},
        {"a size with letters", "Content-Length: 12x\r\n\r\n", 0, 0, "Bad content size"},
        {"an empty size", "Content-Length:\r\n\r\n", 0, 0, "Bad content size"},
        {"a size past every limit", "Content-Length: 5000000000\r\n\r\n", 0, 0, "Bad content size"},
        {"a size past the memory limit", "Content-Length: 4194305\r\n\r\n", 0, 0, "Bad content size"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Base_Messages();
        // The first line ends where a bare line feed would, so the status line is the same for all.
        server.Serve("h", Raw("HTTP/1.0 200 OK\n" + c.header + "abc"));
        ASSERT_EQ(HTTPStartFileTransfer(server.Host(), "h", 0), c.result);
        if (c.result == 1) {
            EXPECT_EQ(Sock_Size, c.size);
            int pulled;
            do
                pulled = HTTPPullData();
            while (pulled == 1);
            EXPECT_EQ(pulled, 2);
            // The header ends at its first empty line: the body is what follows it.
            EXPECT_EQ(Received(), "abc");
        }
        if (c.message) {
            EXPECT_EQ(Posted_Messages().back(), c.message);
        } else {
            EXPECT_TRUE(Posted_Messages().empty());
        }
    }
}

TEST_F(Http, HeaderFieldsAreReadOneLineAtATime)
{
    server.Serve("h", Raw("HTTP/1.0 200 OK\r\nServer: t\r\n" + std::string(600, 'n') + ":v\r\nContent-Length: 0\r\n\r\n"));
    ASSERT_EQ(HTTPStartFileTransfer(server.Host(), "h", 1), 1);
    // Rewinds the header so its fields are read from the first line after the status.
    HTTPHead.position = 0;
    // Each call returns 0 with the next field name in tempstring and stops at the colon, leaving
    // the position on the space that follows.
    ASSERT_EQ(GetHTTPHeadString(), 0);
    EXPECT_STREQ(tempstring, "Server");
    EXPECT_EQ(HTTPHead.data[HTTPHead.position], ' ');
    // A name longer than the buffer is cut at 511 bytes; the next call goes on at the next line.
    ASSERT_EQ(GetHTTPHeadString(), 0);
    EXPECT_EQ(std::string(tempstring), std::string(511, 'n'));
    ASSERT_EQ(GetHTTPHeadString(), 0);
    EXPECT_STREQ(tempstring, "Content-Length");
    ASSERT_EQ(GetHTTPHeadString(), 0);
    // The empty line ending the header gives an empty name, and the call after it returns 1.
    EXPECT_STREQ(tempstring, "");
    EXPECT_EQ(GetHTTPHeadString(), 1);
}

TEST_F(Http, MemoryTransfersTakeAtMost512BytesAPull)
{
    const std::string body = Body_Of(1300);
    server.Serve("m", body);
    ASSERT_EQ(HTTPStartFileTransfer(server.Host(), "m", 0), 1);
    EXPECT_EQ(Sock_Size, 1300);
    EXPECT_EQ(Sock_working, 1);
    struct Pull {
        int result;
        uint32_t position;
        uint8_t percent;
    };
    // 1300 bytes take pulls of 512, 1024 and then the last 276. Percent is truncated: 512*100/1300
    // = 39.4 gives 39 and 1024*100/1300 = 78.8 gives 78. The final pull returns 2, rewinds and
    // shows 100.
    for (const Pull &expected : {Pull{1, 512, 39}, Pull{1, 1024, 78}, Pull{2, 0, 100}}) {
        EXPECT_EQ(HTTPPullData(), expected.result);
        EXPECT_EQ(HTTPGot.position, expected.position);
        EXPECT_EQ(Sock_Percent, expected.percent);
    }
    EXPECT_EQ(Received(), body);
    EXPECT_EQ(Sock_left, 0);
    EXPECT_EQ(Sock_working, 0);
    EXPECT_EQ(HTTPPullData(), 0);
}

TEST_F(Http, AMemoryTransferClosedEarlyKeepsAZeroTail)
{
    const std::string body = Body_Of(1300);
    Reply reply = Raw(LoopbackHttpServer::Ok(body));
    // The server closes after 700 of the 1300 announced bytes; the memory transfer still succeeds,
    // sized by Content-Length, with the last 600 bytes left zero.
    reply.cut = reply.bytes.size() - 600;
    server.Serve("m", reply);
    EXPECT_EQ(HTTPGetFile(server.Host(), "m", 0), 1);
    ASSERT_EQ(HTTPGot.size, 1300u);
    EXPECT_EQ(Received().substr(0, 700), body.substr(0, 700));
    EXPECT_EQ(Received().substr(700), std::string(600, '\0'));
}

TEST_F(Http, AMemoryTransferWithoutASizeReadsUntilClose)
{
    const std::string body = Body_Of(5000);
    server.Serve("m", Raw("HTTP/1.0 200 OK\r\n\r\n" + body));
    ASSERT_EQ(HTTPGetFile(server.Host(), "m", 0), 1);
    EXPECT_EQ(Received(), body);
    EXPECT_EQ(Sock_Percent, 100);
    // With no Content-Length the body is read until close, shown at 100 percent, and a message is
    // posted though the transfer succeeds.
    EXPECT_EQ(Posted_Messages(), std::vector<std::string>{"No content size found!"});

    // More than a memory transfer may hold fails.
    Reset_Base_Messages();
    // One byte over HTTP_MEMORY_LIMIT makes the transfer fail and close the socket.
    server.Serve("big", Raw("HTTP/1.0 200 OK\r\n\r\n" + std::string(HTTP_MEMORY_LIMIT + 1, 'z')));
    EXPECT_EQ(HTTPGetFile(server.Host(), "big", 0), 0);
    EXPECT_EQ(Posted_Messages().back(), "Transfer too large");
    EXPECT_EQ(HTTPSock, -1);
}

TEST_F(Http, AFileWithoutASizeIsCompleteWhenTheServerCloses)
{
    const std::string body = Body_Of(10000);
    server.Serve("f.bin", Raw("HTTP/1.0 200 OK\r\n\r\n" + body));
    // A missing output folder makes the start fail before any body is read.
    ASSERT_EQ(HTTPStartFileTransfer(server.Host(), "f.bin", dir.path, "sub/f.bin", 0), 0)
        << "the folder is not there";
    std::filesystem::create_directory(dir.Sub("sub"));
    ASSERT_EQ(HTTPStartFileTransfer(server.Host(), "f.bin", dir.path, "sub/f.bin", 0), 1);
    EXPECT_EQ(Sock_OutFileName, "sub/f.bin");
    int pulls = 0, result;
    while ((result = HTTPPullData()) == 1) {
        pulls++;
        EXPECT_EQ(Sock_Percent, 100);
        // Nothing stands at the target before the transfer is whole.
        EXPECT_FALSE(std::filesystem::exists(dir.Sub("sub/f.bin")));
    }
    EXPECT_EQ(result, 2);
    EXPECT_GE(pulls, 3);
    // Without a size, Sock_left ends at the count of bytes received (10000 here); the sized memory
    // transfer above ends at 0.
    EXPECT_EQ(Sock_left, 10000);
    EXPECT_EQ(ReadFileText(dir.Sub("sub/f.bin")), body);
    EXPECT_TRUE(SaveLeftovers(dir.Sub("sub")).empty());
}

TEST_F(Http, PercentStaysRightPast21MB)
{
    // 24 << 20 is 25165824 bytes, beyond the roughly 21.47 million bytes at which a byte count
    // times 100 no longer fits in a signed 32-bit int; percent must still rise steadily to 100.
    const std::string body(24 << 20, 'p');
    server.Serve("big.bin", body);
    ASSERT_EQ(HTTPStartFileTransfer(server.Host(), "big.bin", dir.path, "big.bin", 0), 1);
    uint8_t last = 0;
    int result;
    while ((result = HTTPPullData()) == 1) {
        ASSERT_GE(Sock_Percent, last);
        ASSERT_LE(Sock_Percent, 100);
        last = Sock_Percent;
    }
    EXPECT_EQ(result, 2);
    EXPECT_EQ(last, 100);
    EXPECT_EQ(std::filesystem::file_size(dir.Sub("big.bin")), body.size());
}

// A transfer that fails keeps the file already at the target, and leaves no temporary file.
TEST_F(Http, FailedFileTransfersKeepTheEarlierFile)
{
    const std::string body = Body_Of(5000);
    Reply short_body = Raw(LoopbackHttpServer::Ok(body));
    // Only 100 of the 5000 body bytes are sent. The copies then end with a reset or a stall
    // instead, and the last one stalls before sending anything at all.
    short_body.cut = short_body.bytes.size() - 4900;
    Reply reset = short_body;
    reset.end = Reply::End::Reset;
    Reply stalled_body = short_body;
    stalled_body.end = Reply::End::Stall;
    Reply stalled_status = stalled_body;
    stalled_status.cut = 0;
    struct Case {
        const char *name;
        Reply reply;
        const char *message;
    };
    const Case cases[] = {
        {"ended early", short_body, "Transfer ended early"},
        {"reset", reset, "Recv error -1"},
        {"stalled in the body", stalled_body, "Recv error -1"},
        {"stalled before the status", stalled_status, "Recv error -1"},
    };
    // A 200 ms timeout makes the stalled cases fail well inside the 5-second bound checked below.
    Net_Timeout_Ms = 200;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Base_Messages();
        dir.Write("f.bin", "old");
        server.Serve("f.bin", c.reply);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(HTTPGetFile(server.Host(), "f.bin", dir.path, "f.bin", 0), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_TRUE(Has_Message(c.message)) << ::testing::PrintToString(Posted_Messages());
        // The old target keeps its contents and no temporary file remains.
        EXPECT_EQ(ReadFileText(dir.Sub("f.bin")), "old");
        EXPECT_TRUE(SaveLeftovers(dir.path).empty());
        EXPECT_EQ(HTTPSock, -1);
        EXPECT_EQ(Sock_working, 0);
    }
}

// A server that drips its reply, each byte well inside any single wait, still ends the transfer at
// its deadline: the status line and header of any transfer, and a memory transfer's body, must be
// whole within Net_Timeout_Ms of the transfer's start. Every drip here lasts seconds longer than
// the deadline and its margin, so a transfer that waits for it shows.
TEST_F(Http, ADrippingServerFailsAtTheDeadline)
{
    constexpr auto LIMIT = std::chrono::milliseconds(300);
    constexpr auto MARGIN = std::chrono::milliseconds(1000);
    const std::string status = "HTTP/1.0 200 OK\r\n";
    const std::string head = status + "Content-Length: 40\r\n\r\n";
    const std::string body = Body_Of(40);
    // One byte every 100 ms after the first `lead` bytes.
    const auto dripped = [](const std::string &bytes, size_t lead) {
        Reply reply = Raw(bytes);
        reply.lead = lead;
        reply.piece = 1;
        reply.pause_ms = 100;
        return reply;
    };
    struct Case {
        const char *name;
        Reply reply;
        bool to_file;
    };
    // The lead sends the status line, or the status line and header, at once; the drip then covers
    // the rest: the status line, the header for a file or memory transfer, or a memory body. Forty
    // body bytes at 100 ms each take 4 s, far beyond the 300 ms limit.
    const Case cases[] = {
        {"the status line, to memory", dripped(head + body, 0), false},
        {"the header, to a file", dripped(head + body, status.size()), true},
        {"the header, to memory", dripped(head + body, status.size()), false},
        {"a memory body", dripped(head + body, head.size()), false},
    };
    Net_Timeout_Ms = int(LIMIT.count());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Base_Messages();
        server.Serve("d.bin", c.reply);
        const auto start = std::chrono::steady_clock::now();
        const int result = c.to_file ? HTTPGetFile(server.Host(), "d.bin", dir.path, "d.bin", 0)
                                     : HTTPGetFile(server.Host(), "d.bin", 0);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(result, 0);
        EXPECT_GE(took, LIMIT);
        // The call must last at least the limit but end within one second after it.
        EXPECT_LT(took, LIMIT + MARGIN);
        EXPECT_EQ(Posted_Messages(), std::vector<std::string>{"Recv error -1"});
        EXPECT_EQ(HTTPSock, -1);
        EXPECT_EQ(Sock_working, 0);
        EXPECT_FALSE(std::filesystem::exists(dir.Sub("d.bin")));
        EXPECT_TRUE(SaveLeftovers(dir.path).empty());
    }
}

// A file's body is pulled across frames: a server dripping it for longer than the deadline holds
// no pull longer than Net_Timeout_Ms, and the file arrives whole.
TEST_F(Http, AFileBodyDrippedPastTheDeadlineArrivesAPieceAPull)
{
    constexpr auto LIMIT = std::chrono::milliseconds(300);
    constexpr auto MARGIN = std::chrono::milliseconds(1000);
    const std::string body = Body_Of(12);
    Reply reply = Raw(LoopbackHttpServer::Ok(body));
    // Status and header arrive at once, and only the 12 body bytes drip, about 1.2 s in all, which
    // outlasts the 300 ms deadline.
    reply.lead = reply.bytes.size() - body.size();
    reply.piece = 1;
    reply.pause_ms = 100;
    server.Serve("f.bin", reply);
    Net_Timeout_Ms = int(LIMIT.count());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(HTTPStartFileTransfer(server.Host(), "f.bin", dir.path, "f.bin", 0), 1);
    std::chrono::steady_clock::duration longest{};
    int result;
    do {
        const auto before = std::chrono::steady_clock::now();
        result = HTTPPullData();
        longest = std::max(longest, std::chrono::steady_clock::now() - before);
    } while (result == 1);
    EXPECT_EQ(result, 2);
    EXPECT_GT(std::chrono::steady_clock::now() - start, LIMIT) << "the drip outlasted one deadline";
    // No single pull may hold for the deadline plus its margin, though the whole transfer takes
    // longer.
    EXPECT_LT(longest, LIMIT + MARGIN);
    EXPECT_EQ(ReadFileText(dir.Sub("f.bin")), body);
    EXPECT_TRUE(Posted_Messages().empty());
}

TEST_F(Http, AServerThatClosesBeforeTheRequestEndsOnlyTheTransfer)
{
    server.CloseAtOnce(true);
    // Three failures in a row show that each one leaves the client ready for the next, with no
    // output file created.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(HTTPGetFile(server.Host(), "f.bin", dir.path, "f.bin", 0), 0);
    EXPECT_FALSE(Posted_Messages().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.Sub("f.bin")));
}

TEST_F(Http, ANewTransferReplacesTheOneUnderWay)
{
    Reply stalled = Raw(LoopbackHttpServer::Ok(Body_Of(5000)));
    stalled.cut = 100;
    stalled.end = Reply::End::Stall;
    server.Serve("a.bin", stalled);
    server.Serve("b.bin", "second");
    // The stalled transfer leaves a temporary file until the next transfer starts; starting b.bin
    // abandons a.bin and removes that file.
    ASSERT_EQ(HTTPStartFileTransfer(server.Host(), "a.bin", dir.path, "a.bin", 0), 1);
    EXPECT_EQ(SaveLeftovers(dir.path).size(), 1u);
    ASSERT_EQ(HTTPGetFile(server.Host(), "b.bin", dir.path, "b.bin", 0), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.Sub("a.bin")));
    EXPECT_EQ(ReadFileText(dir.Sub("b.bin")), "second");
    EXPECT_TRUE(SaveLeftovers(dir.path).empty());
}

TEST_F(Http, OutputFilesStayBeneathTheirFolder)
{
    TempDir outside;
    outside.Write("victim", "safe");
    // "out" is a link to a folder outside and "link" a link to a file there. Writing through
    // either, writing to "../victim", and creating a file under the linked folder are all refused
    // before anything is written.
    std::filesystem::create_directory_symlink(outside.path, dir.Sub("out"));
    std::filesystem::create_symlink(outside.path + "/victim", dir.Sub("link"));
    server.Serve("f.bin", "body");
    for (const char *path : {"out/victim", "link", "../victim", "out/new"}) {
        SCOPED_TRACE(path);
        Reset_Base_Messages();
        EXPECT_EQ(HTTPGetFile(server.Host(), "f.bin", dir.path, path, 0), 0);
        EXPECT_EQ(Posted_Messages(), (std::vector<std::string>{"Can't open output file:", path}));
    }
    EXPECT_EQ(ReadFileText(outside.Sub("victim")), "safe");
    EXPECT_FALSE(std::filesystem::exists(outside.Sub("new")));
    // The link itself is left in place, not replaced by a file.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Sub("link")));
}

TEST_F(Http, DisplayNames)
{
    const struct {
        const char *path;
        // A path with a query shows as " ". The name after the last '/' or '\\' is shown with %20
        // decoded. Names longer than 9 characters are cut to 9 plus "...", so "Big Level Pack.zip"
        // becomes "Big Level...".
        const char *shown;
    } cases[] = {
        {"YARV/counter.php?m=view&g=x", " "},
        {"Games/zone01.lst", "zone01.lst"},
        {"Games/Big%20Level%20Pack.zip", "Big Level..."},
        {"a?", "a?"},
        {"x\\a%20b.txt", "a b.txt"},
        {"abcdefghijklm", "abcdefghi..."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        server.Serve(c.path, "x");
        ASSERT_EQ(HTTPGetFile(server.Host(), c.path, 0), 1);
        EXPECT_EQ(Sock_FN, c.shown);
    }
}

TEST_F(Http, HostsAndPathsAreCheckedBeforeConnecting)
{
    // A space, a CRLF, port 0, port 70000 (over 65535), an empty or non-numeric port, NONE and an
    // empty host all fail with the resolve and connect messages.
    for (const char *host : {"bad host", "h\r\nX: y", "h:0", "h:70000", "h:", "h:8x", "NONE", ""}) {
        SCOPED_TRACE(host);
        Reset_Base_Messages();
        EXPECT_EQ(HTTPGetFile(host, "a.txt", 0), 0);
        EXPECT_EQ(Posted_Messages(), (std::vector<std::string>{"Couldn't resolve host...", host, "Couldn't connect to site..."}));
    }
    // A space, a tab, a CRLF or a DEL byte in the path is refused with one message.
    for (const char *path : {"a b", "a\tb", "a\r\nX: y", "a\x7f"}) {
        SCOPED_TRACE(path);
        Reset_Base_Messages();
        EXPECT_EQ(HTTPGetFile(server.Host(), path, 0), 0);
        EXPECT_EQ(Posted_Messages(), std::vector<std::string>{"Bad request path"});
    }
    // The server having seen no request shows that every refusal came before connecting.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(Http, APortNobodyListensOnFailsToConnect)
{
    std::string closed;
    {
        // Destroying the server at the end of this block leaves its port closed, so connecting
        // fails with the single connect message.
        LoopbackHttpServer gone;
        closed = gone.Host();
    }
    EXPECT_EQ(HTTPGetFile(closed, "a.txt", 0), 0);
    EXPECT_EQ(Posted_Messages(), std::vector<std::string>{"Couldn't connect to site..."});
    EXPECT_EQ(HTTPPullData(), 0);
    EXPECT_EQ(HTTPSock, -1);
}

} // namespace
