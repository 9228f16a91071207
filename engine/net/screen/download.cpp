// The downloader: a repository's download list run one step per frame in game mode 129, every
// file it writes, folder it makes and file it deletes kept beneath the game's folder.
#include "net/screen/screen.h"

#include "base/base.h"
#include "base/sys.h"
#include "game/flow/flow.h"
#include "net/net.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

std::string hostcpy;
std::string urlcpy;
std::string DLString;
int DLCnt;
uint32_t DLAccum;
uint32_t DLIgnore;
uint32_t DLErrCnt;

namespace {

// The folder beneath MainFolder every local path of the list is under ("" for MainFolder itself).
std::string Base;
// A game list with an empty first line: each path's first component must be a game folder's name.
bool NamedFolders;
bool EngineUpdate;
// The local path (beneath MainFolder) of the transfer under way.
std::string Target;

constexpr uint8_t DOWNLOAD_MODE = 129;
constexpr uint8_t SELECTION_MODE = 128;
constexpr uint8_t BAR_COLOUR = 104;
constexpr int BAR_ROW = 125;
constexpr int BAR_X = 110;

// The list's lines: split at "\n", a "\r" before it dropped; false when there are too many. A zero
// byte ends the list (a list the server cut short reads as zeros after its end).
bool Split_Lines(const uint8_t *data, size_t size, std::vector<std::string> &lines)
{
    if (const void *zero = memchr(data, 0, size))
        size = size_t((const uint8_t *)zero - data);
    for (size_t from = 0; from < size;) {
        const uint8_t *end = (const uint8_t *)memchr(data + from, '\n', size - from);
        size_t stop = end ? size_t(end - data) : size;
        const size_t next = stop + 1;
        if (stop > from && data[stop - 1] == '\r')
            stop--;
        if (lines.size() == DOWNLOAD_LIST_MOST)
            return false;
        lines.emplace_back((const char *)data + from, stop - from);
        from = next;
    }
    // Blank lines at the end are no pair.
    while (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    return true;
}

// The local path beneath MainFolder of a list's path, or false (the message added) when refused.
// Without a game folder line a path must lie in a game's folder: only a folder line may name the
// folder itself.
bool Local_Path(const char *line, std::string *target, bool folder = false)
{
    std::string path;
    bool ok = Download_Path_Check(line, &path);
    if (ok && NamedFolders) {
        const size_t slash = path.find('/');
        ok = Game_Folder_Name(path.substr(0, slash)) && (folder || slash != std::string::npos);
    }
    if (!ok) {
        AddMessagef("Refused path %s", line);
        return false;
    }
    *target = Base.empty() ? path : Base + "/" + path;
    return true;
}

// The folder the list's first line names, or false when the list may not be run.
bool Choose_Base(const std::string &first)
{
    NamedFolders = false;
    if (EngineUpdate) {
        std::string folder;
        if (first.empty()) {
            Base = UPDATE_FOLDER;
            return true;
        }
        if (!Download_Path_Check(first, &folder) || folder.find('/') != std::string::npos)
            return false;
        Base = std::string(UPDATE_FOLDER) + "/" + folder;
        return true;
    }
    if (first.empty()) {
        Base.clear();
        NamedFolders = true;
        return true;
    }
    if (!Game_Folder_Name(first) || first.size() > DOWNLOAD_PATH_MOST)
        return false;
    for (char c : first)
        if ((unsigned char)c < 0x20 || c == 0x7F)
            return false;
    Base = first;
    return true;
}

// The selection screen's state after an engine update's list failed or ended with errors.
void Update_Failed()
{
    if (EngineUpdate)
        DBTabSelection = -5;
}

void Tell_Counter()
{
    // The version sits beside the list.
    DLString = URLDirectory(urlcpy) + "/Ver";
    std::string version;
    if (HTTPGetFile(hostcpy, FixURLSpaces(DLString), 0)) {
        char line[LISTING_LINE_BYTES];
        version = bgets(line, sizeof line, &HTTPGot);
    }
    if (Net_Repository_Host == NET_NO_HOST)
        return;
    HTTPGetFile(Net_Repository_Host, Counter_Path("inc", GameTitle, version), 3);
    HTTPGetFile(Net_Repository_Host, Counter_Path("inc", GameTitle, "Total"), 3);
}

void Finish()
{
    SysChangeFolder(MainFolder);
    if (DLErrCnt) {
        AddMessage("There were some download errors...");
    } else {
        AddMessage("Download Complete!");
        Tell_Counter();
    }
    Free_Game_Listing();
    Game_Mode = SELECTION_MODE;
    if (!EngineUpdate) {
        DBTabSelection = 0;
        DBTabSelectOld = -1;
    } else if (DLErrCnt) {
        Update_Failed();
    } else {
        // The update's entry action (this download) is not run again.
        DBTabSelection = DBTabSelectOld = 5;
    }
}

// A transfer ended: 2 complete, 0 failed.
void Transfer_Ended(int result)
{
    if (result == 2)
        Download_Not_Executable(MainFolder, Target);
    else
        DLErrCnt++;
    DLCnt += 2;
}

// The delete and folder lines up to the next pair, and that pair's transfer started. False when
// the list is done.
bool Next_Lines()
{
    while (DLCnt < GameListingSize) {
        const char *line = GameListing[DLCnt];
        std::string target;
        if (line[0] == '-' || line[0] == '>') {
            if (Local_Path(line + 1, &target, line[0] == '>')) {
                // A delete or a folder that fails says nothing: a file stored through it fails.
                if (line[0] == '-')
                    Download_Delete_File(MainFolder, target);
                else
                    Download_Make_Folders(MainFolder, target);
            } else {
                DLErrCnt++;
            }
            DLCnt++;
            DLAccum++;
            continue;
        }
        if (DLCnt + 1 >= GameListingSize) {
            // A remote path without the local path to store it at.
            AddMessagef("No local path for %s", line);
            DLErrCnt++;
            DLCnt += 2;
            return false;
        }
        if (!Local_Path(GameListing[DLCnt + 1], &target)) {
            DLErrCnt++;
            DLCnt += 2;
            return DLCnt < GameListingSize;
        }
        const std::string remote = FixURLSpaces(line);
        free(GameListing[DLCnt]);
        GameListing[DLCnt] = CopyText(remote.c_str());
        Target = target;
        if (HTTPStartFileTransfer(hostcpy, remote, MainFolder, Target, 0))
            return true;
        DLErrCnt++;
        DLCnt += 2;
        return DLCnt < GameListingSize;
    }
    return false;
}

} // namespace

bool DownloadGame(const std::string &host, const std::string &listPath)
{
    hostcpy = host;
    urlcpy = listPath;
    EngineUpdate = listPath == Program_Build_Path("Files.txt");
    if (!HTTPGetFile(hostcpy, FixURLSpaces(urlcpy), 0)) {
        AddMessage("HTTPGetFile Fail");
        Update_Failed();
        return false;
    }
    std::vector<std::string> lines;
    const bool fits = Split_Lines(HTTPGot.data, HTTPGot.size, lines);
    const std::string first = lines.empty() ? std::string() : lines[0];
    if (!fits || !Choose_Base(first) || (!Base.empty() && !Download_Make_Folders(MainFolder, Base))) {
        AddMessage("Bad download list");
        Update_Failed();
        return false;
    }
    if (EngineUpdate)
        GameTitle = Program_Update_Title();

    Make_Game_Listing(uint32_t(lines.size()));
    DLIgnore = DLAccum = 0;
    for (size_t i = 0; i < lines.size(); i++) {
        GameListing[i] = CopyText(lines[i].c_str());
        if (i > 0 && (lines[i][0] == '-' || lines[i][0] == '>'))
            DLIgnore++;
    }
    DLCnt = 1;
    DLErrCnt = 0;
    Target.clear();
    if (!GameSelectSprite.Pixels || !DownloadSprite.Pixels)
        Load_Selection_Art();
    Game_Mode = DOWNLOAD_MODE;
    return true;
}

void DownloadMode()
{
    if (GameSelectSprite.Pixels)
        Blitters.Draw_Sprite(&GameSelectSprite, 0, 0, 14, 29);
    ShowDownloadWindow(Sock_FN.c_str(), Sock_Percent);

    if (Sock_working) {
        const int result = HTTPPullData();
        if (result == 1)
            return;
        Transfer_Ended(result);
        if (DLCnt < GameListingSize)
            return;
    } else if (Next_Lines()) {
        return;
    }
    Finish();
}

void ShowDownloadWindow(const char *text, uint8_t percent)
{
    FontEntry *font = NumFonts > 0 ? &Fonts[0] : nullptr;
    if (DownloadSprite.Pixels)
        Blitters.Draw_Sprite(&DownloadSprite, 0, 0, 107, 94);
    Blit_String("Downloading:", 112, 105, font);
    if ((Game_Mode == DOWNLOAD_MODE || DBTabSelection == 5 || DBTabSelection == 255) && DLCnt < GameListingSize) {
        char count[32];
        snprintf(count, sizeof count, "%d/%d", DLCnt / 2 - int(DLAccum), GameListingSize / 2 - int(DLIgnore));
        Blit_String(count, 160 - 4 * int(strlen(count)), 113, font);
    }
    Blit_String(text, 160 - 4 * int(strlen(text)), 121, font);
    // The bar goes straight into the buffer: the line entries draw with the current object's ink,
    // and no object is current here.
    const uint32_t bar = std::min<uint32_t>(percent, 100);
    if (!double_buffer || !ScreenRowOff)
        return;
    const uint32_t pixelBytes = ColorMode ? 4 : 1;
    const uint64_t first = uint64_t(ScreenRowOff[BAR_ROW]) + BAR_X;
    if ((first + bar) * pixelBytes > BufferSize)
        return;
    for (uint32_t x = 0; x < bar; x++) {
        if (ColorMode)
            ((uint32_t *)double_buffer)[first + x] = LongPal[BAR_COLOUR];
        else
            double_buffer[first + x] = BAR_COLOUR;
    }
}

void Reset_Net_Screen()
{
    Sprite_Delete(&GameSelectSprite);
    Sprite_Delete(&DownloadSprite);
    GameSelectSprite = SpriteFrame();
    DownloadSprite = SpriteFrame();
    hostcpy.clear();
    urlcpy.clear();
    DLString.clear();
    DLCnt = 0;
    DLAccum = DLIgnore = DLErrCnt = 0;
    Base.clear();
    NamedFolders = EngineUpdate = false;
    Target.clear();
    Reset_Selection();
}
