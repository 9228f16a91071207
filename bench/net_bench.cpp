// The HTTP client and the game deletion, each against the plainest code that does the same work in
// the same run:
// - a 64 MiB file fetched from the loopback server by HTTPStartFileTransfer and HTTPPullData pulls,
//   against a plain loop of 4096-byte receives written into a file, from the same server;
// - a game folder of 5,000 files in 50 folders deleted by DoGameDelete, against
//   std::filesystem::remove_all of an identical tree.
// The counters give both times and the ratio (engine / plain) by wall clock and by thread CPU time.
#include "base/base.h"
#include "base/sys.h"
#include "loopback_http.h"
#include "net/net.h"
#include "syscompare.h"
#include "testsupport.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t TRANSFER_BYTES = size_t(64) << 20;

struct Server {
    LoopbackHttpServer http;
    TempDir folder;
    std::string body;
    Server() : body(TRANSFER_BYTES, 0)
    {
        for (size_t i = 0; i < body.size(); i++)
            body[i] = char(i * 131 + (i >> 12));
        http.Serve("big.bin", body);
    }
};

Server &TheServer()
{
    static Server server;
    return server;
}

bool Engine_Transfer(Server &server)
{
    if (!HTTPStartFileTransfer(server.http.Host(), "big.bin", server.folder.path, "engine.bin", 0))
        return false;
    int result;
    do
        result = HTTPPullData();
    while (result == 1);
    return result == 2;
}

// The request, then every byte after the header into the file, 4096 bytes a receive.
bool Plain_Transfer(Server &server)
{
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(server.http.Port());
    if (sock < 0 || connect(sock, (sockaddr *)&address, sizeof address) != 0)
        abort();
    const std::string request = "GET /big.bin HTTP/1.0\r\n\r\n";
    if (send(sock, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))
        abort();
    const int out = open(server.folder.Sub("plain.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char buffer[HTTP_FILE_CHUNK];
    bool header = true;
    size_t written = 0;
    for (ssize_t n; (n = recv(sock, buffer, sizeof buffer, 0)) > 0;) {
        size_t from = 0;
        if (header) {
            // The header is small and arrives first, whole, in the first receive.
            const char *end = (const char *)memmem(buffer, size_t(n), "\r\n\r\n", 4);
            if (!end)
                abort();
            from = size_t(end - buffer) + 4;
            header = false;
        }
        if (write(out, buffer + from, size_t(n) - from) != ssize_t(size_t(n) - from))
            abort();
        written += size_t(n) - from;
    }
    close(out);
    close(sock);
    return written == TRANSFER_BYTES;
}

void BM_FileTransfer(benchmark::State &state)
{
    Server &server = TheServer();
    Times engine, plain;
    bool good = true;
    for (auto _ : state) {
        engine.Add([&] { good = Engine_Transfer(server) && good; });
        plain.Add([&] { good = Plain_Transfer(server) && good; });
    }
    if (!good || std::filesystem::file_size(server.folder.Sub("engine.bin")) != TRANSFER_BYTES)
        state.SkipWithError("a transfer failed");
    Report(state, engine, plain, TRANSFER_BYTES);
}
BENCHMARK(BM_FileTransfer)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

constexpr int FOLDERS = 50;
constexpr int FILES_PER_FOLDER = 100;

void Make_Tree(const std::string &root)
{
    std::filesystem::create_directory(root);
    for (int f = 0; f < FOLDERS; f++) {
        const std::string folder = root + "/folder" + std::to_string(f);
        std::filesystem::create_directory(folder);
        for (int i = 0; i < FILES_PER_FOLDER; i++) {
            const int fd = open((folder + "/file" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT, 0644);
            if (fd < 0 || write(fd, "x", 1) != 1)
                abort();
            close(fd);
        }
    }
}

void BM_GameDelete(benchmark::State &state)
{
    TempDir main;
    snprintf(MainFolder, sizeof MainFolder, "%s", main.path.c_str());
    Times engine, plain;
    bool good = true;
    for (auto _ : state) {
        state.PauseTiming();
        Make_Tree(main.Sub("game"));
        Make_Tree(main.Sub("reference"));
        state.ResumeTiming();
        engine.Add([&] { good = DoGameDelete("game") && good; });
        plain.Add([&] { std::filesystem::remove_all(main.Sub("reference")); });
    }
    if (!good || std::filesystem::exists(main.Sub("game")))
        state.SkipWithError("the game folder was not deleted");
    Report(state, engine, plain, 0);
}
BENCHMARK(BM_GameDelete)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

} // namespace
