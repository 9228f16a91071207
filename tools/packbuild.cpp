/*
 * Packs a folder tree into one archive laid out as all file contents, then the file tables, then
 * the directory records, then a trailer. Collect reads the tree into PackedFolder nodes sorted by
 * name. WriteData, WriteTables, Layout and WriteRecord then walk that tree in the same depth-first
 * order, and each pass fills offsets that a later pass writes. Every byte except the trailer's
 * seed is scrambled with the seed's table and its own position in the output. Numbers are written
 * most significant byte first.
 */
#include "packbuild.h"

#include "files/files.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct PackedFile {
    std::string name;
    std::vector<uint8_t> data;
    uint32_t offset = 0;
};

struct PackedFolder {
    std::string name;
    std::vector<PackedFile> files;
    std::vector<PackedFolder> folders;
    uint32_t tableOffset = 0;  // relative to the file-name area
    uint32_t recordOffset = 0; // relative to the directory base
    uint32_t recordSize = 0;   // the record with every nested entry
};

std::string Collect(const fs::path &dir, PackedFolder &folder, bool root)
{
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(dir, ec))
        entries.push_back(e);
    if (ec)
        return "cannot list " + dir.string();
    // Sorting by file name makes the archive independent of the order in which the file system
    // lists entries.
    std::sort(entries.begin(), entries.end(),
              [](const auto &a, const auto &b) { return a.path().filename() < b.path().filename(); });
    for (const auto &e : entries) {
        std::string name = e.path().filename().string();
        if (e.is_directory()) {
            if (name.size() > 255)
                return "folder name longer than 255 characters: " + e.path().string();
            PackedFolder sub;
            sub.name = name;
            std::string err = Collect(e.path(), sub, false);
            if (!err.empty())
                return err;
            folder.folders.push_back(std::move(sub));
        } else if (e.is_regular_file()) {
            // Only a game.ypk at the top of the folder is left out; the same name deeper down is
            // packed.
            if (root && name == "game.ypk")
                continue;
            // A table entry's first byte holds the name length plus 9 (that byte, the terminating
            // zero, a 4-byte offset and a 3-byte size), so 246 is the longest name whose entry
            // length still fits in one byte.
            if (name.size() > 246)
                return "file name longer than 246 characters: " + e.path().string();
            std::ifstream in(e.path(), std::ios::binary);
            PackedFile f;
            f.name = name;
            f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (f.data.size() > PACK_MAX_ENTRY_SIZE)
                return "file larger than 16 MiB - 1: " + e.path().string();
            folder.files.push_back(std::move(f));
        }
    }
    // Both counts are written as single bytes in the folder's directory record.
    if (folder.files.size() > 255)
        return "more than 255 files in " + dir.string();
    if (folder.folders.size() > 255)
        return "more than 255 folders in " + dir.string();
    return "";
}

struct Writer {
    std::vector<uint8_t> out;
    // Filled by PackDeriveTable from the seed before any byte is written.
    uint8_t table[16];

    void Byte(uint8_t b)
    {
        // The byte's offset in the whole archive feeds the scrambling, so the same value scrambles
        // differently at different places, and bytes must be appended in their final order.
        uint32_t pos = (uint32_t)out.size();
        out.push_back(PackScrambleByte(b, pos, table));
    }
    void Number(uint32_t v, int bytes)
    {
        for (int i = bytes - 1; i >= 0; i--)
            Byte((uint8_t)(v >> (8 * i)));
    }
    void Text(const std::string &s)
    {
        for (char c : s)
            Byte((uint8_t)c);
        Byte(0);
    }
};

void WriteData(Writer &w, PackedFolder &folder)
{
    for (auto &f : folder.files) {
        // Offsets are absolute positions in the archive; a folder's own files come before those of
        // its subfolders, recursively.
        f.offset = (uint32_t)w.out.size();
        for (uint8_t b : f.data)
            w.Byte(b);
    }
    for (auto &sub : folder.folders)
        WriteData(w, sub);
}

void WriteTables(Writer &w, PackedFolder &folder, uint32_t nameBase)
{
    // WriteRecord stores this in three bytes, which is why BuildPack rejects a table area over
    // 0xFFFFFF.
    folder.tableOffset = (uint32_t)w.out.size() - nameBase;
    for (const auto &f : folder.files) {
        w.Number((uint32_t)f.name.size() + 9, 1);
        w.Text(f.name);
        w.Number(f.offset, 4);
        w.Number((uint32_t)f.data.size(), 3);
    }
    for (auto &sub : folder.folders)
        WriteTables(w, sub, nameBase);
}

// Gives every folder record its offset from the directory base; returns the record's size.
uint32_t Layout(PackedFolder &folder, uint32_t at)
{
    folder.recordOffset = at;
    // Nine bytes of fixed fields: 3-byte table offset, file count, 4-byte parent offset and folder
    // count. Each subfolder then adds an entry head (3-byte size, name, zero) with its own record
    // nested right after it. For a root with one empty subfolder "a", the head is 5 bytes, the sub
    // record starts at 9 + 5 = 14, and the root's size is 9 + 5 + 9 = 23.
    uint32_t size = 9;
    for (auto &sub : folder.folders) {
        uint32_t entryHead = 3 + (uint32_t)sub.name.size() + 1;
        size += entryHead + Layout(sub, at + size + entryHead);
    }
    folder.recordSize = size;
    return size;
}

void WriteRecord(Writer &w, const PackedFolder &folder, uint32_t parentOffset)
{
    w.Number(folder.tableOffset, 3);
    w.Number((uint32_t)folder.files.size(), 1);
    w.Number(parentOffset, 4);
    w.Number((uint32_t)folder.folders.size(), 1);
    for (const auto &sub : folder.folders) {
        // The entry size counts its head and the subfolder's whole nested record: 14 for an empty
        // subfolder "a".
        w.Number(3 + (uint32_t)sub.name.size() + 1 + sub.recordSize, 3);
        w.Text(sub.name);
        // Children store their parent's record offset; the root stores 0, its own offset.
        WriteRecord(w, sub, folder.recordOffset);
    }
}

} // namespace

std::string BuildPack(const std::string &folder, const std::string &archive, uint32_t seed)
{
    PackedFolder root;
    std::string err = Collect(folder, root, true);
    if (!err.empty())
        return err;

    Writer w;
    PackDeriveTable(seed, w.table);
    WriteData(w, root);
    uint32_t nameBase = (uint32_t)w.out.size();
    WriteTables(w, root, nameBase);
    // Table offsets are written in three bytes.
    if (w.out.size() - nameBase > 0xFFFFFF)
        return "file tables larger than 16 MiB";
    uint32_t dirBase = (uint32_t)w.out.size();
    // Layout has to run first, because WriteRecord reads each subfolder's recordSize and each
    // parent's recordOffset.
    Layout(root, 0);
    WriteRecord(w, root, 0);
    // The trailer stores offsets in four bytes.
    if (w.out.size() + PACK_TRAILER_SIZE > 0xFFFFFFFFull)
        return "archive larger than 4 GiB";

    // Trailer: seed (plain), directory base and file-name base, interleaved byte by byte.
    uint32_t t = (uint32_t)w.out.size();
    for (int i = 0; i < 4; i++) {
        int shift = 24 - 8 * i;
        w.out.push_back((uint8_t)(seed >> shift));
        // t + 3i + 1 and t + 3i + 2 are the positions where these bytes land, so they scramble as
        // Writer::Byte would. The seed bytes stay unscrambled, since the table is derived from the
        // seed.
        w.out.push_back(PackScrambleByte((uint8_t)(dirBase >> shift), t + 3 * i + 1, w.table));
        w.out.push_back(PackScrambleByte((uint8_t)(nameBase >> shift), t + 3 * i + 2, w.table));
    }
    // The rest of the trailer is zero bytes, scrambled by position.
    while (w.out.size() < (size_t)t + PACK_TRAILER_SIZE)
        w.Byte(0);

    FILE *outFile = fopen(archive.c_str(), "wb");
    if (!outFile)
        return "cannot write " + archive;
    bool ok = fwrite(w.out.data(), 1, w.out.size(), outFile) == w.out.size();
    // fclose is checked too, because buffered data can fail to reach the file only when it is
    // closed.
    ok = (fclose(outFile) == 0) && ok;
    return ok ? "" : "cannot write " + archive;
}
