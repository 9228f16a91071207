// The selection screen (game mode 128): the engine's own menu while no game runs. One state
// number picks the screen; each state has an entry action run once in the frame after the state
// changes, and a per-frame part that draws and reads the keys.
#include "net/screen/screen.h"

#include "base/base.h"
#include "base/frontend.h"
#include "base/sys.h"
#include "files/bfile.h"
#include "files/pack.h"
#include "game/flow/flow.h"
#include "game/load/gameload.h"
#include "game/start/start.h"
#include "net/net.h"
#include "script/script.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

int16_t DBTabSelectBack;
int16_t DebugListOffset;
uint32_t currmsg;
char *InputKeyName[INPUT_KEY_NAMES];
uint8_t keymapselect;
uint8_t keymapentryselect;

namespace {

// Key codes and planes.
constexpr int KEY_ENTER = 28, KEY_SPACE = 57, KEY_LEFT = 75, KEY_RIGHT = 77, KEY_UP = 72, KEY_DOWN = 80;
constexpr int KEY_I = 23, KEY_C = 46, KEY_D = 32, KEY_CTRL = 29;
constexpr int HELD = 128, REPEAT = 256;

// List windows.
constexpr int LIST_ROWS = 17;
// The remote list and the repositories show 19 rows: the last two under the separator and the
// first footer line.
constexpr int LONG_LIST_ROWS = 19;
constexpr int KEY_ROWS = 13;
constexpr uint32_t LOCAL_TEXT = 0x80000000u;
constexpr uint32_t OFFSET_BITS = 0x0FFFFFFFu;

bool Pressed(int code) { return key_table && key_table[code]; }
bool Pulsed(int code) { return key_table && key_table[REPEAT + code]; }

FontEntry *Font(int number)
{
    if (NumFonts == 0)
        return nullptr;
    return &Fonts[std::min<int>(number, NumFonts - 1)];
}

void Text(const char *text, int x, int y, int font = 0) { Blit_String(text, x, y, Font(font)); }
void Centred(const char *text, int y, int font = 0) { Text(text, 160 - 4 * int(strlen(text)), y, font); }

void Title(const char *title, int x)
{
    Text(SELECTION_VERSION_TEXT, 232, 8);
    Text(title, x, 16);
}

void Separator() { Text("========================================", 0, 202); }

// Up and Down on a list of `rows` rows shown `window` at a time; Ctrl steps ten when allowed.
void Move_List(int rows, int window, bool ctrlSteps)
{
    if (rows <= 0)
        return;
    const int step = ctrlSteps && key_table && key_table[HELD + KEY_CTRL] ? 10 : 1;
    int selection = DBMenuSelection, offset = DebugListOffset;
    if (Pulsed(KEY_UP)) {
        selection = std::max(0, selection - step);
        offset = std::min(offset, selection);
    } else if (Pulsed(KEY_DOWN)) {
        selection = std::min(rows - 1, selection + step);
        if (selection >= offset + window)
            offset = selection - window + 1;
    } else {
        return;
    }
    DBMenuSelection = int16_t(selection);
    DebugListOffset = int16_t(offset);
}

// Enters `state` without its entry action.
void Enter_Quietly(int16_t state)
{
    DBTabSelection = DBTabSelectOld = state;
}

bool Warp_Variant() { return CMDLN_Warp != 0; }

bool Row_Listed() { return DBMenuSelection >= 0 && DBMenuSelection < GameListingSize; }

// The folder of the listed game as the openers find it: a game folder beneath the main folder, a
// .gdf entry's folder value from the gdf folder (or as it stands when absolute).
std::string Game_Folder_Of(int row)
{
    std::string folder = GameFolderListing[row] ? GameFolderListing[row] : "";
    if (GameEntryListing[row]) {
        if (!folder.empty() && folder[0] == '/')
            return folder;
        return std::string(MainFolder) + "/gdf/" + folder;
    }
    return std::string(MainFolder) + "/" + folder;
}

// The listing name of a game folder, without its closing "/".
std::string Listing_Name(int row)
{
    std::string name = GameFolderListing[row] ? GameFolderListing[row] : "";
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    return name;
}

// Game data of the listed game is read and written with it as the game folder; afterwards the
// data folder is the game folder again and the working folder the main folder.
void Back_To_Main()
{
    SetGameFolder(DataFolder);
    SysChangeFolder(MainFolder);
}

// ---------------------------------------------------------------------------
// Entry actions.
// ---------------------------------------------------------------------------

void Start_Game()
{
    snprintf(Def_File_Extension, sizeof Def_File_Extension, "def");
    Read_Game_File();
    Game_Mode = 0;
    WinMenuPressedKey = 1;
    Initialize_Art();
    FrontEnd.SetTitle(GameFullName);
    DBTabSelection = 0;
    DBMenuSelection = DebugListOffset = 0;
}

// The remote list of the current repository.
void Open_Repository_List()
{
    OpenRemoteList(RepoPath + "/List.txt");
}

// The row's text of a listing array; empty when the row or its text is missing.
std::string Row_Text(char **listing, int row)
{
    if (!listing || row < 0 || row >= GameListingSize || !listing[row])
        return std::string();
    return listing[row];
}

// A remote list's entry that opens a further list rather than a game.
bool Opens_List(int row)
{
    if (row < 0 || row >= GameListingSize || !GameListing[row] || !GameListing[row][0])
        return false;
    const char *title = GameListing[row];
    return title[0] == '<' || title[strlen(title) - 1] == '>';
}

// The info text of the remembered row, with its download counts; an installed game's update is
// scrolled to the counts.
void Open_Remote_Info()
{
    const int row = DLCnt;
    const int scroll = Info_With_Counts(Row_Text(GameHostListing, row), Row_Text(GameURLListing, row),
                                        DBTabSelectBack == 0);
    DebugListOffset = int16_t(scroll);
}

// The download of the game whose info text is shown: its list is the text's first line, on the
// entry's host. The downloader makes its own list of the download's lines, so both are copied
// first; it lists the installed games again when it ends. A list it cannot fetch or run leaves
// the info text as it was (the downloader touches neither the list nor the text then).
void Start_Game_Download()
{
    const std::string host = Row_Text(GameHostListing, DLCnt);
    const std::string list = MessageSize > 0 && UpdateMessage[0] ? UpdateMessage[0] : "";
    if (!DownloadGame(host, list)) {
        Enter_Quietly(3);
        return;
    }
    DBTabSelection = 0;
    DBMenuSelection = DebugListOffset = 0;
}

// The message of the remembered number: a repository's when its list came from the repositories
// screen. The shown text goes first, so that a message that cannot be fetched shows nothing
// rather than the text read before it.
void Open_Chosen_Message()
{
    Free_Update_Message();
    Open_Message(DLString, DBTabSelectBack == 8 && DLCnt == 17);
    DebugListOffset = 0;
}

// True when the frame ends with the action.
bool Entry_Action()
{
    switch (DBTabSelection) {
    case -1:
        Update_Check();
        DBTabSelection = -5;
        return false;
    case 0:
        Get_Game_List();
        if (DBMenuSelection >= GameListingSize)
            DBMenuSelection = DebugListOffset = 0;
        return false;
    case 1:
        Open_Repository_List();
        return false;
    case 3:
        Open_Remote_Info();
        return false;
    case 5:
        // The update screen says the download is complete only once the downloader is back with
        // it done: this frame draws nothing of its own.
        DownloadGame(Net_Repository_Host, Program_Build_Path("Files.txt"));
        return true;
    case 8:
        DBMenuSelection = DebugListOffset = 0;
        Read_Program_Messages();
        return false;
    case 9:
        Open_Chosen_Message();
        return false;
    case 253:
        OpenRemoteList(Row_Text(GameURLListing, DBMenuSelection));
        Enter_Quietly(1);
        DBMenuSelection = DebugListOffset = 0;
        return false;
    case 254:
        Start_Game();
        return true;
    case 255:
        Start_Game_Download();
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// States.
// ---------------------------------------------------------------------------

void Start_State()
{
    DBTabSelection = -5;
    if (NetActive != 2)
        NetActive = 0;
}

// The news of the engine version the server offers: its version line names the message.
void Open_Update_News()
{
    if (!HTTPGetFile(Net_Repository_Host, Program_Build_Path("Ver"), 0)) {
        AddMessage("HTTPGetFile Fail");
        return;
    }
    char line[LISTING_LINE_BYTES];
    GameTitle = bgets(line, sizeof line, &HTTPGot);
    DLString = Program_Message_Path(GameTitle);
    DBTabSelectBack = -5;
    DBTabSelection = 9;
}

void Main_Menu()
{
    Title("Main Menu", 124);
    const bool connected = NetActive != 0;
    const int last = connected ? 3 : 1;
    Text("Installed Games", 8, 32, DBMenuSelection == 0);
    if (!connected) {
        Text("Retry connection...", 8, 52, DBMenuSelection == 1);
    } else {
        char line[64];
        Text("Downloads", 8, 42, DBMenuSelection == 1);
        snprintf(line, sizeof line, "Update Messages: %d new", int(MessageExists));
        Text(line, 8, 62, DBMenuSelection == 2);
        if (UpdateExists) {
            const int v = UpdateExists;
            snprintf(line, sizeof line, "New YARV version available - V %02d.%02d.%02d", v / 10000 % 100, v / 100 % 100,
                     v % 100);
        } else {
            snprintf(line, sizeof line, "YARV program is up-to-date");
        }
        Text(line, 8, 72, DBMenuSelection == 3);
    }
    Separator();
    Text("[Up]    - Prev Selection    [Esc] - Exit", 0, 212);
    Text("[Down]  - Next Selection", 0, 222);
    if (DBMenuSelection < 3)
        Text("[Enter] - Go", 0, 232);
    else if (UpdateExists)
        Text("[Enter] - Download          [I]   - Info", 0, 232);

    if (Pulsed(KEY_UP) || Pulsed(KEY_DOWN)) {
        const int step = Pulsed(KEY_UP) ? -1 : 1;
        DBMenuSelection = int16_t(std::clamp(DBMenuSelection + step, 0, last));
        return;
    }
    if (Pressed(KEY_ENTER)) {
        if (DBMenuSelection == 0) {
            DBTabSelection = 0;
        } else if (!connected) {
            DBTabSelection = -1;
            DBMenuSelection = 0;
        } else if (DBMenuSelection == 1) {
            DBTabSelection = 1;
            DBMenuSelection = DebugListOffset = 0;
        } else if (DBMenuSelection == 2) {
            DBTabSelectBack = -5;
            DBTabSelection = 8;
        } else if (UpdateExists) {
            Text("Downloading, may take several minutes..", 8, 240);
            UpdateExists = 0;
            DBTabSelection = 5;
        }
        return;
    }
    if (connected && DBMenuSelection == 3 && UpdateExists && Pressed(KEY_I))
        Open_Update_News();
}

// The rows of a list from the first shown one, the selection in font 1.
void List_Rows(int rows, int x)
{
    for (int r = 0; r < rows; r++) {
        const int row = DebugListOffset + r;
        if (row >= GameListingSize)
            break;
        Text(GameListing[row] ? GameListing[row] : "", x, 32 + 10 * r, row == DBMenuSelection);
    }
}

// Lines 1 onward of the text from the first shown one (line 0 is a path, not text).
void Text_Lines(int x)
{
    for (int r = 0; r < LIST_ROWS; r++) {
        const int line = 1 + DebugListOffset + r;
        if (line >= MessageSize)
            break;
        if (UpdateMessage[line])
            Text(UpdateMessage[line], x, 32 + 10 * r);
    }
}

// Up and Down scroll a text by one line, Down while `more` is below.
void Scroll_Text(bool more)
{
    if (Pulsed(KEY_UP)) {
        if (DebugListOffset > 0)
            DebugListOffset--;
    } else if (Pulsed(KEY_DOWN)) {
        if (more)
            DebugListOffset++;
    }
}

void Open_Local_Info();
void Open_Control_Setup();

void Installed_Games()
{
    const bool warp = Warp_Variant();
    if (warp)
        Title("Installed Games (Warp)", 72);
    else
        Title("Installed Games", 100);
    if (GameListingSize == 0) {
        Text("No Available Games", 8, 32, 1);
        Text("Please add or download some", 8, 40, 1);
        Separator();
        Text("[<-]    - Main Menu", 0, 232);
    } else {
        for (int r = 0; r < LIST_ROWS; r++) {
            const int row = DebugListOffset + r;
            if (row >= GameListingSize)
                break;
            const char *title = GameListing[row] ? GameListing[row] : "";
            const int font = row == DBMenuSelection;
            if (GameUpdated[row]) {
                char marked[64];
                snprintf(marked, sizeof marked, "*%s", title);
                Text(marked, 0, 32 + 10 * r, font);
            } else {
                Text(title, 8, 32 + 10 * r, font);
            }
        }
        Separator();
        const bool updated = Row_Listed() && GameUpdated[DBMenuSelection];
        Text(updated ? "[Enter] - Play        [Space] - Update" : "[Enter] - Play", 0, 212);
        Text("[D]     - Delete      [C]     - Controls", 0, 222);
        Text(warp ? "[<-]    - Level Warp  [I]     - Info" : "[<-]    - Main Menu   [I]     - Info", 0, 232);
    }

    if (Pressed(KEY_LEFT)) {
        DBTabSelection = warp ? 14 : -5;
        if (!warp)
            DBMenuSelection = DebugListOffset = 0;
        return;
    }
    if (GameListingSize == 0 || !Row_Listed())
        return;
    if (Pulsed(KEY_UP) || Pulsed(KEY_DOWN)) {
        Move_List(GameListingSize, LIST_ROWS, true);
        return;
    }
    if (Pressed(KEY_SPACE)) {
        if (GameUpdated[DBMenuSelection]) {
            DBTabSelection = 3;
            DBTabSelectBack = 0;
            DLCnt = DBMenuSelection;
            currmsg = uint32_t(DebugListOffset);
        }
        return;
    }
    if (Pressed(KEY_C)) {
        Open_Control_Setup();
        return;
    }
    if (Pressed(KEY_I)) {
        Open_Local_Info();
        return;
    }
    if (Pressed(KEY_D)) {
        DBTabSelection = 10;
        return;
    }
    if (!Pressed(KEY_ENTER))
        return;
    const int row = DBMenuSelection;
    const bool opened = GameEntryListing[row] ? Read_Game_Info(GameEntryListing[row])
                                              : Read_Ver_File(Listing_Name(row).c_str());
    if (!opened) {
        ClosePack();
        Back_To_Main();
        return;
    }
    Text("Now Loading...", 8, 240);
    Free_Game_Listing();
    Free_Update_Message();
    DBTabSelection = 254;
}

// State 3 for an installed game's own text (I in state 0).
void Open_Local_Info()
{
    const int row = DBMenuSelection;
    Enter_Quietly(3);
    const std::string folder = Game_Folder_Of(row);
    SetGameFolder(folder.c_str());
    BFile f{};
    const BOpen opened = bopenHead(GameFolder, "info.txt", &f, PACK_MAX_ENTRY_SIZE);
    if (opened == BOpen::Loaded) {
        Read_Message_Lines(&f);
        bclose(&f);
        DBTabSelectBack = 0;
        DLCnt = row;
        currmsg = uint32_t(DebugListOffset) | LOCAL_TEXT;
        DebugListOffset = 0;
    } else {
        Enter_Quietly(0);
        AddMessage(opened == BOpen::Absent ? "This game has no info text" : TooLargeText("info.txt").c_str());
    }
    Back_To_Main();
}

void Info_Text()
{
    const bool local = (currmsg & LOCAL_TEXT) != 0;
    if (DLCnt >= 0 && DLCnt < GameListingSize && GameListing[DLCnt])
        Centred(GameListing[DLCnt], 16);
    Text(SELECTION_VERSION_TEXT, 232, 8);
    Text_Lines(8);
    Separator();
    if (DebugListOffset > 0)
        Text("[Up]   - More", 0, 212);
    if (!local && MessageSize > 0)
        Text("[Enter] - Download", 176, 212);
    const bool more = DebugListOffset < MessageSize - 18;
    if (more)
        Text("[Down]  - More", 0, 222);
    Text(DBTabSelectBack == 0 ? "[<-]    - Game Select" : "[<-]    - Downloads List", 0, 232);

    if (Pressed(KEY_LEFT)) {
        key_table[KEY_LEFT] = 0;
        Enter_Quietly(DBTabSelectBack);
        DBMenuSelection = int16_t(DLCnt);
        currmsg &= OFFSET_BITS;
        DebugListOffset = int16_t(currmsg);
        return;
    }
    if (Pressed(KEY_RIGHT)) {
        key_table[KEY_RIGHT] = 0;
        return;
    }
    if (Pressed(KEY_ENTER)) {
        if (!local && MessageSize > 0) {
            Text("Downloading, may take several minutes..", 8, 240);
            DBTabSelection = 255;
        }
        return;
    }
    Scroll_Text(more);
}

// ---------------------------------------------------------------------------
// The network screens.
// ---------------------------------------------------------------------------

// Makes the selected repository the current one.
void Choose_Repository()
{
    const int row = DBMenuSelection;
    RepoName = Row_Text(GameListing, row);
    RepoHost = Row_Text(GameHostListing, row);
    RepoPath = Row_Text(GameURLListing, row);
}

void Open_Repositories()
{
    GetRepositories();
    DBTabSelection = 17;
    DBMenuSelection = DebugListOffset = 0;
}

void Remote_List()
{
    const bool several = Repos > 1;
    Title("Downloads", 124);
    if (several)
        Centred(RepoName.c_str(), 24);
    if (GameListingSize == 0)
        Text("Repo appears to be empty or offline", 8, 32, 1);
    else
        List_Rows(LONG_LIST_ROWS, 8);
    Separator();
    if (GameListingSize > 0)
        Text(Opens_List(DBMenuSelection) ? "[Enter] - Retrieve List" : "[Enter] - Info and Download", 0, 212);
    if (several)
        Text("[Space] - Repositories List", 0, 222);
    Text("[<-]    - Main Menu", 0, 232);

    if (Pressed(KEY_LEFT)) {
        DBTabSelection = -5;
        DBMenuSelection = DebugListOffset = 0;
        return;
    }
    if (Pulsed(KEY_UP) || Pulsed(KEY_DOWN)) {
        Move_List(GameListingSize, LONG_LIST_ROWS, true);
        return;
    }
    if (Pressed(KEY_SPACE)) {
        if (several)
            Open_Repositories();
        return;
    }
    if (!Pressed(KEY_ENTER) || !Row_Listed())
        return;
    if (Opens_List(DBMenuSelection)) {
        DBTabSelection = 253;
        return;
    }
    DBTabSelection = 3;
    DBTabSelectBack = 1;
    DLCnt = DBMenuSelection;
    currmsg = uint32_t(DebugListOffset);
}

// The engine update, once downloaded: where its files are. It replaces nothing itself.
void Engine_Update()
{
    Text("Download complete!", 8, 96);
    static const char *const lines[] = {"The new program files are in the", "folder update beside YARVlin.",
                                        "YARV has not replaced itself:", "copy them over it by hand and",
                                        "start YARV again."};
    int y = 104;
    for (const char *line : lines) {
        Text(line, 8, y);
        y += 8;
    }
    if (Pressed(KEY_LEFT) || Pressed(KEY_RIGHT)) {
        key_table[KEY_LEFT] = key_table[KEY_RIGHT] = 0;
        return;
    }
    if (Pressed(KEY_ENTER)) {
        GameRunning = 0;
        FrontEnd.Quit();
    }
}

void Message_List()
{
    const bool repository = DBTabSelectBack == 17;
    Title("Update Messages", 100);
    if (GameListingSize == 0)
        Text("No available messages", 8, 32, 1);
    else
        List_Rows(LIST_ROWS, 0);
    Separator();
    Text("[Up]   - Prev Header      [Enter] - Read", 0, 212);
    Text("[Down] - Next Header", 0, 222);
    Text(repository ? "[<-]   - Repositories List" : "[<-]   - Main Menu", 0, 232);

    if (Pressed(KEY_LEFT)) {
        if (repository) {
            Open_Repositories();
        } else {
            DBTabSelection = -5;
            DBMenuSelection = DebugListOffset = 0;
        }
        return;
    }
    if (Pulsed(KEY_UP) || Pulsed(KEY_DOWN)) {
        Move_List(GameListingSize, LIST_ROWS, true);
        return;
    }
    if (!Pressed(KEY_ENTER) || !Row_Listed())
        return;
    const std::string number = Row_Text(GameURLListing, DBMenuSelection);
    DLString = repository ? Repo_Message_Path(number) : Program_Message_Path(number);
    DLCnt = DBTabSelectBack;
    DBTabSelectBack = 8;
    DBTabSelection = 9;
}

void Message_Text()
{
    Title("Update Messages", 100);
    Text_Lines(0);
    Separator();
    const bool more = DebugListOffset < MessageSize - 18;
    if (DebugListOffset > 0)
        Text("[Up]   - More", 0, 212);
    if (more)
        Text("[Down] - More", 0, 222);
    Text(DBTabSelectBack == 8 || DBTabSelectBack == 17 ? "[<-] - Updates List" : "[<-] - Main Menu", 0, 232);

    if (Pressed(KEY_LEFT)) {
        key_table[KEY_LEFT] = 0;
        Enter_Quietly(DBTabSelectBack);
        DBTabSelectBack = int16_t(DLCnt);
        DBMenuSelection = DebugListOffset = 0;
        return;
    }
    Scroll_Text(more);
}

void Repositories()
{
    Title("Repositories", 112);
    if (GameListingSize == 0)
        Text("No repositories listed", 8, 24, 1);
    else
        List_Rows(LONG_LIST_ROWS, 8);
    Separator();
    Text("[Enter] - Select Repo", 0, 212);
    Text("[Space] - Check Messages", 0, 222);
    Text("[<-]    - Downloads (Current Repo)", 0, 232);

    if (Pressed(KEY_LEFT)) {
        DBTabSelection = 1;
        DBMenuSelection = DebugListOffset = 0;
        return;
    }
    if (Pulsed(KEY_UP) || Pulsed(KEY_DOWN)) {
        Move_List(GameListingSize, LONG_LIST_ROWS, true);
        return;
    }
    if (!Row_Listed())
        return;
    if (Pressed(KEY_SPACE)) {
        Choose_Repository();
        OpenMessageList(RepoHost, Repo_Message_Path("Msg"));
        DBTabSelectBack = 17;
        Enter_Quietly(8);
        DBMenuSelection = DebugListOffset = 0;
        return;
    }
    if (Pressed(KEY_ENTER)) {
        Choose_Repository();
        DBTabSelection = 1;
        DBMenuSelection = DebugListOffset = 0;
    }
}

// ---------------------------------------------------------------------------
// Control setup.
// ---------------------------------------------------------------------------

void Free_Key_Names()
{
    for (char *&name : InputKeyName) {
        free(name);
        name = nullptr;
    }
}

bool Read_Key_Names()
{
    BFile f{};
    if (!bopenBeneath(DataFolder, INPUT_KEY_FILE, &f)) {
        AddMessagef("Can't open data/%s", INPUT_KEY_FILE);
        return false;
    }
    Free_Key_Names();
    const uint8_t quiet = NoQuitError;
    NoQuitError = 1;
    char name[64];
    for (char *&slot : InputKeyName) {
        name[0] = 0;
        if (Read_Def_String_NoAlias(&f, name) != ':')
            name[0] = 0;
        slot = CopyText(name);
    }
    NoQuitError = quiet;
    bclose(&f);
    return true;
}

void Open_Control_Setup()
{
    const int row = DBMenuSelection;
    if (!Read_Key_Names())
        return;
    const std::string folder = Game_Folder_Of(row);
    SetGameFolder(folder.c_str());
    SysChangeFolder(folder.c_str());
    Clear_KeyMap();
    snprintf(KeyMapFile, sizeof KeyMapFile, "keymap.def");
    // The file may come with a downloaded game: whatever it holds, the screen stays.
    std::string fault;
    const KeyMapRead read = Read_KeyMap_File_Checked(GameFolder, KeyMapFile, &fault);
    if (read != KeyMapRead::Read) {
        Back_To_Main();
        Free_Key_Names();
        if (read == KeyMapRead::Missing) {
            AddMessage("This game has no key map");
        } else {
            AddMessage("This game's key map is damaged:");
            AddMessage(fault.c_str());
        }
        return;
    }
    DBTabSelection = 6;
    DBTabSelectBack = int16_t(row);
    DBMenuSelection = DebugListOffset = 0;
    keymapselect = keymapentryselect = 0;
}

const char *Key_Name(uint16_t code)
{
    if (code < INPUT_KEY_NAMES && InputKeyName[code])
        return InputKeyName[code];
    return "?";
}

void Control_Setup()
{
    const int maps = Registers[REG_KEY_MAPS], entries = Registers[REG_KEY_MAP_ENTRIES];
    const int slots = Registers[REG_KEY_ENTRY_KEYS];
    Title("Control Setup", 108);
    if (maps > 0 && keymapselect < maps) {
        char line[128];
        snprintf(line, sizeof line, "Map %d: %s", keymapselect,
                 KeyMapName && KeyMapName[keymapselect] ? KeyMapName[keymapselect] : "");
        Centred(line, 32);
        for (int r = 0; r < KEY_ROWS; r++) {
            const int entry = DebugListOffset + r;
            if (entry >= entries)
                break;
            const bool selected = entry == DBMenuSelection;
            const char *name = KeyName && KeyName[keymapselect] && KeyName[keymapselect][entry] ? KeyName[keymapselect][entry] : "";
            Text(name, 8, 52 + 10 * r, selected);
            for (int k = 0; k < slots; k++)
                Text(Key_Name(KeyMap[keymapselect][entry][k]), 88 + 80 * k, 52 + 10 * r,
                     selected && k == keymapentryselect);
        }
    }
    Separator();
    Text("[Enter] - Change", 0, 212);
    int x = 0;
    if (maps >= 2) {
        Text("[Space] - Next Map", 0, 222);
        x = 184;
    }
    if (slots > 1)
        Text("[->] - Next Entry", x, 222);
    Text("[<-]    - Game Select", 0, 232);

    if (DBTabSelection == 7) {
        for (int code = 0; code < INPUT_KEY_NAMES; code++)
            if (key_table[code]) {
                if (maps > 0 && DBMenuSelection < entries && keymapentryselect < slots)
                    KeyMap[keymapselect][DBMenuSelection][keymapentryselect] = uint16_t(code);
                DBTabSelection = 6;
                return;
            }
        Text("Press the new key for this entry...", 8, 240);
        return;
    }

    if (Pressed(KEY_LEFT)) {
        Save_KeyMap_File(KeyMapFile);
        Back_To_Main();
        Free_Key_Names();
        Enter_Quietly(0);
        DBMenuSelection = DBTabSelectBack;
        // The edited game's row stays on screen.
        DebugListOffset = int16_t(std::max(0, DBTabSelectBack - (LIST_ROWS - 1)));
        return;
    }
    if (Pressed(KEY_RIGHT)) {
        if (slots > 0)
            keymapentryselect = uint8_t((keymapentryselect + 1) % slots);
        return;
    }
    if (Pressed(KEY_SPACE)) {
        if (maps > 0)
            keymapselect = uint8_t((keymapselect + 1) % maps);
        return;
    }
    if (Pulsed(KEY_UP) || Pulsed(KEY_DOWN)) {
        Move_List(entries, KEY_ROWS, false);
        return;
    }
    if (Pressed(KEY_ENTER))
        DBTabSelection = 7;
}

// ---------------------------------------------------------------------------
// Deleting a game.
// ---------------------------------------------------------------------------

// Removes a .gdf game: its own entry file, and its folder only when that is, found as the system
// finds it and without following links, a game folder directly in the main folder. Read as text,
// "lnk/../../other" names the main folder's "other", while the system, through the link "lnk",
// finds a folder elsewhere: such a folder is kept.
void Delete_Entry_Game(int row)
{
    const std::string entry = GameEntryListing[row];
    const std::string path = std::string(MainFolder) + "/gdf/" + entry;
    struct stat st;
    if (entry.find('/') == std::string::npos && lstat(path.c_str(), &st) == 0 &&
        (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
        unlink(path.c_str());
    const std::string folder = GameFolderListing[row] ? GameFolderListing[row] : "";
    std::string name;
    if (Entry_Game_Folder(folder, &name) && Game_Folder_Name(name)) {
        DoGameDelete(name);
        return;
    }
    AddMessagef("Folder kept: %s", folder.c_str());
}

void Delete_Confirmation()
{
    Title("Delete Game", 116);
    Text("Preparing to permanently delete:", 32, 88);
    if (Row_Listed() && GameListing[DBMenuSelection])
        Centred(GameListing[DBMenuSelection], 108);
    Text("Are you sure?", 108, 128);
    Separator();
    Text("[<-] - Cancel    [->] - Delete this Game", 0, 232);
    if (Pressed(KEY_LEFT)) {
        Enter_Quietly(0);
        return;
    }
    if (!Pressed(KEY_RIGHT))
        return;
    if (Row_Listed()) {
        if (GameEntryListing[DBMenuSelection])
            Delete_Entry_Game(DBMenuSelection);
        else
            DoGameDelete(Listing_Name(DBMenuSelection));
    }
    SysChangeFolder(MainFolder);
    DBTabSelection = 0;
    DBTabSelectOld = 10;
    DBMenuSelection = DebugListOffset = 0;
}

// The level-warp variant's way back from its list.
void Level_Warp()
{
    Title("Level Warp", 120);
    Separator();
    Text("[<-]    - Game Select", 0, 232);
    if (Pressed(KEY_LEFT))
        Enter_Quietly(0);
}

void Initialise()
{
    SysChangeFolder(DataFolder);
    FrontEnd.SetTitle(NET_WINDOW_TITLE);
    std::string icon;
    if (SysLoadFileBeneath(DataFolder, "icon/icon.ico", icon, MAX_ICON_BYTES) == SysLoad::Loaded)
        FrontEnd.SetIcon((const uint8_t *)icon.data(), icon.size());
    SysChangeFolder(MainFolder);
    Load_Selection_Art();
    CheckRepoList();
    Reset_Repository();
}

void Hint(int16_t state)
{
    switch (state) {
    case 0:
        Text("Obtaining Local Game List...", 8, 240);
        break;
    case 1:
    case 253:
        Text("Obtaining Remote Game List...", 8, 240);
        break;
    case 3:
        Text("Obtaining Game Info...", 8, 240);
        break;
    default:
        break;
    }
}

} // namespace

void Game_Selection()
{
    if (DBTabSelection == -2)
        Initialise();
    if (GameSelectSprite.Pixels)
        Blitters.Draw_Sprite(&GameSelectSprite, 0, 0, 14, 29);
    if (DBTabSelection != DBTabSelectOld) {
        DBTabSelectOld = DBTabSelection;
        if (Entry_Action())
            return;
    }
    switch (DBTabSelection) {
    case -2:
        Start_State();
        break;
    case -5:
        Main_Menu();
        break;
    case 0:
        Installed_Games();
        break;
    case 1:
        Remote_List();
        break;
    case 3:
        Info_Text();
        break;
    case 5:
        Engine_Update();
        break;
    case 8:
        Message_List();
        break;
    case 9:
        Message_Text();
        break;
    case 17:
        Repositories();
        break;
    case 6:
    case 7:
        Control_Setup();
        break;
    case 10:
        Delete_Confirmation();
        break;
    case 14:
        Level_Warp();
        break;
    case 253:
    case 254:
    case 255:
        // Their entry actions move on; they draw nothing of their own.
        break;
    default:
        QuitErrorf("Selection screen has no state %d", int(DBTabSelection));
    }
    if (DBTabSelection != DBTabSelectOld) {
        Hint(DBTabSelection);
    } else if (DBTabSelection == 0 || DBTabSelection == 1) {
        if (DebugListOffset > 0)
            Text("Up For More...", 108, 24);
        if (DebugListOffset < GameListingSize - LIST_ROWS)
            Text("Down For More...", 100, 240);
    }
}

void Reset_Selection()
{
    Free_Key_Names();
    DBTabSelectBack = 0;
    DebugListOffset = 0;
    currmsg = 0;
    keymapselect = keymapentryselect = 0;
}
