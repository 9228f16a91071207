// ypkbuild FOLDER [ARCHIVE]: packs a game folder into "game.ypk".
#include "packbuild.h"

#include "assembly/assembly.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    Install_Engine();
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: ypkbuild FOLDER [ARCHIVE]\n  writes FOLDER/game.ypk unless ARCHIVE is given\n");
        return 2;
    }
    std::string folder = argv[1];
    // Without a second argument, the archive is written inside the folder.
    std::string archive = argc == 3 ? argv[2] : folder + "/game.ypk";
    // An empty string means the pack was built; any other string is the message to show.
    std::string error = BuildPack(folder, archive);
    if (!error.empty()) {
        fprintf(stderr, "ypkbuild: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
