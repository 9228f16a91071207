// The socket calls the HTTP client and network play share.
#include "net/sockets.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

// Waits until the socket is ready for `events` or the deadline passes: 1 ready (or in error, which
// the call that follows reports), 0 with errno ETIMEDOUT, -1 with errno set. A deadline already
// past still looks once, without waiting.
int Wait_Ready(int sock, short events, Net_Deadline deadline)
{
    for (;;) {
        const auto left = deadline - Net_Clock::now();
        // Rounded up, so that a wait never ends just before its deadline and spins.
        const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        pollfd wait = {sock, events, 0};
        const int ready = poll(&wait, 1, ms > 0 ? int(ms) : 0);
        if (ready > 0)
            return 1;
        if (ready == 0) {
            if (Net_Clock::now() < deadline)
                continue;
            errno = ETIMEDOUT;
            return 0;
        }
        if (errno != EINTR)
            return -1;
    }
}

} // namespace

Net_Deadline Deadline_In(int limit_ms)
{
    return Net_Clock::now() + std::chrono::milliseconds(limit_ms > 0 ? limit_ms : 1);
}

int Connect_By(int sock, const sockaddr_in &address, Net_Deadline deadline)
{
    const int flags = fcntl(sock, F_GETFL);
    if (flags < 0 || fcntl(sock, F_SETFL, flags | O_NONBLOCK) != 0)
        return errno;
    int error = 0;
    if (connect(sock, (const sockaddr *)&address, sizeof address) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            const int ready = Wait_Ready(sock, POLLOUT, deadline);
            error = errno;
            socklen_t length = sizeof error;
            if (ready == 1 && getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
        }
    }
    if (fcntl(sock, F_SETFL, flags) != 0 && error == 0)
        error = errno;
    return error;
}

int Accept_By(int sock, Net_Deadline deadline)
{
    for (;;) {
        if (Wait_Ready(sock, POLLIN, deadline) != 1)
            return -1;
        const int accepted = accept4(sock, nullptr, nullptr, SOCK_CLOEXEC);
        // A client that went between the wait and the accept: wait for the next.
        if (accepted >= 0 || (errno != EINTR && errno != ECONNABORTED))
            return accepted;
    }
}

ssize_t Receive(int sock, void *buffer, size_t bytes, Net_Deadline deadline)
{
    for (;;) {
        // What has arrived is taken at once; only an empty socket waits, and never past the
        // deadline.
        const ssize_t got = recv(sock, buffer, bytes, MSG_DONTWAIT);
        if (got >= 0)
            return got;
        if (errno == EINTR)
            continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || Wait_Ready(sock, POLLIN, deadline) != 1)
            return -1;
    }
}

bool Receive_All(int sock, void *buffer, size_t bytes, Net_Deadline deadline)
{
    for (size_t got = 0; got < bytes;) {
        const ssize_t n = Receive(sock, (char *)buffer + got, bytes - got, deadline);
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

bool Send_All(int sock, const void *bytes, size_t count, Net_Deadline deadline)
{
    for (size_t sent = 0; sent < count;) {
        const ssize_t n = send(sock, (const char *)bytes + sent, count - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // A full socket waits for room, never past the deadline.
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || Wait_Ready(sock, POLLOUT, deadline) != 1)
            return false;
    }
    return true;
}
