// Drive-letter style path helpers and the directory-listing filters.
#include "files/files.h"
#include "base/base.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Length of the "X:" drive prefix at the start of a path (0 or 2).
size_t DrivePrefixLength(const char *path)
{
    return (path[0] != '\0' && path[1] == ':') ? 2 : 0;
}

// Index of the last separator at or after `from`, or npos.
size_t LastSeparator(const std::string &path, size_t from)
{
    for (size_t i = path.size(); i > from; i--)
        if (IsSeparator(path[i - 1]))
            return i - 1;
    return std::string::npos;
}

// Copies a finished path into a caller's PATH_BUFFER_SIZE buffer; a longer one is fatal, never cut.
void StorePath(char *output, const std::string &result, const char *source)
{
    if (result.size() > PATH_MAX_TEXT)
        QuitErrorf("Path too long:\n%s", source);
    memcpy(output, result.c_str(), result.size() + 1);
}

// Removes the last folder of `current`: back to and including its last separator, never past a
// drive ":" and never its first character.
void DropLastFolder(std::string &current)
{
    for (size_t i = current.size(); i > 1; i--) {
        char c = current[i - 1];
        if (c == ':')
            return;
        if (IsSeparator(c)) {
            current.resize(i - 1);
            return;
        }
    }
    if (!current.empty())
        current.resize(1);
}

// The file name of a path: the text after its last separator, or all of it.
std::string FileNameOf(const std::string &path)
{
    size_t sep = LastSeparator(path, 0);
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

int LowerCase(char c)
{
    return tolower(static_cast<unsigned char>(c));
}

// Walks the directory listing once, frees the entries `keep` refuses and packs the rest down.
template <typename Keep> void FilterListing(Keep keep)
{
    uint16_t kept = 0;
    for (uint16_t i = 0; i < DirectoryListingSize; i++) {
        char *entry = DirectoryListing[i];
        if (keep(entry))
            DirectoryListing[kept++] = entry;
        else
            free(entry);
    }
    DirectoryListingSize = kept;
    if (kept == 0) {
        free(DirectoryListing);
        DirectoryListing = nullptr;
        return;
    }
    // Shrinking never needs to move the texts; a failed shrink keeps the larger array.
    if (char **smaller = static_cast<char **>(realloc(DirectoryListing, kept * sizeof(char *))))
        DirectoryListing = smaller;
}

bool IsFolderEntry(const char *entry)
{
    size_t length = strlen(entry);
    return length > 0 && entry[length - 1] == '/';
}

} // namespace

void ExpandPath(const char *path, char *output)
{
    char cwd[PATH_BUFFER_SIZE];
    packgetcwd(cwd, sizeof cwd);
    std::string current = cwd;

    std::string text = path;
    size_t prefix = DrivePrefixLength(path);
    size_t sep = LastSeparator(text, prefix);
    std::string folder = sep == std::string::npos ? "." : text.substr(prefix, sep - prefix);

    if (folder.size() >= 2 && folder[1] == ':') {
        StorePath(output, folder, path);
        return;
    }
    if (!folder.empty() && IsSeparator(folder[0])) {
        folder[0] = '/';
        char drive = prefix ? path[0] : 'A';
        StorePath(output, std::string(1, drive) + ":" + folder, path);
        return;
    }
    if (!current.empty() && IsSeparator(current.back()))
        current.pop_back();
    while (folder.compare(0, 2, "..") == 0) {
        DropLastFolder(current);
        folder.erase(0, 3);
    }
    StorePath(output, current + "/" + folder, path);
}

void ExpandPathWithFile(const char *path, char *output)
{
    ExpandPath(path, output);
    StorePath(output, std::string(output) + "/" + FileNameOf(path), path);
}

void Get_Path_From_String(const char *path, char *drive, char *folder, char *name)
{
    std::string text = path;
    size_t prefix = DrivePrefixLength(path);
    size_t sep = LastSeparator(text, prefix);
    if (drive)
        *drive = prefix ? path[0] : 0;
    if (folder) {
        std::string part = sep == std::string::npos ? "." : text.substr(prefix, sep - prefix);
        memcpy(folder, part.c_str(), part.size() + 1);
    }
    if (name) {
        std::string part = FileNameOf(text);
        memcpy(name, part.c_str(), part.size() + 1);
    }
}

int DriveID_To_DriveLetter(int id)
{
    return id > 64 ? id : id + 'A';
}

int DriveLetter_To_DriveID(int letter)
{
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a' + 1;
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A' + 1;
    return letter;
}

void Put_Suffix(char *path, const char *suffix)
{
    std::string text = path;
    size_t dot = std::string::npos;
    // A folder separator of either kind ends the search, so "dir.v2/file" keeps its folder.
    for (size_t i = text.size(); i > 0; i--) {
        char c = text[i - 1];
        if (IsSeparator(c))
            break;
        if (c == '.') {
            dot = i - 1;
            break;
        }
    }
    if (dot != std::string::npos && dot > 0)
        text.resize(dot + 1);
    else
        text += ".";
    StorePath(path, text + suffix, path);
}

void Put_FileName(char *path, const char *name)
{
    std::string text = path;
    size_t sep = LastSeparator(text, 0);
    text.resize(sep == std::string::npos ? 0 : sep + 1);
    StorePath(path, text + name, path);
}

int Check_Name(const char *name, const char *pattern)
{
    // One pass, never going back: a star takes characters until the text after it starts to
    // match, and a later mismatch only lets the star take the character, not retry earlier ones.
    if (name[0] == '\0')
        return pattern[0] == '\0' || strcmp(pattern, "*") == 0 || strcmp(pattern, ".") == 0;
    size_t at = 0;      // current name character
    size_t run = 0;     // where the current pattern run starts
    size_t offset = 0;  // position within the run
    bool dotSeen = false;
    for (;;) {
        char c = name[at];
        size_t compared = offset;
        if (pattern[run + offset] == '*') {
            run += offset;
            compared = 1;
        }
        bool starRun = pattern[run] == '*';
        char p = pattern[run + compared];
        if (p != '\0' && (p == '?' || LowerCase(p) == LowerCase(c)))
            offset = compared + 1;
        else if (starRun)
            offset = 1;
        else
            return 0;

        if (at > 0 && c == '.')
            dotSeen = true;
        at++;
        const char *rest = pattern + run + offset;
        if (name[at] == '\0')
            return rest[0] == '\0' || strcmp(rest, "*") == 0 || (strcmp(rest, ".") == 0 && !dotSeen);
        if (rest[0] == '\0')
            return offset == 1 && starRun;
    }
}

void Filter_Directory_List(const char *pattern)
{
    FilterListing([pattern](const char *entry) { return Check_Name(entry, pattern) != 0; });
}

void Filter_Directory_List_KeepFolders(const char *pattern)
{
    FilterListing([pattern](const char *entry) {
        return IsFolderEntry(entry) || Check_Name(entry, pattern) != 0;
    });
}

void Filter_Directory_List_Reverse(const char *pattern)
{
    FilterListing([pattern](const char *entry) { return Check_Name(entry, pattern) == 0; });
}
