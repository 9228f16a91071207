// The socket calls the HTTP client and network play share. Internal to the net library.
//
// Every wait runs to a deadline rather than for a time per call: a peer that sends one byte just
// inside each wait would otherwise hold the caller as long as it liked.
#pragma once

#include <chrono>
#include <cstddef>
#include <netinet/in.h>
#include <sys/types.h>

using Net_Clock = std::chrono::steady_clock;
using Net_Deadline = Net_Clock::time_point;

// The moment limit_ms (at least 1) from now.
Net_Deadline Deadline_In(int limit_ms);
// Connects the socket to the address by the deadline: 0, or the error number of the failure
// (ETIMEDOUT when the deadline passed).
int Connect_By(int sock, const sockaddr_in &address, Net_Deadline deadline);
// The next connection on the listening socket by the deadline: -1 with errno set (ETIMEDOUT when
// none came).
int Accept_By(int sock, Net_Deadline deadline);
// One receive, waiting no later than the deadline: the count, 0 when the peer closed, -1 on an
// error or when the deadline passed first (errno ETIMEDOUT).
ssize_t Receive(int sock, void *buffer, size_t bytes, Net_Deadline deadline);
// Receives exactly `bytes` bytes, however the peer's stream is cut: false when the peer closed, a
// receive failed or the deadline passed first.
bool Receive_All(int sock, void *buffer, size_t bytes, Net_Deadline deadline);
// Sends every byte; a peer that has gone raises no signal. False when a send failed or the
// deadline passed first.
bool Send_All(int sock, const void *bytes, size_t count, Net_Deadline deadline);
