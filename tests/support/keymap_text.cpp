/*
 * Writes a key-map file's text: the three counts as header lines, then each map, its entries and
 * their keys in nested order, with names numbered from zero.
 */
#include "keymap_text.h"

std::string KeyMapSource(int maps, int entries, int keys, const std::function<std::string(int, int, int)> &code)
{
    std::string text = "Maps: " + std::to_string(maps) + "\nEntries: " + std::to_string(entries) +
                       "\nKeys: " + std::to_string(keys) + "\n";
    for (int m = 0; m < maps; m++) {
        text += "Map: m" + std::to_string(m) + "\n";
        for (int e = 0; e < entries; e++) {
            text += "Entry: e" + std::to_string(e) + "\n";
            for (int k = 0; k < keys; k++)
                text += "Key: " + code(m, e, k) + "\n";
        }
    }
    return text;
}
