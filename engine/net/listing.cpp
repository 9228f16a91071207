// Directory listings, and the deletion of an installed game folder through folder descriptors.
#include "net/net.h"

#include "files/files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

uint8_t depth;

namespace {

constexpr size_t MOST_ENTRIES = 65535;

// One entry of a folder: its name and, for the deletion, what it is (its own type, no link
// followed).
struct Folder_Entry {
    std::string name;
    unsigned char type;
};

// Every entry of an open folder stream, in the order the system gives them, at most MOST_ENTRIES;
// closes the stream.
std::vector<Folder_Entry> Read_Folder(DIR *folder)
{
    std::vector<Folder_Entry> entries;
    if (!folder)
        return entries;
    while (entries.size() < MOST_ENTRIES) {
        const dirent *entry = readdir(folder);
        if (!entry)
            break;
        entries.push_back({entry->d_name, entry->d_type});
    }
    closedir(folder);
    return entries;
}

// The entries of the open folder `fd` (left open).
std::vector<Folder_Entry> Read_Folder_At(int fd)
{
    const int own = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0)
        return {};
    DIR *folder = fdopendir(own);
    if (!folder)
        close(own);
    return Read_Folder(folder);
}

// The entry's own type, no link followed: S_IFDIR, S_IFLNK, S_IFREG, ... (0 when it is gone).
mode_t Own_Type(int fd, const Folder_Entry &entry)
{
    switch (entry.type) {
    case DT_DIR:
        return S_IFDIR;
    case DT_LNK:
        return S_IFLNK;
    case DT_REG:
        return S_IFREG;
    default:
        break;
    }
    struct stat st;
    if (fstatat(fd, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return 0;
    return st.st_mode & S_IFMT;
}

bool Is_Hidden(const std::string &name)
{
    return name.empty() || name[0] == '.';
}

// The sub-folder, opened for the walk: never through a link.
int Open_Sub_Folder(int fd, const std::string &name)
{
    return openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

void Get_Directory_Listing(const char *path, const char *pattern)
{
    FreeDirectoryListing();
    std::string named = path;
    std::replace(named.begin(), named.end(), '\\', '/');
    DIR *folder = opendir(named.c_str());
    if (!folder)
        return;
    const int fd = dirfd(folder);
    std::vector<std::string> names;
    for (const dirent *entry; names.size() < MOST_ENTRIES && (entry = readdir(folder));) {
        std::string name = entry->d_name;
        // A folder as seen through links.
        struct stat st;
        if (fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode))
            name += '/';
        names.push_back(std::move(name));
    }
    closedir(folder);
    if (names.empty())
        return;
    DirectoryListing = (char **)CheckedAlloc(names.size() * sizeof(char *), "a directory listing");
    for (const std::string &name : names)
        DirectoryListing[DirectoryListingSize++] = CopyText(name.c_str());
    if (strcmp(pattern, "*") != 0 && strcmp(pattern, "*.*") != 0)
        Filter_Directory_List(pattern);
}

void del_recurse(int folder)
{
    for (const Folder_Entry &entry : Read_Folder_At(folder)) {
        // Sub-folders whose names hold a "." are not entered.
        if (Is_Hidden(entry.name) || !Check_Name(entry.name.c_str(), "*.") || Own_Type(folder, entry) != S_IFDIR)
            continue;
        if (depth + 1 >= DELETE_LEVELS)
            continue;
        const int sub = Open_Sub_Folder(folder, entry.name);
        if (sub < 0)
            continue;
        depth++;
        del_recurse(sub);
        del_readfiles(sub);
        depth--;
        close(sub);
        unlinkat(folder, entry.name.c_str(), AT_REMOVEDIR);
    }
}

void del_readfiles(int folder)
{
    for (const Folder_Entry &entry : Read_Folder_At(folder)) {
        if (Is_Hidden(entry.name))
            continue;
        const mode_t type = Own_Type(folder, entry);
        if (type == S_IFLNK) {
            // A link goes as a name; what it leads to is never touched.
            unlinkat(folder, entry.name.c_str(), 0);
            continue;
        }
        // What may not be read stays; an empty sub-folder goes, a full one stays.
        if (type == 0 || faccessat(folder, entry.name.c_str(), R_OK, AT_EACCESS) != 0)
            continue;
        unlinkat(folder, entry.name.c_str(), type == S_IFDIR ? AT_REMOVEDIR : 0);
    }
}

bool DoGameDelete(const std::string &name)
{
    int top = -1, game = -1;
    if (Game_Folder_Name(name) && MainFolder[0]) {
        top = open(MainFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (top >= 0)
            game = Open_Sub_Folder(top, name);
    }
    if (game < 0) {
        if (top >= 0)
            close(top);
        AddMessagef("Game not deleted: %s", name.c_str());
        return false;
    }
    depth = 0;
    del_recurse(game);
    del_readfiles(game);
    close(game);
    unlinkat(top, name.c_str(), AT_REMOVEDIR);
    close(top);
    FreeDirectoryListing();
    return true;
}

bool Entry_Game_Folder(const std::string &folder, std::string *name)
{
    if (!MainFolder[0] || folder.empty())
        return false;
    // The folders walked, each with the name it was entered by; ".." steps back to the one before.
    std::vector<std::pair<int, std::string>> walk;
    const auto step = [&walk](int fd, const std::string &entered) {
        if (fd >= 0)
            walk.push_back({fd, entered});
        return fd >= 0;
    };
    const int main = open(MainFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool good = main >= 0;
    if (good && folder[0] == '/') {
        good = step(open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC), "/");
    } else if (good) {
        good = step(dup(main), "") && step(Open_Sub_Folder(walk.back().first, "gdf"), "gdf");
    }
    for (size_t at = 0; good && at <= folder.size();) {
        size_t end = folder.find('/', at);
        if (end == std::string::npos)
            end = folder.size();
        const std::string component = folder.substr(at, end - at);
        at = end + 1;
        if (component.empty() || component == ".")
            continue;
        if (component == "..") {
            good = walk.size() > 1;
            if (good) {
                close(walk.back().first);
                walk.pop_back();
            }
            continue;
        }
        good = step(Open_Sub_Folder(walk.back().first, component), component);
    }
    // The folder walked to must stand directly in the main folder itself.
    struct stat parent, top;
    good = good && walk.size() > 1 && fstat(main, &top) == 0 && fstat(walk[walk.size() - 2].first, &parent) == 0 &&
           parent.st_dev == top.st_dev && parent.st_ino == top.st_ino;
    if (good)
        *name = walk.back().second;
    for (const auto &entered : walk)
        close(entered.first);
    if (main >= 0)
        close(main);
    return good;
}

void Reset_Net_Listing()
{
    depth = 0;
}
