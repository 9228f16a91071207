// The selection screen run headless in a program folder of its own (a copy of the built data
// folder): keys queued frame by frame, frames compared with the layout Selection_Frame draws.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/frame/frame.h"
#include "game/start/start.h"
#include "selection_frame.h"
#include "testsupport.h"

// A download list that stores every file beneath root/remote (a repository's folder, `remote`
// its path on the server) in the game folder `folder`: the sub-folders first, then a pair a file.
inline std::string Download_List_Of(const std::string &root, const std::string &remote, const std::string &folder)
{
    namespace fs = std::filesystem;
    std::string list = folder + "\n", pairs;
    const fs::path from = fs::path(root) / remote;
    for (const auto &entry : fs::recursive_directory_iterator(from)) {
        const std::string relative = fs::relative(entry.path(), from).string();
        if (entry.is_directory())
            list += ">" + relative + "\n";
        else
            pairs += remote + "/" + relative + "\n" + relative + "\n";
    }
    return list + pairs;
}

class SelectionFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::copy(std::filesystem::path(run_folder) / "data", program.Sub("data"),
                              std::filesystem::copy_options::recursive);
    }

    // One frame with these keys held.
    void Frame(const std::vector<uint8_t> &keys = {})
    {
        Null_Queue_Keys(keys);
        Run_Frame();
    }
    // A key pressed in one frame and let go in the next.
    void Press(uint8_t key)
    {
        Frame({key});
        Frame();
    }

    bool Posted(const std::string &text) const
    {
        const std::vector<std::string> posted = Posted_Messages();
        return std::find(posted.begin(), posted.end(), text) != posted.end();
    }

    // The frame drawn last against the texts drawn by Selection_Frame.
    void Expect_Frame(const std::vector<SelectionText> &texts)
    {
        const uint64_t engine = Render_Buffer_Hash();
        EXPECT_EQ(engine, Selection_Frame(texts));
    }

    TempDir program;
    // The build's run folder, whose data folder the program folder gets.
#ifdef YARV_RUN_FOLDER
    std::string run_folder = YARV_RUN_FOLDER;
#else
    std::string run_folder;
#endif
};
