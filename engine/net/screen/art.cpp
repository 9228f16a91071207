// The selection screen's and the downloader's art, cut from the data folder's "logo.tga".
#include "net/screen/screen.h"

#include "base/base.h"
#include "base/sys.h"

#include <string>

SpriteFrame GameSelectSprite;
SpriteFrame DownloadSprite;

namespace {

struct Cut {
    SpriteFrame *sprite;
    int x, y, width, height;
};

const Cut SELECTION_ART[] = {
    {&GameSelectSprite, 0, 0, 293, 162},
    {&DownloadSprite, 0, 163, 106, 36},
};

} // namespace

bool Load_Selection_Art()
{
    // Read as game data is, from the data folder as the game's folder; both folders put back.
    const std::string game = GameFolder;
    char here[512];
    const bool known = SysGetWorkingFolder(here, sizeof here);
    SysChangeFolder(DataFolder);
    SetGameFolder(DataFolder);
    const int loaded = PCX_Load("logo.tga", &temppic, 0);
    SetGameFolder(game.c_str());
    if (known)
        SysChangeFolder(here);
    if (!loaded)
        return false;
    for (const Cut &cut : SELECTION_ART)
        if (cut.x + cut.width > temppic.img_width || cut.y + cut.height > temppic.img_height) {
            AddMessage("logo.tga is too small");
            return false;
        }
    for (const Cut &cut : SELECTION_ART) {
        Sprite_Delete(cut.sprite);
        Sprite_Init(cut.sprite, cut.width, cut.height);
        PCX_Grab_Bitmap(&temppic, cut.sprite, cut.x, cut.y);
    }
    // The colours go live as well as into the fade targets: the screen requests no fade, so
    // targets alone would leave the global palette (or a game's last colours) on screen.
    for (int i = 0; i < 256; i++) {
        Set_Palette_Register(i, temppic.img_palette[i]);
        OldPalRed[i] = temppic.img_palette[i][0];
        OldPalGreen[i] = temppic.img_palette[i][1];
        OldPalBlue[i] = temppic.img_palette[i][2];
    }
    return true;
}
