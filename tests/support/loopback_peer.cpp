#include "loopback_peer.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

sockaddr_in Loopback(uint16_t port)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

uint16_t Port_Of(int sock)
{
    sockaddr_in address = {};
    socklen_t length = sizeof address;
    if (getsockname(sock, (sockaddr *)&address, &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

// Any poll event counts, so a closed peer or an error also returns true; a signal restarts the
// wait.
bool Readable_Within(int sock, int limit_ms)
{
    pollfd wait = {sock, POLLIN, 0};
    int ready;
    do
        ready = poll(&wait, 1, limit_ms);
    while (ready < 0 && errno == EINTR);
    return ready == 1;
}

// Small pieces leave at once instead of being merged, so Send's pauses reach the other side.
void No_Delay(int sock)
{
    const int on = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

} // namespace

LoopbackPeer::~LoopbackPeer()
{
    Close();
}

uint16_t LoopbackPeer::Listen()
{
    // Stored first so Close releases it even when bind or listen fails.
    listening_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(0);
    if (listening_ < 0 || bind(listening_, (const sockaddr *)&address, sizeof address) != 0 || listen(listening_, 1) != 0)
        return 0;
    return Port_Of(listening_);
}

bool LoopbackPeer::Accept(int limit_ms)
{
    // Polling first bounds the wait; accept4 alone would block.
    if (listening_ < 0 || !Readable_Within(listening_, limit_ms))
        return false;
    connection_ = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection_ >= 0)
        No_Delay(connection_);
    return connection_ >= 0;
}

bool LoopbackPeer::Connect(uint16_t port, int limit_ms)
{
    // A failed connect spoils its socket, so each 10 ms try opens a fresh one; one try is made
    // even with a limit of 0.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    const sockaddr_in address = Loopback(port);
    do {
        connection_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connection_ >= 0 && connect(connection_, (const sockaddr *)&address, sizeof address) == 0) {
            No_Delay(connection_);
            return true;
        }
        if (connection_ >= 0)
            close(connection_);
        connection_ = -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

bool LoopbackPeer::Receive(std::string &bytes, size_t count, int limit_ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    bytes.assign(count, 0);
    for (size_t got = 0; got < count;) {
        // One deadline covers the whole read: with a 100 ms limit and 60 ms spent on earlier
        // bytes, poll gets 40 ms.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !Readable_Within(connection_, int(left.count())))
            return false;
        const ssize_t n = recv(connection_, bytes.data() + got, count - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // 0 means the peer closed early; bytes keeps what arrived.
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

bool LoopbackPeer::Quiet_For(int limit_ms)
{
    return !Readable_Within(connection_, limit_ms);
}

bool LoopbackPeer::Send(const std::string &bytes, size_t piece, int pause_ms)
{
    // 10 bytes with piece 4 go out as 4, 4 and 2, pausing before the second and third.
    if (piece == 0)
        piece = bytes.size();
    for (size_t sent = 0; sent < bytes.size();) {
        if (sent > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
        const size_t end = std::min(bytes.size(), sent + piece);
        while (sent < end) {
            // Repeats until the piece is out; MSG_NOSIGNAL turns a closed peer into an error
            // return instead of SIGPIPE.
            const ssize_t n = send(connection_, bytes.data() + sent, end - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            sent += size_t(n);
        }
    }
    return true;
}

void LoopbackPeer::Close()
{
    // Resetting to -1 makes a later Close do nothing.
    for (int *sock : {&connection_, &listening_}) {
        if (*sock >= 0)
            close(*sock);
        *sock = -1;
    }
}

// The socket closes at once, so the port is free only until something else binds it; 0 on failure.
uint16_t Free_Loopback_Port()
{
    const int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = Loopback(0);
    uint16_t port = 0;
    if (sock >= 0 && bind(sock, (const sockaddr *)&address, sizeof address) == 0)
        port = Port_Of(sock);
    if (sock >= 0)
        close(sock);
    return port;
}
