// The build folders of the test and run commands (scripts/ninja_folder.sh, which both source): a
// folder that another generator made (the run command's folder of earlier versions, made with
// CMake's default Makefiles) is made anew with Ninja; a Ninja folder is configured again in place.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct FolderCase {
    const char *generator; // the generator that made the folder first
    bool kept;             // whether the folder's other files outlive the configure
};

TEST(NinjaFolder, ConfigureMakesAFolderOfAnotherGeneratorAnewWithNinja)
{
    const FolderCase cases[] = {{"Unix Makefiles", false}, {"Ninja", true}};
    for (const FolderCase &c : cases) {
        SCOPED_TRACE(c.generator);
        TempDir project;
        project.Write("CMakeLists.txt", "cmake_minimum_required(VERSION 3.25)\nproject(tiny NONE)\n"
                                        "add_custom_command(OUTPUT made.txt COMMAND ${CMAKE_COMMAND} -E touch made.txt)\n"
                                        "add_custom_target(made ALL DEPENDS made.txt)\n");
        const std::string in = "cd '" + project.path + "' && ";
        int status = -1;
        std::string output = Run_Program(in + "cmake -G '" + c.generator + "' -S . -B build", status);
        ASSERT_EQ(status, 0) << output;
        project.Write("build/left.txt", "made before\n");

        output = Run_Program(in + "bash -c 'source \"" YARV_SOURCE_DIR "/scripts/ninja_folder.sh\" && configure build'",
                             status);
        ASSERT_EQ(status, 0) << output;
        EXPECT_NE(ReadFileText(project.Sub("build/CMakeCache.txt")).find("\nCMAKE_GENERATOR:INTERNAL=Ninja\n"),
                  std::string::npos);
        EXPECT_EQ(std::filesystem::exists(project.Sub("build/left.txt")), c.kept);
        output = Run_Program(in + "cmake --build build", status);
        EXPECT_EQ(status, 0) << output;
    }
}

} // namespace
