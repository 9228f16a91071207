// Waiting for a child process that a process test started.
#pragma once

#include <chrono>
#include <sys/types.h>

// Polls the child until it ends or the time is up: its exit status (1000 + the signal when a
// signal ended it) with `ended` set, or -1 while it still runs.
int Wait_For_Child(pid_t pid, bool &ended, std::chrono::milliseconds limit);
