// The count of on-screen message lines added, for readers that follow the list as it grows (the
// headless runner prints each line as it is posted).
#pragma once

#include <cstdint>

// How many lines AddMessage has added since start-up: a reader that keeps the last count it saw
// finds the lines added since then at the end of the list (at most MESSAGE_LINES of them).
uint64_t MessageCount();
// The count back to 0 (Reset_Base calls it).
void Reset_Base_Messages();
