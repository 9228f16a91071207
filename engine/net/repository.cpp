// Repositories, remote game lists, news messages, info texts with download counts, and the engine
// update check: every fetch a memory transfer from a repository server, pulled to its end at once.
#include "net/net.h"

#include "base/frontend.h"
#include "files/files.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

uint8_t NetActive;
std::string RepoName = BUILT_IN_REPO_NAME;
std::string RepoHost = NET_NO_HOST;
std::string RepoPath = BUILT_IN_REPO_PATH;
uint8_t Repos;
int32_t UpdateExists;
int32_t MessageExists;
char **UpdateMessage;
uint16_t MessageSize;
std::string GameTitle;

namespace {

constexpr uint8_t MOST_REPOS = 255;
// All of a repository file that its three line reads can reach: each takes up to
// LISTING_LINE_BYTES - 1 bytes, or fewer and a line end of one byte, or of two after a "\r" (whose
// next byte it looks at), so never more than LISTING_LINE_BYTES bytes.
constexpr uint32_t REPO_FILE_HEAD = 3 * LISTING_LINE_BYTES;
constexpr const char *DASHES = "-------------------------------------";
// The scroll of an installed update's text stops this many lines short of its end.
constexpr int UPDATE_SCROLL_MARGIN = 16;

// The one place the program's kind is read: the installed front end's.
const char *Program_Kind()
{
    return FrontEnd.Program->Builds;
}

// The decimal value at the start of a server's line (blanks first, a sign); 0 when there is
// none, saturated at the 32-bit limits.
int32_t Decimal_Value(const char *text)
{
    const long long value = strtoll(text, nullptr, 10);
    return int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Fetches `path` (its blanks written as %20) from `host` into HTTPGot, whole; false with
// "HTTPGetFile Fail" added.
bool Fetch(const std::string &host, const std::string &path)
{
    if (HTTPGetFile(host, FixURLSpaces(path), 0))
        return true;
    AddMessage("HTTPGetFile Fail");
    return false;
}

// The first line of the fetched body; empty when the fetch failed.
std::string First_Line(const std::string &host, const std::string &path)
{
    if (!Fetch(host, path))
        return std::string();
    char line[LISTING_LINE_BYTES];
    return bgets(line, sizeof line, &HTTPGot);
}

char *Cut_Copy(const char *line)
{
    return CopyText(line, std::min(strlen(line), LISTING_TEXT_LENGTH));
}

// Lines (or pairs of lines) from the read position to the end, at most GAME_LISTING_LIMIT; the
// file is rewound.
uint32_t Count_Lines(BFile *f, int perEntry)
{
    char line[LISTING_LINE_BYTES];
    uint32_t count = 0;
    while (!beof(f) && count < GAME_LISTING_LIMIT) {
        for (int k = 0; k < perEntry; k++)
            bgets(line, sizeof line, f);
        count++;
    }
    brewind(f);
    return count;
}

// Reads `rows` pairs of lines into the list, the first line of each to `first`, the second to
// `second` (titles, in GameListing, cut at 40).
void Read_Pairs(BFile *f, uint32_t rows, char **first, char **second)
{
    char a[LISTING_LINE_BYTES], b[LISTING_LINE_BYTES];
    for (uint32_t row = 0; row < rows; row++) {
        bgets(a, sizeof a, f);
        bgets(b, sizeof b, f);
        first[row] = first == GameListing ? Cut_Copy(a) : CopyText(a);
        second[row] = second == GameListing ? Cut_Copy(b) : CopyText(b);
    }
}

void Add_Message_Line(const char *line)
{
    if (MessageSize >= GAME_LISTING_LIMIT)
        return;
    UpdateMessage = (char **)CheckedRealloc(UpdateMessage, (MessageSize + 1u) * sizeof(char *), "a text");
    UpdateMessage[MessageSize++] = Cut_Copy(line);
}

// Empty before the data folder is known.
std::string Message_File()
{
    return DataFolder[0] ? std::string(DataFolder) + "/msg" : std::string();
}

// MainFolder's "repo" with a trailing "/"; empty before the program folder is known.
std::string Repo_Folder()
{
    return MainFolder[0] ? std::string(MainFolder) + "/repo/" : std::string();
}

// The number of the newest message read: "data/msg" holds it as a decimal number; a missing file
// or one that holds something else counts as 0.
int32_t Newest_Message_Read()
{
    const std::string file = Message_File();
    FILE *in = file.empty() ? nullptr : SysOpenRegularFile(file.c_str());
    if (!in)
        return 0;
    char text[32] = {};
    const size_t got = fread(text, 1, sizeof text - 1, in);
    const bool whole = feof(in);
    fclose(in);
    std::string number(text, got);
    while (!number.empty() && strchr(" \t\r\n", number.back()))
        number.pop_back();
    const size_t start = number.find_first_not_of(" \t");
    if (!whole || start == std::string::npos || number.size() - start > 10 ||
        number.find_first_not_of("0123456789", start) != std::string::npos)
        return 0;
    return Decimal_Value(number.c_str() + start);
}

void Write_Newest_Message(int32_t number)
{
    const std::string file = Message_File();
    FILE *out = file.empty() ? nullptr : fopen(file.c_str(), "wb");
    if (!out)
        return;
    fprintf(out, "%d", number);
    fclose(out);
}

// The count the download counter gives for the game and version; 0 when it cannot be asked.
int32_t Download_Count(const std::string &game, const std::string &version)
{
    return Decimal_Value(First_Line(Net_Repository_Host, Counter_Path("view", game, version)).c_str());
}

} // namespace

std::string Program_Build_Path(const char *file)
{
    return std::string("YARV/Builds/") + Program_Kind() + "/" + file;
}

std::string Program_Update_Title()
{
    return std::string("000 YARV ") + Program_Kind();
}

std::string Program_Message_Path(const std::string &leaf)
{
    return "YARV/Builds/Msg/" + EscapeURLPart(leaf);
}

std::string Repo_Message_Path(const std::string &leaf)
{
    return RepoPath + "/Msg/" + EscapeURLPart(leaf);
}

std::string Counter_Path(const char *mode, const std::string &game, const std::string &version)
{
    return std::string("YARV/counter.php?m=") + mode + "&g=" + EscapeURLPart(game) + "&r=" + EscapeURLPart(version);
}

std::string FixURLSpaces(const std::string &path)
{
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == ' ')
            out += "%20";
        else
            out += c;
    }
    return out;
}

std::string EscapeURLPart(const std::string &text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const unsigned char b = (unsigned char)c;
        const bool unreserved = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
                                b == '.' || b == '_' || b == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    }
    return out;
}

std::string URLDirectory(const std::string &path)
{
    const size_t from = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos || slash < from)
        return ".";
    return path.substr(0, slash);
}

void Reset_Repository()
{
    RepoName = BUILT_IN_REPO_NAME;
    RepoHost = Net_Repository_Host;
    RepoPath = BUILT_IN_REPO_PATH;
}

void CheckRepoList()
{
    Get_Directory_Listing(Repo_Folder().c_str(), "*.txt");
    Repos = uint8_t(std::min<uint32_t>(DirectoryListingSize, MOST_REPOS));
    FreeDirectoryListing();
}

void GetRepositories()
{
    const std::string repo = Repo_Folder();
    Get_Directory_Listing(repo.c_str(), "*.txt");
    Make_Game_Listing(DirectoryListingSize);
    uint32_t row = 0;
    for (uint16_t i = 0; i < DirectoryListingSize; i++) {
        // Only the head the three lines can take is read; a file that cannot be read, or is larger
        // than any file the engine reads, is left out with a message.
        BFile f;
        if (bopenHead(nullptr, (repo + DirectoryListing[i]).c_str(), &f, REPO_FILE_HEAD) != BOpen::Loaded) {
            AddMessagef("Bad repository file repo/%s", DirectoryListing[i]);
            continue;
        }
        char name[LISTING_LINE_BYTES], host[LISTING_LINE_BYTES], path[LISTING_LINE_BYTES];
        bgets(name, sizeof name, &f);
        bgets(host, sizeof host, &f);
        bgets(path, sizeof path, &f);
        bclose(&f);
        const size_t length = strlen(path);
        if (length && path[length - 1] == '/')
            path[length - 1] = 0;
        GameListing[row] = Cut_Copy(name);
        GameHostListing[row] = CopyText(host);
        GameURLListing[row] = CopyText(path);
        row++;
    }
    FreeDirectoryListing();
    GameListingSize = uint16_t(row);
    Sort_Game_Name_Strings();
}

void OpenRemoteList(const std::string &path)
{
    Free_Game_Listing();
    if (!Fetch(RepoHost, path))
        return;
    Make_Game_Listing(Count_Lines(&HTTPGot, 2));
    Read_Pairs(&HTTPGot, GameListingSize, GameListing, GameURLListing);
    for (uint32_t row = 0; row < GameListingSize; row++)
        GameHostListing[row] = CopyText(Net_Repository_Host.c_str());
}

void OpenMessageList(const std::string &host, const std::string &path)
{
    Free_Game_Listing();
    if (!Fetch(host, path))
        return;
    // The last pair is the list's end, not a message.
    const uint32_t pairs = Count_Lines(&HTTPGot, 2);
    Make_Game_Listing(pairs ? pairs - 1 : 0);
    Read_Pairs(&HTTPGot, GameListingSize, GameURLListing, GameListing);
}

void Free_Update_Message()
{
    for (uint32_t i = 0; i < MessageSize; i++)
        free(UpdateMessage[i]);
    free(UpdateMessage);
    UpdateMessage = nullptr;
    MessageSize = 0;
}

void Read_Message_Lines(BFile *f)
{
    Free_Update_Message();
    const uint32_t lines = Count_Lines(f, 1);
    if (!lines)
        return;
    UpdateMessage = (char **)CheckedAlloc(lines * sizeof(char *), "a text");
    char line[LISTING_LINE_BYTES];
    for (; MessageSize < lines; MessageSize++)
        UpdateMessage[MessageSize] = Cut_Copy(bgets(line, sizeof line, f));
}

void OpenRemoteMessage(const std::string &host, const std::string &path)
{
    if (Fetch(host, path))
        Read_Message_Lines(&HTTPGot);
}

void Update_Check()
{
    // "NONE" names no server: nothing is asked of the network.
    const bool noHost = Net_Repository_Host == NET_NO_HOST;
    if (noHost)
        AddMessage("No repository host set in data/net.def");
    if (noHost || !HTTPGetFile(Net_Repository_Host, Program_Build_Path("Ver"), 0)) {
        AddMessage("Update test Fail, downloads disabled..");
        NetActive = 0;
        return;
    }
    NetActive = 1;
    char line[LISTING_LINE_BYTES];
    const int32_t version = Decimal_Value(bgets(line, sizeof line, &HTTPGot));
    if (version > ENGINE_VERSION)
        UpdateExists = version;

    // The news list is newest first: count the numbers above the newest read.
    MessageExists = 0;
    const int32_t newest = Newest_Message_Read();
    if (!Fetch(Net_Repository_Host, Program_Message_Path("Msg")))
        return;
    bgets(line, sizeof line, &HTTPGot);
    while (line[0] && Decimal_Value(line) > newest) {
        MessageExists++;
        bgets(line, sizeof line, &HTTPGot); // its title
        bgets(line, sizeof line, &HTTPGot);
    }
}

int Info_With_Counts(const std::string &host, const std::string &path, bool update)
{
    // Without the text there is nothing to show or download: the previous game's text would
    // offer that game's download under this one's title.
    Free_Update_Message();
    OpenRemoteMessage(host, path);
    if (MessageSize == 0)
        return 0;

    const std::string folder = URLDirectory(path);
    const size_t slash = folder.rfind('/');
    GameTitle = slash == std::string::npos ? folder : folder.substr(slash + 1);
    const std::string version = First_Line(host, folder + "/Ver");
    const int32_t thisVersion = Download_Count(GameTitle, version);
    const int32_t total = Download_Count(GameTitle, "Total");

    Add_Message_Line("");
    Add_Message_Line(DASHES);
    Add_Message_Line("");
    char counts[64];
    snprintf(counts, sizeof counts, "DLs This Ver- %5d  Total DLs- %5d", thisVersion, total);
    Add_Message_Line(counts);

    if (!update)
        return 0;
    int dashes = 0;
    while (dashes < MessageSize && strcmp(UpdateMessage[dashes], DASHES) != 0)
        dashes++;
    return std::max(0, std::min(dashes - 1, int(MessageSize) - UPDATE_SCROLL_MARGIN));
}

void Read_Program_Messages()
{
    OpenMessageList(Net_Repository_Host, Program_Message_Path("Msg"));
    if (MessageExists > 0 && GameListingSize > 0) {
        Write_Newest_Message(Decimal_Value(GameURLListing[0]));
        MessageExists = 0;
    }
}

void Open_Message(const std::string &path, bool fromRepository)
{
    OpenRemoteMessage(fromRepository ? RepoHost : Net_Repository_Host, path);
}

void Reset_Net_Repository()
{
    Free_Game_Listing();
    Free_Update_Message();
    NetActive = 0;
    Reset_Repository();
    Repos = 0;
    UpdateExists = 0;
    MessageExists = 0;
    GameTitle.clear();
}
