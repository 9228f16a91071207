// The socket calls the HTTP client and network play share.
#include "net/sockets.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace {

int At_Least_One(int limit_ms)
{
    return limit_ms > 0 ? limit_ms : 1;
}

} // namespace

bool Set_Wait_Limit(int sock, int limit_ms)
{
    limit_ms = At_Least_One(limit_ms);
    const timeval limit = {limit_ms / 1000, (limit_ms % 1000) * 1000};
    return setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) == 0 &&
           setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0;
}

int Connect_Within(int sock, const sockaddr_in &address, int limit_ms)
{
    const int flags = fcntl(sock, F_GETFL);
    if (flags < 0 || fcntl(sock, F_SETFL, flags | O_NONBLOCK) != 0)
        return errno;
    int error = 0;
    if (connect(sock, (const sockaddr *)&address, sizeof address) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            pollfd wait = {sock, POLLOUT, 0};
            int ready;
            do
                ready = poll(&wait, 1, At_Least_One(limit_ms));
            while (ready < 0 && errno == EINTR);
            error = ETIMEDOUT;
            socklen_t length = sizeof error;
            if (ready == 1 && getsockopt(sock, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
        }
    }
    if (fcntl(sock, F_SETFL, flags) != 0 && error == 0)
        error = errno;
    if (error == 0 && !Set_Wait_Limit(sock, limit_ms))
        error = errno;
    return error;
}

ssize_t Receive(int sock, void *buffer, size_t bytes)
{
    ssize_t got;
    do
        got = recv(sock, buffer, bytes, 0);
    while (got < 0 && errno == EINTR);
    return got;
}

bool Receive_All(int sock, void *buffer, size_t bytes)
{
    for (size_t got = 0; got < bytes;) {
        const ssize_t n = Receive(sock, (char *)buffer + got, bytes - got);
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

bool Send_All(int sock, const void *bytes, size_t count)
{
    for (size_t sent = 0; sent < count;) {
        const ssize_t n = send(sock, (const char *)bytes + sent, count - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}
