// Network play's exchange against the plainest code that does the same work on the same sockets:
// 10,000 exchanges of a 512-byte packet with the engine as client (DoNetplay: its send function
// pushes a register, the packet goes to a peer thread acting as server, whose packet comes back,
// and the receive function pulls a register), against 10,000 plain send-and-receive round trips of
// 512 bytes between the same two sockets and the same peer. The counters give both times and the
// ratio (engine / plain) by wall clock and by thread CPU time.
#include "base/base.h"
#include "base/sys.h"
#include "files/compiler/compiler.h"
#include "files/files.h"
#include "loopback_peer.h"
#include "net/net.h"
#include "script/instructions/instructions.h"
#include "script/script.h"
#include "syscompare.h"
#include "testsupport.h"
#include "timing.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <thread>

namespace {

constexpr int EXCHANGES = 10000;
constexpr size_t PACKET = 512;
constexpr int LIMIT_MS = 10000;

// Game functions 0 (send) and 1 (receive), compiled from source as a game's are.
struct NetFunctions {
    TempDir dir;
    FuncEntry entries[2]{};
    FuncMeta meta{};

    NetFunctions()
    {
        if (!SysChangeFolder(dir.path.c_str()))
            abort();
        Num_Registers = 8;
        InitRam();
        meta.Total_Count = meta.Game_Count = 2;
        meta.Entries = entries;
        CurrFuncMeta = &meta;
        Compile(0, "#1546: 256\n# End\n");
        Compile(1, "#1547: 257\n# End\n");
        GameFuncStruct.HandlerTable = GameFuncs.data();
        GameFuncStruct.FunctionList = entries;
        GameFuncStruct.FunctionCount = 2;
        CurrFuncStruct = &GameFuncStruct;
        Func_InitFuncStruct();
        SendFunc = 0;
        RecvFunc = 1;
    }

    void Compile(uint16_t id, const std::string &source)
    {
        dir.Write("func.txt", source);
        BFile f{};
        if (!bopen("func.txt", &f))
            abort();
        CompileFuncID = id;
        ReadFuncEntry(&f, &entries[id].Instructions, &entries[id]);
        bclose(&f);
    }
};

// The peer: answers every packet with one of its own until the engine closes the connection.
void Echo(LoopbackPeer &peer)
{
    std::string packet;
    while (peer.Receive(packet, PACKET, LIMIT_MS) && peer.Send(packet)) {
    }
}

bool Plain_Round_Trip(int sock, char *buffer)
{
    if (send(sock, buffer, PACKET, MSG_NOSIGNAL) != ssize_t(PACKET))
        return false;
    for (size_t got = 0; got < PACKET;) {
        const ssize_t n = recv(sock, buffer + got, PACKET - got, 0);
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

void BM_NetPlayExchange(benchmark::State &state)
{
    NetFunctions functions;
    LoopbackPeer peer;
    const uint16_t port = peer.Listen();
    std::thread server([&] {
        if (peer.Accept(LIMIT_MS))
            Echo(peer);
    });
    bool good = PrepareClient(port, "127.0.0.1") && PacketBuffSize == int32_t(PACKET);
    Times engine, plain;
    char buffer[PACKET] = {};
    int32_t expected = 0;
    for (auto _ : state) {
        if (!good)
            break;
        engine.Add([&] {
            for (int i = 0; i < EXCHANGES; i++) {
                Registers[256] = ++expected;
                DoNetplay();
            }
        });
        // The peer echoes: the last value pushed is the one pulled.
        good = connectiontype == 2 && Registers[257] == expected;
        plain.Add([&] {
            for (int i = 0; i < EXCHANGES && good; i++)
                good = Plain_Round_Trip(CliSock, buffer);
        });
    }
    Close_NetPlay();
    server.join();
    if (!good)
        state.SkipWithError("an exchange failed");
    Report(state, engine, plain, PACKET * EXCHANGES);
}
BENCHMARK(BM_NetPlayExchange)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

} // namespace
