/*
 * Escapes pattern-special characters, and frames a message as a fatal report's exact text.
 */
#include "fatal_pattern.h"

#include <cstring>

std::string Pattern_Escaped(const std::string &text)
{
    std::string escaped;
    for (char c : text) {
        // The zero test matters, since strchr finds the terminator when asked for '\0'.
        if (c != '\0' && std::strchr(".^$|()[]{}*+?\\", c))
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string FatalMessage(const std::string &message)
{
    return "\nError:\n" + Pattern_Escaped(message) + "\n\n\n$";
}
