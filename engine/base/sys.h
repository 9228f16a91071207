// The operating-system calls the engine makes, in one place: the platform programs sit beside it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The process's working folder into the buffer; false (and an empty text) when it cannot be read
// or does not fit. It is asked of the system once after each change of folder made here: the
// engine, its tools and its tests change folder only through SysChangeFolder and
// SysChangeFolderTo (checked builds stop on a change made behind them).
bool SysGetWorkingFolder(char *buffer, size_t size);
// Moves the process's working folder; false when that fails.
bool SysChangeFolder(const char *path);
// True when the open file is a regular file; its size goes to *size.
bool SysRegularFileSize(FILE *file, uint64_t *size);
// The real path of an existing file or folder (links, "." and ".." resolved) into the buffer;
// false when it cannot be resolved or does not fit.
bool SysRealPath(const char *path, char *buffer, size_t size);
// True when the processor runs AVX2 and BMI1 (the wide steps of the data readers); false elsewhere.
bool SysCpuHasAvx2();
// True when the processor runs AVX-512 with byte operations and byte permutes (BW and VBMI).
bool SysCpuHasAvx512Bytes();
// True when it also compresses 16-bit lanes (VBMI2) and has BMI2's bit gathers: the level map's
// window steps.
bool SysCpuHasAvx512Words();
// Ends the process with the status at once.
[[noreturn]] void SysExit(int status);

// ---------------------------------------------------------------------------
// The one way game data is opened. A game folder is outside input: its files may be links,
// FIFOs, devices or sockets. Every open of game data is resolved beneath a root folder with no
// step or link leading out of it (Linux: openat2 with RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS on
// a descriptor of the root; where the kernel lacks it, a walk one step at a time). Links that
// stay inside keep working. Files are opened non-blocking and kept only when they are regular
// files, so a special file can neither block the engine nor act on being opened.
// ---------------------------------------------------------------------------

enum class SysAccess {
    Read,   // an existing regular file, for reading
    Write,  // a regular file for writing, created when missing; a link as its last step is refused,
            // and so is a file with more than one link (a hard link may lead anywhere)
    Folder, // an existing folder, to change into
    Update, // an existing regular file, for reading and writing in place (nothing emptied); refused
            // as Write refuses
    Create, // a new regular file, for reading and writing; EEXIST when the name is taken
};

// Opens `relative` ("/"-separated, "" for the root itself) beneath the folder `root` ("" for the
// file system's root). With `links` false no link is followed at all. Returns a descriptor, or
// -1 with errno: EXDEV when a step or a link leads out of the root, ELOOP for a refused link,
// EINVAL for a file that is not a regular file, ENOTDIR for a Folder that is not one, ENXIO for a
// FIFO opened for writing that nobody reads, EMLINK for a file to write that has other links; the
// other errors of open. Game files are saved with SysSave rather than written in place.
int SysOpenBeneath(const char *root, const char *relative, SysAccess access, bool links = true);
// The same for reading a regular file whole, with its size at the open to *size. The descriptor
// may still be non-blocking: read it with SysReadAll.
int SysOpenFileBeneath(const char *root, const char *relative, uint64_t *size);
// What SysLoadFileBeneath found.
enum class SysLoad { Absent, Unreadable, Loaded };
// Reads the regular file `relative` beneath `root` whole into `out` (for a library that takes a
// file's bytes rather than opening a path itself). Absent when it cannot be opened (missing, a
// link out of the root, not a regular file); Unreadable when it is larger than `most` bytes or a
// read fails.
SysLoad SysLoadFileBeneath(const char *root, const char *relative, std::string &out, size_t most);
// A root's descriptor (and the real path of the folder it holds) is kept once a root is first asked
// for by its name, beside the other roots asked for (the game folder, the data folder), so that a
// root renamed and replaced while the engine runs is never looked up by its name again; this lets
// every one go, for a root that may now name another folder (SetGameFolder calls it).
void SysForgetRoot();
// The same by walking the path one step at a time with O_NOFOLLOW, following links by hand, from
// the root's kept descriptor. SysOpenBeneath uses it when the kernel has no openat2, and for links
// with an absolute target, which openat2 refuses even when they name a place inside the root (the
// root as it was when its descriptor was kept).
int SysOpenBeneathByWalk(const char *root, const char *relative, SysAccess access, bool links = true);
// A file saved whole beneath a root: written to a temporary file in the same folder and renamed
// over the file it replaces only after the whole write and the close succeeded, so a save that
// fails (a full disk, a refused map) leaves the old file byte for byte and no temporary file.
// The file replaced must be a regular file with no other link to it: a link (symbolic, or a hard
// link that may lead to a file outside the root) is refused, as are its folders' links out of
// the root.
//
// The temporary file is named SYS_SAVE_PREFIX and twelve hexadecimal digits, and is locked
// (flock) for as long as its save is open. A save killed on the way leaves it behind: the next
// save into the same folder removes every such file that no running save holds. The saved file
// takes the permission bits of the one it replaces, but never its set-user-ID or set-group-ID bit.
// A fatal exit abandons every save still open (FatalExit calls SysAbandonSaves).
constexpr char SYS_SAVE_PREFIX[] = ".yarv-save-";
class SysSave {
public:
    SysSave() = default;
    ~SysSave() { Abandon(); }
    SysSave(const SysSave &) = delete;
    SysSave &operator=(const SysSave &) = delete;

    // Opens the temporary file beside `relative` beneath `root` for writing. False with errno:
    // those of SysOpenBeneath for the folders, ELOOP when the file is a symbolic link, EINVAL
    // when it is not a regular file (or names a folder), EMLINK when it has more than one link.
    bool Begin(const char *root, const char *relative, bool links = true);
    // The stream to write to (null before Begin succeeds).
    FILE *File() const { return file; }
    // The file being replaced, as a descriptor to compare with (-1 when it did not exist).
    int Replaced() const { return replaced; }
    // Flushes the temporary file, makes its bytes durable (fsync), closes it and renames it into
    // place, then makes the rename durable (fsync of the folder); false (the temporary file
    // removed, the old file untouched) when a write, the fsync, the close or the rename failed.
    bool Commit();
    // Closes and removes the temporary file; the old file stays as it was.
    void Abandon();

private:
    friend void SysAbandonSaves();
    void Enlist();
    void Delist();

    int folder = -1;
    int replaced = -1;
    int lock = -1; // holds the temporary file's lock until the rename is done
    FILE *file = nullptr;
    std::string name, temp;
    SysSave *previous = nullptr, *next = nullptr; // the saves open now
    bool listed = false;
};
// Abandons every save that is open (the fatal exit's first step).
void SysAbandonSaves();

// A stream over a descriptor from SysOpenBeneath: "rb", or "wb", which empties the file first.
// The descriptor belongs to the stream; it is closed when no stream can be made (null).
FILE *SysStreamFrom(int fd, const char *mode);
// Moves the process's working folder to a Folder descriptor, and closes the descriptor.
bool SysChangeFolderTo(int fd);
// True when the descriptor and the stream are one and the same file.
bool SysSameFile(int fd, FILE *file);
void SysClose(int fd);
// Reads up to `bytes` bytes into the buffer, until the end of the file; *got says how many. False
// on a read error. A descriptor found not ready is made blocking and read on.
bool SysReadAll(int fd, void *buffer, size_t bytes, size_t *got);
// Opens a regular file by its path for reading ("rb"), non-blocking at open as above; null for
// anything else. For files the engine names itself, not confined to a folder.
FILE *SysOpenRegularFile(const char *path);

// Memory the program frees stays with it for its next allocations, not handed back to the system
// at once: loading a level, a zone's sounds or a saved game again reuses the pages the last load
// freed instead of faulting fresh ones in page by page (which costs more than the loading itself).
// Blocks up to 32 MB come from that kept memory. Install_Engine calls it once.
void SysKeepFreedMemory();

// The kept root descriptor and the kept working folder let go (Reset_Base calls it).
void Reset_Base_Sys();
