#include "fatal_pattern.h"

#include <regex>

std::string FatalMessage(const std::string &message)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return "\nError:\n" + std::regex_replace(message, special, R"(\$&)") + "\n\n\n$";
}
