// Death-test patterns for fatal reports.
#pragma once

#include <string>

// The text with every character special to a death test's pattern escaped, so that the pattern
// matches the text itself.
std::string Pattern_Escaped(const std::string &text);

// Matches a QuitError report whose message is exactly `message`.
std::string FatalMessage(const std::string &message);
