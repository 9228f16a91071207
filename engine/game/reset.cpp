// Reset_Game: every part of the subsystem's state back to its start-up value.
#include "game/game.h"

#include "game/reset.h"
#include "game/tileset.h"

#include <cstdlib>
#include <cstring>

namespace {

// Deletes each tile only while the array exists (a null LevelTiles skips the loop), then frees it
// and zeroes the count and spare flag, so the next tile load starts from an empty set.
void Free_Tile_Set()
{
    Tiles_Drop_Spare_Record();
    for (int t = 0; LevelTiles && t < Max_Tiles; t++)
        Tile_Delete(&LevelTiles[t]);
    free(LevelTiles);
    LevelTiles = nullptr;
    Max_Tiles = 0;
    Tiles_Spare_Record = false;
    Tiles_Free_Shared_Blocks();
    Tiles_Restore_Bad_Tile();
}

} // namespace

void Reset_Game()
{
    Reset_Game_TileFile();
    Reset_Game_Zones();
    Free_Tile_Planes();
    Free_Tile_Set();

    // Every byte of the three file-name buffers is zeroed, not only the first.
    memset(tilefile, 0, sizeof tilefile);
    memset(solidfile, 0, sizeof solidfile);
    memset(levfile, 0, sizeof levfile);
}
