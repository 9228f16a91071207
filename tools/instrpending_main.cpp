// instrpending [-s]: lists the instruction ids whose handler (per table) or operand reader this
// build does not have yet, so that progress on the instruction set can be seen. -s prints only
// the counts.
#include "assembly/assembly.h"
#include "files/compiler/compiler.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

static void ListHandlers(const char *table, const InstructionTable &handlers, const InstructionNameTable &names,
                         bool summary)
{
    size_t pending = 0;
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++)
        pending += Handler_Is_Pending(handlers[id]);
    printf("%s: %zu of %zu handlers not available\n", table, pending, NUM_INSTRUCTIONS);
    if (summary)
        return;
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++)
        if (Handler_Is_Pending(handlers[id]))
            printf("  %4zu %s\n", id, names[id]);
}

static void ListReaders(bool summary)
{
    // Readers serve runs of ids, so they are listed by reader with the number of ids each serves.
    std::map<std::string, size_t> pending;
    size_t count = 0;
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++) {
        if (Reader_Is_Pending(FuncLoaders[id])) {
            pending[FuncLoaderNames[id]]++;
            count++;
        }
    }
    printf("FuncLoaders: %zu of %zu ids without their operand reader (%zu readers)\n", count, NUM_INSTRUCTIONS,
           pending.size());
    if (summary)
        return;
    for (const auto &[reader, ids] : pending)
        printf("  %s (%zu ids)\n", reader.c_str(), ids);
}

int main(int argc, char **argv)
{
    Install_Engine();
    bool summary = argc == 2 && strcmp(argv[1], "-s") == 0;
    if (argc > 2 || (argc == 2 && !summary)) {
        fprintf(stderr, "usage: instrpending [-s]\n");
        return 2;
    }
    ListHandlers("GameFuncs", GameFuncs, InstructionNames, summary);
    ListHandlers("AniFuncs", AniFuncs, AniFuncNames, summary);
    ListHandlers("MultiScriptFuncs", MultiScriptFuncs, MultiScriptFuncNames, summary);
    ListReaders(summary);
    return 0;
}
