// Death-test patterns for fatal reports.
#pragma once

#include <string>

// Matches a QuitError report whose message is exactly `message`.
std::string FatalMessage(const std::string &message);
