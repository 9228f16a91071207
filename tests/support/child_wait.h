// A child process that a process test starts: its output, and waiting for it.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

// Polls the child until it ends or the time is up: its exit status (1000 + the signal when a
// signal ended it) with `ended` set, or -1 while it still runs. A limit of 0 looks once.
int Wait_For_Child(pid_t pid, bool &ended, std::chrono::milliseconds limit);

// In the child, before exec: standard output to the file `output` (made anew; /dev/null when
// empty) and standard error to the file `errors` (made anew); the child ends with 126 when either
// cannot be opened.
void Child_Output_To(const std::string &errors, const std::string &output = "");
