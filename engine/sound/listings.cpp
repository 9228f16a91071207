// Music and sound-effect listings: stand-ins until the audio engine's loaders are built. None of
// them loads anything, so a game that lists music or sound effects stops with a clear report.
#include "sound/sound.h"

#include "files/files.h"

namespace {

void Listing_Not_Available(const char *listing, const char *name)
{
    if (PackFileExists(listing))
        QuitNotAvailable(name);
}

void List_File_Not_Available(const char *path, const char *name)
{
    if (!PackFileExists(path))
        QuitErrorf("File \"%s\" not found", path);
    QuitNotAvailable(name);
}

} // namespace

void PreRead_Music_File(uint8_t) { Listing_Not_Available("music.lst", "PreRead_Music_File"); }
void PreRead_SFX_File(uint8_t) { Listing_Not_Available("sfx.lst", "PreRead_SFX_File"); }
void Read_Music_File_New(uint8_t) { Listing_Not_Available("music.lst", "Read_Music_File_New"); }
void Read_SFX_File_New(uint8_t) { Listing_Not_Available("sfx.lst", "Read_SFX_File_New"); }
void Read_Music_File(const char *path, uint8_t) { List_File_Not_Available(path, "Read_Music_File"); }
void Read_SFX_File(const char *path, uint8_t) { List_File_Not_Available(path, "Read_SFX_File"); }
void Play_Temp_Music(const char *path, uint8_t) { List_File_Not_Available(path, "Play_Temp_Music"); }

void Clear_Game_Music()
{
    NumGameMusics = 0;
    NumZoneMusics = 0;
}

void Clear_Game_SFX()
{
    NumGameSFX = 0;
    NumZoneSFX = 0;
}

// Zone music and sound effects follow the game's; the act's follow the zone's and have no count
// of their own here.
void Clear_Zone_Music() { NumZoneMusics = 0; }
void Clear_Act_Music() {}
void Clear_Zone_SFX() { NumZoneSFX = 0; }
void Clear_Act_SFX() {}
