#include "base/sys.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>
#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#endif

namespace {

// The working folder as the system last reported it, kept until the process changes folder. The
// engine changes folder only through this layer, so a load that resolves hundreds of paths asks
// the system once. Empty: not known.
std::string KnownWorkingFolder;

// The roots confined opens resolved beneath: each as it was named, its descriptor, and the real
// path of the folder the descriptor holds (for links with an absolute target). Only the lookup of
// a root itself is saved: every open is still resolved beneath it by the kernel (or the walk), so
// a link swapped in later is refused as before. A root is looked up by its name once, until
// SetGameFolder or Reset_Base lets every one go: a game folder renamed while the engine runs, and
// a link to elsewhere put at its name, is never followed, even when another root (the engine's
// data folder) was asked for in between. The few roots the engine names fit; the oldest goes when
// a new one does not.
struct KeptRoot {
    std::string name;
    std::string real;
    int fd = -1;
};
constexpr size_t MAX_KEPT_ROOTS = 8;
std::vector<KeptRoot> KeptRoots;

} // namespace

bool SysGetWorkingFolder(char *buffer, size_t size)
{
    if (KnownWorkingFolder.empty()) {
        char real[PATH_MAX];
        if (!getcwd(real, sizeof real)) {
            if (size)
                buffer[0] = 0;
            return false;
        }
        KnownWorkingFolder = real;
    }
#ifndef NDEBUG
    // Checked builds catch a change of folder made behind this layer's back (a direct chdir),
    // which would leave the kept folder wrong.
    char real[PATH_MAX];
    if (getcwd(real, sizeof real) && KnownWorkingFolder != real) {
        fprintf(stderr, "The working folder was changed outside SysChangeFolder: %s, not %s\n", real,
                KnownWorkingFolder.c_str());
        abort();
    }
#endif
    if (KnownWorkingFolder.size() >= size) {
        if (size)
            buffer[0] = 0;
        return false;
    }
    memcpy(buffer, KnownWorkingFolder.c_str(), KnownWorkingFolder.size() + 1);
    return true;
}

bool SysChangeFolder(const char *path)
{
    if (chdir(path) != 0)
        return false;
    KnownWorkingFolder.clear();
    return true;
}

bool SysRegularFileSize(FILE *file, uint64_t *size)
{
    struct stat st;
    if (!file || fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0)
        return false;
    *size = (uint64_t)st.st_size;
    return true;
}

bool SysRealPath(const char *path, char *buffer, size_t size)
{
    char real[PATH_MAX];
    if (!realpath(path, real) || strlen(real) >= size)
        return false;
    strcpy(buffer, real);
    return true;
}

void SysExit(int status)
{
    exit(status);
}

// ---------------------------------------------------------------------------
// Opening game data beneath a folder.
// ---------------------------------------------------------------------------

namespace {

// Links followed in one open before it counts as a loop, as the kernel counts them.
constexpr int MAX_LINKS = 40;
// Steps a walk may hold at once; a path and its links never need more.
constexpr size_t MAX_STEPS = 4096;

int OpenFlags(SysAccess access)
{
    switch (access) {
    case SysAccess::Read:
        return O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    case SysAccess::Write:
        return O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    case SysAccess::Update:
        return O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    case SysAccess::Create:
        return O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    case SysAccess::Folder:
        break;
    }
    return O_PATH | O_DIRECTORY | O_CLOEXEC;
}

// Of the flags F_SETFL can change, an open here sets only O_NONBLOCK: all of them off clears it
// without reading them first.
bool MakeBlocking(int fd)
{
    return fcntl(fd, F_SETFL, 0) == 0;
}

// Closes the descriptor (if any) and fails with the error.
int Fail(int fd, int error)
{
    if (fd >= 0)
        close(fd);
    errno = error;
    return -1;
}

// Accesses that write the file in place: never through a link as the last step.
bool Writes(SysAccess access)
{
    return access == SysAccess::Write || access == SysAccess::Update || access == SysAccess::Create;
}

// Keeps only what the access may have: a regular file for reading and writing (made blocking
// again), a folder for a change of folder. When the size is asked for, a regular file's size goes
// to *size and the descriptor stays non-blocking: it is read by SysReadAll, which makes it
// blocking should a read ever find it not ready (a regular file always is, on local disks).
int Checked(int fd, SysAccess access, uint64_t *size = nullptr)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return Fail(fd, errno);
    if (access == SysAccess::Folder)
        return S_ISDIR(st.st_mode) ? fd : Fail(fd, ENOTDIR);
    if (!S_ISREG(st.st_mode) || st.st_size < 0)
        return Fail(fd, EINVAL);
    // A file written in place must have no other name: a hard link may lead anywhere.
    if (Writes(access) && st.st_nlink > 1)
        return Fail(fd, EMLINK);
    if (size) {
        *size = (uint64_t)st.st_size;
        return fd;
    }
    if (!MakeBlocking(fd))
        return Fail(fd, errno);
    return fd;
}

int OpenRoot(const char *root)
{
    return open(root[0] ? root : "/", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The folders a walk stands in, from the root down, as descriptors.
struct FolderStack {
    std::vector<int> fds;
    ~FolderStack() { KeepOnly(0); }
    int Top() const { return fds.back(); }
    void KeepOnly(size_t count)
    {
        while (fds.size() > count) {
            close(fds.back());
            fds.pop_back();
        }
    }
};

// Puts the steps of `path` before the steps still to walk (the next step is the last element).
bool PushSteps(std::vector<std::string> &steps, const char *path)
{
    std::vector<std::string> parts;
    for (const char *p = path; *p;) {
        const char *end = strchr(p, '/');
        if (!end)
            end = p + strlen(p);
        if (end > p)
            parts.emplace_back(p, end);
        p = *end ? end + 1 : end;
    }
    if (steps.size() + parts.size() > MAX_STEPS)
        return false;
    steps.insert(steps.end(), parts.rbegin(), parts.rend());
    return true;
}

} // namespace

static const KeptRoot *KeptRootFor(const char *root);

// Walks from the kept descriptor of the root, never from its name: a root renamed and replaced by
// a link since it was first opened is not looked up again.
static int Walk(const char *root, const char *relative, SysAccess access, bool links, uint64_t *size)
{
    const KeptRoot *kept = KeptRootFor(root);
    if (!kept)
        return -1;
    const char *const realroot = kept->real.c_str();
    const size_t rootlength = kept->real == "/" ? 0 : kept->real.size();
    FolderStack folders;
    int rootfd = fcntl(kept->fd, F_DUPFD_CLOEXEC, 0);
    if (rootfd < 0)
        return -1;
    folders.fds.push_back(rootfd);

    std::vector<std::string> steps;
    if (!PushSteps(steps, relative))
        return Fail(-1, ENAMETOOLONG);
    int linksleft = MAX_LINKS;
    while (!steps.empty()) {
        const std::string step = steps.back();
        steps.pop_back();
        if (step == ".")
            continue;
        if (step == "..") {
            if (folders.fds.size() == 1)
                return Fail(-1, EXDEV);
            folders.KeepOnly(folders.fds.size() - 1);
            continue;
        }
        const bool last = steps.empty();
        if (last && access != SysAccess::Folder) {
            int fd = openat(folders.Top(), step.c_str(), OpenFlags(access) | O_NOFOLLOW);
            if (fd >= 0)
                return Checked(fd, access, size);
            // ELOOP: the last step is a link, which a read may follow.
            if (errno != ELOOP || Writes(access))
                return -1;
        }
        // Look at the entry itself, without following it.
        int fd = openat(folders.Top(), step.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat st;
        if (fstat(fd, &st) != 0)
            return Fail(fd, errno);
        if (S_ISDIR(st.st_mode)) {
            folders.fds.push_back(fd);
            continue;
        }
        if (!S_ISLNK(st.st_mode))
            return Fail(fd, last ? EINVAL : ENOTDIR);
        char target[PATH_MAX];
        ssize_t n = readlinkat(fd, "", target, sizeof target - 1);
        close(fd);
        if (n < 0)
            return -1;
        target[n] = 0;
        if (!links || --linksleft < 0)
            return Fail(-1, ELOOP);
        const char *rest = target;
        if (target[0] == '/') {
            // An absolute link counts only when it names a place inside the root.
            if (strncmp(target, realroot, rootlength) != 0 || (target[rootlength] != 0 && target[rootlength] != '/'))
                return Fail(-1, EXDEV);
            folders.KeepOnly(1);
            rest = target + rootlength;
        }
        if (!PushSteps(steps, rest))
            return Fail(-1, ENAMETOOLONG);
    }
    // The path named a folder (or the root itself).
    if (access != SysAccess::Folder)
        return Fail(-1, EISDIR);
    int fd = openat(folders.Top(), ".", OpenFlags(access));
    return fd < 0 ? -1 : Checked(fd, access, size);
}

int SysOpenBeneathByWalk(const char *root, const char *relative, SysAccess access, bool links)
{
    return Walk(root, relative, access, links, nullptr);
}

void SysForgetRoot()
{
    for (const KeptRoot &kept : KeptRoots)
        close(kept.fd);
    KeptRoots.clear();
}

// The root's record, its folder opened and its real path read once, kept until SysForgetRoot.
// Null (with errno) when the root cannot be opened.
static const KeptRoot *KeptRootFor(const char *root)
{
    for (const KeptRoot &kept : KeptRoots)
        if (kept.name == root)
            return &kept;
    const int fd = OpenRoot(root);
    if (fd < 0)
        return nullptr;
    // The real path of the folder just opened, not of the name, which may change in between.
    char real[PATH_MAX];
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(self.c_str(), real, sizeof real - 1);
    if (n > 0 && real[0] == '/') {
        real[n] = 0;
    } else if (!realpath(root[0] ? root : "/", real)) {
        Fail(fd, errno);
        return nullptr;
    }
    if (KeptRoots.size() >= MAX_KEPT_ROOTS) {
        close(KeptRoots.front().fd);
        KeptRoots.erase(KeptRoots.begin());
    }
    KeptRoots.push_back(KeptRoot{root, real, fd});
    return &KeptRoots.back();
}

static int OpenBeneath(const char *root, const char *relative, SysAccess access, bool links, uint64_t *size)
{
#if defined(SYS_openat2) && defined(RESOLVE_BENEATH)
    const KeptRoot *kept = KeptRootFor(root);
    if (!kept)
        return -1;
    const int rootfd = kept->fd;
    struct open_how how;
    memset(&how, 0, sizeof how);
    how.flags = (uint64_t)OpenFlags(access);
    how.mode = access == SysAccess::Write || access == SysAccess::Create ? 0666 : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | (links ? 0 : RESOLVE_NO_SYMLINKS);
    // EAGAIN: a rename or mount raced with the lookup; it is tried again a few times only.
    long fd = -1;
    for (int tries = 0; tries < 8; tries++) {
        fd = syscall(SYS_openat2, rootfd, relative[0] ? relative : ".", &how, sizeof how);
        if (fd >= 0 || errno != EAGAIN)
            break;
    }
    const int error = errno;
    if (fd >= 0)
        return Checked((int)fd, access, size);
    // ENOSYS: a kernel before 5.6; EPERM: a system-call filter that forbids it. EXDEV also
    // comes for a link with an absolute target that stays inside: the walk tells the two apart.
    if (error == ENOSYS || error == EPERM || (error == EXDEV && links))
        return Walk(root, relative, access, links, size);
    errno = error;
    return -1;
#else
    return Walk(root, relative, access, links, size);
#endif
}

int SysOpenBeneath(const char *root, const char *relative, SysAccess access, bool links)
{
    return OpenBeneath(root, relative, access, links, nullptr);
}

int SysOpenFileBeneath(const char *root, const char *relative, uint64_t *size)
{
    return OpenBeneath(root, relative, SysAccess::Read, true, size);
}

SysLoad SysLoadFileBeneath(const char *root, const char *relative, std::string &out, size_t most)
{
    out.clear();
    uint64_t size = 0;
    const int fd = SysOpenFileBeneath(root, relative, &size);
    if (fd < 0)
        return SysLoad::Absent;
    bool read = size <= most;
    if (read) {
        // One byte more than the size at the open shows a file that grew since.
        out.resize((size_t)size + 1);
        size_t got = 0;
        read = SysReadAll(fd, out.data(), out.size(), &got) && got <= size;
        out.resize(read ? got : 0);
    }
    close(fd);
    return read ? SysLoad::Loaded : SysLoad::Unreadable;
}

namespace {

// The saves open now, for the fatal exit.
std::mutex SavesLock;
SysSave *OpenSaves;

constexpr size_t SAVE_DIGITS = 12;

// A name the engine's saves give their temporary files.
bool Is_Save_Temporary(const char *name)
{
    const size_t prefix = sizeof SYS_SAVE_PREFIX - 1;
    if (strncmp(name, SYS_SAVE_PREFIX, prefix) != 0 || strlen(name) != prefix + SAVE_DIGITS)
        return false;
    for (const char *c = name + prefix; *c; c++)
        if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f')))
            return false;
    return true;
}

// True while `name` in the folder is the file open on `fd`.
bool Still_Named(int folder, const char *name, int fd)
{
    struct stat open, named;
    return fstat(fd, &open) == 0 && open.st_nlink > 0 && fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Removes the temporary files of saves that ended without a commit or an abandon (a killed
// process): those no open save holds locked. A file whose lock cannot be taken for any reason is
// left alone.
void Remove_Stale_Temporaries(int folder)
{
    const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR *listing = fdopendir(fd);
    if (!listing) {
        close(fd);
        return;
    }
    std::vector<std::string> stale;
    while (const dirent *entry = readdir(listing))
        if (Is_Save_Temporary(entry->d_name))
            stale.emplace_back(entry->d_name);
    closedir(listing);
    for (const std::string &name : stale) {
        const int file = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (file < 0)
            continue;
        struct stat st;
        if (fstat(file, &st) == 0 && S_ISREG(st.st_mode) && flock(file, LOCK_EX | LOCK_NB) == 0 &&
            Still_Named(folder, name.c_str(), file))
            unlinkat(folder, name.c_str(), 0);
        close(file);
    }
}

} // namespace

void SysSave::Enlist()
{
    std::lock_guard<std::mutex> hold(SavesLock);
    previous = nullptr;
    next = OpenSaves;
    if (next)
        next->previous = this;
    OpenSaves = this;
    listed = true;
}

void SysSave::Delist()
{
    std::lock_guard<std::mutex> hold(SavesLock);
    if (!listed)
        return;
    if (previous)
        previous->next = next;
    else
        OpenSaves = next;
    if (next)
        next->previous = previous;
    previous = next = nullptr;
    listed = false;
}

void SysAbandonSaves()
{
    for (;;) {
        SysSave *save;
        {
            std::lock_guard<std::mutex> hold(SavesLock);
            save = OpenSaves;
        }
        if (!save)
            return;
        save->Abandon();
    }
}

bool SysSave::Begin(const char *root, const char *relative, bool links)
{
    Abandon();
    // The folder that holds the file, confined as every open; the file's own step is taken here.
    const char *slash = strrchr(relative, '/');
    const std::string parent = slash ? std::string(relative, slash) : std::string();
    name = slash ? slash + 1 : relative;
    if (name.empty() || name == "." || name == "..") {
        errno = EINVAL;
        return false;
    }
    folder = SysOpenBeneath(root, parent.c_str(), SysAccess::Folder, links);
    if (folder < 0)
        return false;
    // The file it replaces, looked at without following it; the rename replaces this entry
    // itself, so nothing it pointed to is ever written.
    replaced = openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (replaced >= 0) {
        struct stat st;
        int error = 0;
        if (fstat(replaced, &st) != 0)
            error = errno;
        else if (S_ISLNK(st.st_mode))
            error = ELOOP;
        else if (!S_ISREG(st.st_mode))
            error = EINVAL;
        else if (st.st_nlink > 1)
            error = EMLINK;
        if (error) {
            Abandon();
            errno = error;
            return false;
        }
    } else if (errno != ENOENT) {
        const int error = errno;
        Abandon();
        errno = error;
        return false;
    }
    Remove_Stale_Temporaries(folder);
    // A name of its own beside the file: hidden, the engine's by its form, never an existing file.
    for (int tries = 0; tries < 16 && !file; tries++) {
        uint64_t random = 0;
        if (getrandom(&random, sizeof random, 0) != (ssize_t)sizeof random)
            random = ((uint64_t)getpid() << 20) ^ (uint64_t)tries ^ (uint64_t)(uintptr_t)this;
        char suffix[64];
        snprintf(suffix, sizeof suffix, "%s%0*llx", SYS_SAVE_PREFIX, (int)SAVE_DIGITS,
                 (unsigned long long)(random & 0xFFFFFFFFFFFFull));
        temp = suffix;
        const int fd = openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        // Locked before a byte is written. Another save that cleared the folder between the
        // create and the lock found it unlocked and removed it: a new name is taken. Where the
        // file system has no locks the file is not locked, and no other save removes it.
        if (flock(fd, LOCK_EX) == 0 && !Still_Named(folder, temp.c_str(), fd)) {
            close(fd);
            continue;
        }
        lock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
        file = lock >= 0 ? fdopen(fd, "wb") : nullptr;
        if (!file) {
            close(fd);
            unlinkat(folder, temp.c_str(), 0);
            break;
        }
    }
    if (!file) {
        const int error = errno;
        temp.clear();
        Abandon();
        errno = error;
        return false;
    }
    if (replaced >= 0) {
        // The saved file keeps the permissions of the one it replaces, but takes no one's
        // identity when run.
        struct stat st;
        if (fstat(replaced, &st) == 0)
            fchmod(fileno(file), st.st_mode & 07777 & ~(mode_t)(S_ISUID | S_ISGID));
    }
    Enlist();
    return true;
}

bool SysSave::Commit()
{
    if (!file)
        return false;
    // The bytes are on the disk before the name points at them.
    const bool written = fflush(file) == 0 && !ferror(file) && fsync(fileno(file)) == 0;
    const bool closed = fclose(file) == 0;
    file = nullptr;
    const bool saved = written && closed && renameat(folder, temp.c_str(), folder, name.c_str()) == 0;
    if (saved) {
        temp.clear();
        // The rename made durable. A folder the file system cannot sync keeps the file saved all
        // the same.
        const int dir = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            fsync(dir);
            close(dir);
        }
    }
    Abandon();
    return saved;
}

void SysSave::Abandon()
{
    Delist();
    if (file)
        fclose(file);
    file = nullptr;
    if (!temp.empty() && folder >= 0)
        unlinkat(folder, temp.c_str(), 0);
    temp.clear();
    SysClose(lock);
    SysClose(replaced);
    SysClose(folder);
    lock = replaced = folder = -1;
}

FILE *SysStreamFrom(int fd, const char *mode)
{
    if (fd < 0)
        return nullptr;
    if (mode[0] == 'w' && ftruncate(fd, 0) != 0) {
        close(fd);
        return nullptr;
    }
    FILE *file = fdopen(fd, mode);
    if (!file)
        close(fd);
    return file;
}

bool SysChangeFolderTo(int fd)
{
    bool moved = fd >= 0 && fchdir(fd) == 0;
    if (fd >= 0)
        close(fd);
    if (moved)
        KnownWorkingFolder.clear();
    return moved;
}

bool SysSameFile(int fd, FILE *file)
{
    struct stat a, b;
    return file && fstat(fd, &a) == 0 && fstat(fileno(file), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void SysClose(int fd)
{
    if (fd >= 0)
        close(fd);
}

bool SysReadAll(int fd, void *buffer, size_t bytes, size_t *got)
{
    size_t done = 0;
    while (done < bytes) {
        const ssize_t n = read(fd, (char *)buffer + done, bytes - done);
        if (n > 0) {
            done += (size_t)n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN && MakeBlocking(fd))
            continue;
        if (n < 0) {
            *got = done;
            return false;
        }
        break;
    }
    *got = done;
    return true;
}

void Reset_Base_Sys()
{
    SysForgetRoot();
    KnownWorkingFolder.clear();
}

FILE *SysOpenRegularFile(const char *path)
{
    int fd = open(path, OpenFlags(SysAccess::Read));
    if (fd < 0)
        return nullptr;
    fd = Checked(fd, SysAccess::Read);
    return SysStreamFrom(fd, "rb");
}

bool SysCpuHasAvx2()
{
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    // The wide steps use BMI1's bit scans beside AVX2; every processor with AVX2 has them, but
    // the check costs nothing.
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi");
#else
    return false;
#endif
}

bool SysCpuHasAvx512Bytes()
{
#if defined(__x86_64__) && defined(__GNUC__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
#else
    return false;
#endif
}

bool SysCpuHasAvx512Words()
{
#if defined(__x86_64__) && defined(__GNUC__)
    return SysCpuHasAvx512Bytes() && __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}

void SysKeepFreedMemory()
{
#if defined(__GLIBC__)
    // A block this large or more is still mapped on its own and given back when freed; the free
    // memory at the top of the heap is given back only past the trim line.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}
