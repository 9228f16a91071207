// Opening a game: its identity, its pack archive and the version it needs, from an installed-game
// entry (".gdf") or a game folder's "ver" file.
#include "base/base.h"
#include "base/frontend.h"
#include "base/sys.h"
#include "files/files.h"
#include "game/start/start.h"
#include "net/net.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One value of the entry file.
struct Entry_Value {
    char text[512];
};

void Read_Value(BFile *f, Entry_Value &value)
{
    Read_Def_String_NoAlias(f, value.text);
}

void Read_Values(BFile *f, int count)
{
    Entry_Value ignored;
    while (count-- > 0)
        Read_Value(f, ignored);
}

void Keep_Title(const Entry_Value &title)
{
    snprintf(GameFullName, sizeof GameFullName, "%.40s", title.text);
}

// The selection screen's list (tab 0) refuses games for another engine version; at start-up and
// from the command line every version is taken.
bool Version_Refused(const Entry_Value &value)
{
    if (DBTabSelection != 0)
        return false;
    char text[sizeof value.text];
    memcpy(text, value.text, sizeof text);
    const int32_t version = GetStringValue(text);
    if (version > ENGINE_VERSION) {
        AddMessagef("Game requires at least YARV v %d", version);
        return true;
    }
    if (version <= OLDEST_GAME_VERSION) {
        AddMessage("Game too old for this YARV version");
        AddMessage("Please update game to continue using it");
        return true;
    }
    return false;
}

void Open_Pack_And_Seed()
{
    OpenPack("game.ypk");
    srand(unsigned(FrontEnd.Clock()));
}

// Checks the version value, reads the three values after it and closes the file; false, back in
// the program folder, when the version is refused.
bool Accept_Version(BFile *f, Entry_Value &version)
{
    if (Version_Refused(version)) {
        bclose(f);
        SysChangeFolder(MainFolder);
        return false;
    }
    Read_Values(f, 3);
    bclose(f);
    return true;
}

// True, back in the program folder, when the working folder holds "game.def" or "game.ypk".
bool Game_In_Working_Folder()
{
    for (const char *name : {"game.def", "game.ypk"})
        if (FILE *f = SysOpenRegularFile(name)) {
            fclose(f);
            SysChangeFolder(MainFolder);
            return true;
        }
    AddMessage("game.def and game.ypk not found in:");
    AddMessage(GameFolder);
    return false;
}

std::string Gdf_Folder()
{
    return std::string(MainFolder) + "/gdf";
}

} // namespace

bool Read_Game_Info(const char *entry)
{
    const std::string gdf = Gdf_Folder();
    BFile f;
    if (!SysChangeFolder(gdf.c_str()) || !bopen2(entry, &f))
        QuitErrorf("File \"%s\" not found", entry);

    Entry_Value value;
    Read_Value(&f, value);
    Keep_Title(value);
    Read_Value(&f, value);
    snprintf(GameName, sizeof GameName, "%s", value.text);
    // A folder that cannot be entered leaves the game folder at the gdf folder.
    SysChangeFolder(value.text);
    SetGameFolder(".");
    Open_Pack_And_Seed();

    SysChangeFolder(gdf.c_str());
    Read_Value(&f, value);   // the version is the third value of this form
    if (!Accept_Version(&f, value))
        return false;
    if (!SysChangeFolder(GameFolder)) {
        SysChangeFolder(MainFolder);
        AddMessage("Game Folder not found:");
        AddMessage(GameFolder);
        return false;
    }
    return Game_In_Working_Folder();
}

bool Read_Ver_File(const char *folder)
{
    SysChangeFolder(MainFolder);
    snprintf(GameName, sizeof GameName, "%s", folder);
    snprintf(CMDLN_GameName, sizeof CMDLN_GameName, "%s", folder);

    // Without a folder holding "ver", the installed-game entry of the folder's last name. The
    // entries are always looked for in the program folder's "gdf", even when the folder itself
    // is missing.
    // "ver" is game data like any other file of the folder: it is read only from inside it.
    char here[PATH_MAX];
    BFile f;
    const bool found = SysChangeFolder(folder) && SysGetWorkingFolder(here, sizeof here) && bopenBeneath(here, "ver", &f);
    if (!found) {
        std::string name = folder;
        while (!name.empty() && (name.back() == '/' || name.back() == '\\'))
            name.pop_back();
        size_t start = name.size() > 1 && name[1] == ':' ? 2 : 0;
        const size_t slash = name.find_last_of("/\\");
        if (slash != std::string::npos && slash >= start)
            start = slash + 1;
        SysChangeFolder(MainFolder);
        return Read_Game_Info((name.substr(start) + ".gdf").c_str());
    }
    SetGameFolder(".");

    Entry_Value value;
    Read_Value(&f, value);
    Keep_Title(value);
    Open_Pack_And_Seed();
    Read_Value(&f, value);
    if (!Accept_Version(&f, value))
        return false;
    return Game_In_Working_Folder();
}
