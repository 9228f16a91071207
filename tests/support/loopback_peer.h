// The other player of network play for tests and benchmarks: one plain TCP socket on 127.0.0.1,
// every wait bounded. Nothing outside this machine is ever reached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class LoopbackPeer {
public:
    LoopbackPeer() = default;
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer &) = delete;
    LoopbackPeer &operator=(const LoopbackPeer &) = delete;

    // Listens on 127.0.0.1 on a port the kernel picks, and returns the port (0 on failure).
    uint16_t Listen();
    // Takes the first connection to the listening socket: false when none came in time.
    bool Accept(int limit_ms);
    // Connects to 127.0.0.1 on the port, trying again until the engine listens or the time is up.
    bool Connect(uint16_t port, int limit_ms);
    // Exactly `count` bytes: false when the connection ended or the time ran out first.
    bool Receive(std::string &bytes, size_t count, int limit_ms);
    // Whether no byte arrives within the time (nothing is taken).
    bool Quiet_For(int limit_ms);
    // Every byte, in pieces of `piece` bytes (0: at once) with a pause of `pause_ms` between them.
    bool Send(const std::string &bytes, size_t piece = 0, int pause_ms = 20);
    // Closes the connection and the listening socket.
    void Close();

    // The connected socket (-1 when none).
    int Socket() const { return connection_; }

private:
    int listening_ = -1;
    int connection_ = -1;
};

// A port of 127.0.0.1 that was free a moment ago (the kernel's choice).
uint16_t Free_Loopback_Port();
