// The game's texts: one table over the game, zone and act banks, read by the loaders and by the
// instructions that show, write and exchange texts.
#include "script/script.h"

#include "files/files.h"
#include "script/reset.h"

#include <cstdlib>

char **Texts;
uint16_t NumTexts;
uint16_t NumActTexts;

namespace {

// Entries Texts has room for; entries from NumTexts on are empty.
uint32_t TextRoom;

} // namespace

void Free_Texts_From(uint32_t first)
{
    for (uint32_t i = first; i < TextRoom; i++) {
        free(Texts[i]);
        Texts[i] = nullptr;
    }
    if (first < NumTexts)
        NumTexts = uint16_t(first);
}

void Grow_Texts(uint32_t total)
{
    if (total > MAX_TEXTS)
        QuitErrorf("%u Texts in all, more than the %u a game can hold", total, MAX_TEXTS);
    if (total <= TextRoom)
        return;
    Texts = static_cast<char **>(CheckedRealloc(Texts, total * sizeof(char *), "the texts"));
    for (uint32_t i = TextRoom; i < total; i++)
        Texts[i] = nullptr;
    TextRoom = total;
}

void Reset_Script_Texts()
{
    Free_Texts_From(0);
    free(Texts);
    Texts = nullptr;
    TextRoom = 0;
    NumTexts = 0;
    NumActTexts = 0;
}
