// The local side of a download list: which names and paths a list may use, and the folders and
// deletions it asks for, all beneath the main folder without following a link.
#include "net/net.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool Game_Folder_Name(const std::string &name)
{
    if (name.empty() || name[0] == '.' || name.find_first_of("/\\") != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    for (const char *engine : {"data", "gdf", "repo", "update"})
        if (name == engine)
            return false;
    return true;
}

bool Download_Path_Check(const std::string &path, std::string *normal)
{
    if (path.empty() || path.size() > DOWNLOAD_PATH_MOST)
        return false;
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        const unsigned char b = (unsigned char)c;
        if (b < 0x20 || b == 0x7F)
            return false;
        out += c == '\\' ? '/' : c;
    }
    // A drive prefix ("C:x", "C:/x") names a place outside any folder on the systems that have them.
    if (out.size() >= 2 && out[1] == ':')
        return false;
    for (size_t from = 0;;) {
        const size_t end = out.find('/', from);
        const std::string part = out.substr(from, end == std::string::npos ? std::string::npos : end - from);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    *normal = out;
    return true;
}

bool Download_Make_Folders(const std::string &root, const std::string &relative)
{
    int folder = SysOpenBeneath(root.c_str(), "", SysAccess::Folder, false);
    if (folder < 0)
        return false;
    bool made = true;
    for (size_t from = 0; !relative.empty() && made && from <= relative.size();) {
        size_t end = relative.find('/', from);
        if (end == std::string::npos)
            end = relative.size();
        const std::string part = relative.substr(from, end - from);
        from = end + 1;
        if (mkdirat(folder, part.c_str(), 0755) != 0 && errno != EEXIST) {
            made = false;
            break;
        }
        // Entered without following a link: a link planted under the name leads nowhere.
        const int next = openat(folder, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        SysClose(folder);
        folder = next;
        made = folder >= 0;
    }
    if (folder >= 0)
        SysClose(folder);
    return made;
}

bool Download_Delete_File(const std::string &root, const std::string &relative)
{
    const size_t slash = relative.rfind('/');
    const std::string parent = slash == std::string::npos ? std::string() : relative.substr(0, slash);
    const std::string leaf = relative.substr(slash == std::string::npos ? 0 : slash + 1);
    const int folder = SysOpenBeneath(root.c_str(), parent.c_str(), SysAccess::Folder, false);
    if (folder < 0)
        return false;
    struct stat st;
    bool removed = false;
    // A regular file or a link as a name; a folder, or anything a link leads to, stays.
    if (fstatat(folder, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
        removed = unlinkat(folder, leaf.c_str(), 0) == 0;
    SysClose(folder);
    return removed;
}

bool Download_Not_Executable(const std::string &root, const std::string &relative)
{
    const int fd = SysOpenBeneath(root.c_str(), relative.c_str(), SysAccess::Read, false);
    if (fd < 0)
        return false;
    struct stat st;
    bool done = fstat(fd, &st) == 0;
    if (done && (st.st_mode & 0111))
        done = fchmod(fd, st.st_mode & 0666) == 0;
    SysClose(fd);
    return done;
}
