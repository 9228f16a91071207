// Key-map files as text, for the tests of the key maps and of the key instructions.
#pragma once

#include <functional>
#include <string>

// A key-map file of `maps` maps, `entries` entries per map and `keys` keys per entry; code(m, e, k)
// gives the text of each key's code.
std::string KeyMapSource(int maps, int entries, int keys, const std::function<std::string(int, int, int)> &code);
