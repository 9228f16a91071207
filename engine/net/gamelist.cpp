// The listing arrays, and the installed-games list built from the program folder's game folders
// and ".gdf" entries.
#include "net/net.h"

#include "files/files.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

char **GameListing;
char **GameFolderListing;
char **GameHostListing;
char **GameURLListing;
char **GameEntryListing;
uint8_t *GameUpdated;
uint16_t GameListingSize;

namespace {

// The rows the arrays hold (GameListingSize of them are in use).
uint32_t GameListingRows;

char ***const TextColumns[] = {&GameListing, &GameFolderListing, &GameHostListing, &GameURLListing,
                                     &GameEntryListing};

void Free_Row(uint32_t row)
{
    for (char ***column : TextColumns) {
        free((*column)[row]);
        (*column)[row] = nullptr;
    }
    GameUpdated[row] = 0;
}

// The values an opener reads from each form of entry file.
constexpr uint32_t GDF_VALUES = 6;
constexpr uint32_t VER_VALUES = 5;

// The entry file's values, one at a time; false at the end of the file. The buffer holds the
// longest line the file can have, so no value is too long for it.
class Entry_Reader {
public:
    explicit Entry_Reader(BFile *f) : f_(f), value_(size_t(f->size) + 1), saved_(NoQuitError) { NoQuitError = 2; }
    ~Entry_Reader() { NoQuitError = saved_; }
    Entry_Reader(const Entry_Reader &) = delete;
    Entry_Reader &operator=(const Entry_Reader &) = delete;

    bool Next() { return Read_Def_String_NoAlias(f_, value_.data(), value_.size()) == ':'; }
    const char *Value() const { return value_.data(); }

private:
    BFile *f_;
    std::vector<char> value_;
    uint8_t saved_;
};

bool Is_Regular_File(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entry's path as the message shows it: beneath the program folder where it is there.
std::string Shown_Path(const std::string &file)
{
    const std::string main = std::string(MainFolder) + "/";
    return file.compare(0, main.size(), main) == 0 ? file.substr(main.size()) : file;
}

std::string Folder_Of(const std::string &file)
{
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// True when title `j` goes before title `i`: it is empty, its first differing character is
// smaller, or it ends with every character compared equal.
bool Goes_Before(const char *j, const char *i)
{
    j = j ? j : "";
    i = i ? i : "";
    if (!*j)
        return true;
    for (size_t k = 0;; k++) {
        const unsigned char cj = (unsigned char)Lower(j[k]);
        const unsigned char ci = (unsigned char)Lower(i[k]);
        if (cj == 0)
            return true;
        if (cj != ci)
            return cj < ci;
    }
}

void Swap_Rows(uint32_t a, uint32_t b)
{
    for (char ***column : TextColumns)
        std::swap((*column)[a], (*column)[b]);
    std::swap(GameUpdated[a], GameUpdated[b]);
}

} // namespace

void Free_Game_Listing()
{
    for (uint32_t row = 0; row < GameListingRows; row++)
        Free_Row(row);
    for (char ***column : TextColumns) {
        free(*column);
        *column = nullptr;
    }
    free(GameUpdated);
    GameUpdated = nullptr;
    GameListingRows = 0;
    GameListingSize = 0;
}

void Make_Game_Listing(uint32_t rows)
{
    Free_Game_Listing();
    if (rows > GAME_LISTING_LIMIT)
        rows = GAME_LISTING_LIMIT;
    for (char ***column : TextColumns)
        *column = (char **)CheckedZalloc(rows ? rows : 1, sizeof(char *), "a game list");
    GameUpdated = (uint8_t *)CheckedZalloc(rows ? rows : 1, 1, "a game list");
    GameListingRows = rows;
    GameListingSize = uint16_t(rows);
}

bool GGL_ReadInfoFile(const char *file, const char *folder, int row)
{
    const bool gdf = folder == nullptr;
    if (!Is_Regular_File(file) && !gdf)
        return false; // no "ver": not a game
    // An entry the openers could not read all of is left out, rather than ending the program at
    // every visit of the list. Only the head that holds the values is read: a large file (a
    // sparse one costs nothing to make) costs no more than a small one.
    BFile f;
    if (bopenValues(nullptr, file, &f, gdf ? GDF_VALUES : VER_VALUES) != BOpen::Loaded) {
        AddMessagef("Bad game entry %s", Shown_Path(file).c_str());
        return false;
    }
    std::string title, gameFolder, host, url;
    bool good;
    {
        Entry_Reader values(&f);
        good = values.Next();
        title = values.Value();
        if (good && gdf) {
            good = values.Next();
            gameFolder = values.Value();
        }
        // The version, then the update host and path.
        good = good && values.Next() && values.Next();
        host = values.Value();
        good = good && values.Next();
        url = values.Value();
        good = good && values.Next();
    }
    bclose(&f);
    if (!good) {
        AddMessagef("Bad game entry %s", Shown_Path(file).c_str());
        return false;
    }

    // Only whether the pack is there matters.
    std::string pack;
    if (gdf)
        pack = (gameFolder[0] == '/' ? gameFolder : Folder_Of(file) + "/" + gameFolder) + "/game.ypk";
    else
        pack = Folder_Of(file) + "/game.ypk";
    if (Is_Regular_File(pack))
        title = "(P) " + title;
    if (url.empty() || url.back() != '/')
        url += '/';
    url += "Info.txt";

    GameListing[row] = CopyText(title.c_str(), std::min(title.size(), LISTING_TEXT_LENGTH));
    GameFolderListing[row] = CopyText(gdf ? gameFolder.c_str() : folder);
    GameHostListing[row] = CopyText(host.c_str());
    GameURLListing[row] = CopyText(url.c_str());
    if (gdf) {
        const std::string name = file;
        GameEntryListing[row] = CopyText(name.substr(name.rfind('/') + 1).c_str());
    }
    GameUpdated[row] = 0;
    return true;
}

void Get_Game_List()
{
    Free_Game_Listing();
    const std::string main = MainFolder;
    if (main.empty())
        return;

    std::vector<std::string> entries, folders;
    Get_Directory_Listing((main + "/gdf").c_str(), "*.gdf");
    for (uint16_t i = 0; i < DirectoryListingSize; i++) {
        const std::string name = DirectoryListing[i];
        if (name.empty() || name.back() != '/')
            entries.push_back(name);
    }
    Get_Directory_Listing(main.c_str(), "*.*");
    for (uint16_t i = 0; i < DirectoryListingSize; i++) {
        const std::string name = DirectoryListing[i];
        if (name.size() > 1 && name[0] != '.' && name.back() == '/')
            folders.push_back(name);
    }
    FreeDirectoryListing();

    Make_Game_Listing(uint32_t(entries.size() + folders.size()));
    uint32_t row = 0;
    for (const std::string &entry : entries)
        if (row < GameListingRows && GGL_ReadInfoFile((main + "/gdf/" + entry).c_str(), nullptr, int(row)))
            row++;
    for (const std::string &folder : folders)
        if (row < GameListingRows && GGL_ReadInfoFile((main + "/" + folder + "ver").c_str(), folder.c_str(), int(row)))
            row++;
    GameListingSize = uint16_t(row);
    Sort_Game_Name_Strings();
    SysChangeFolder(MainFolder);
}

void Sort_Game_Name_Strings()
{
    if (GameListingSize < 2)
        return;
    for (uint32_t i = 0; i + 1 < GameListingSize; i++)
        for (uint32_t j = i + 1; j < GameListingSize; j++)
            if (Goes_Before(GameListing[j], GameListing[i]))
                Swap_Rows(i, j);
}
