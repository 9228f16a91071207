// The socket calls the HTTP client and network play share. Internal to the net library.
#pragma once

#include <cstddef>
#include <netinet/in.h>
#include <sys/types.h>

// Connects the socket to the address, waiting at most limit_ms (at least 1), then makes every
// later send and receive on it wait as long at the most: 0, or the error number of the failure
// (ETIMEDOUT when the wait ran out).
int Connect_Within(int sock, const sockaddr_in &address, int limit_ms);
// Every later send and receive on the socket waits at most limit_ms (at least 1): false when the
// system refused the limit.
bool Set_Wait_Limit(int sock, int limit_ms);
// One receive: the count, 0 when the peer closed, -1 on an error or when the wait ran out.
ssize_t Receive(int sock, void *buffer, size_t bytes);
// Receives exactly `bytes` bytes, however the peer's stream is cut: false when the peer closed, a
// receive failed or a wait ran out first.
bool Receive_All(int sock, void *buffer, size_t bytes);
// Sends every byte; a peer that has gone raises no signal. False when a send failed or a wait ran
// out first.
bool Send_All(int sock, const void *bytes, size_t count);
