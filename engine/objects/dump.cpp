// The debug list of the object table, "objlist.txt".

#include "objects/objects.h"
#include "base/sys.h"

#include <cstdio>

#include "base/base.h"
#include "files/files.h"
#include "script/script.h"

namespace {
const char DUMP_FAILED[] = "Can't save objlist.txt";
}

void Dump_Objects()
{
    // Nothing is written unless NoPack is set.
    if (!NoPack)
        return;
    // Into the game folder itself, wherever the working folder has been moved to.
    SysSave save;
    FILE *out = OpenGameFileForWriting(GameFolder[0] ? "/objlist.txt" : "objlist.txt", save);
    if (!out) {
        // A failed open and a failed Commit post the same message.
        AddMessage(DUMP_FAILED);
        return;
    }
    // The count reads 0 while Registers does not exist.
    fprintf(out, "Used Objects: %d\n\n", Registers ? Registers[REG_OBJECTS_IN_USE] : 0);
    fputs("  List_ID   Type   X_Pos   Y_Pos SprSet   Prior   Flags\n\n", out);
    // Lists all NUM_OBJECTS records, used or not, each followed by its values from 13 on.
    for (uint32_t i = 0; i < NUM_OBJECTS; i++) {
        const int32_t *v = Object[i]->Values;
        fprintf(out, "    %5d  %5d %7d %7d %5d    %5d %7d", int32_t(i), v[ObjValue_Type], v[ObjValue_X_Pos],
                v[ObjValue_Y_Pos], v[ObjValue_SprSet], v[ObjValue_Prior], v[ObjValue_Flags]);
        for (uint32_t k = NUM_OBJECT_BASE_VALUES; k < Object[i]->Num_Values; k++)
            fprintf(out, " %7d", v[k]);
        fputc('\n', out);
    }
    if (!save.Commit())
        AddMessage(DUMP_FAILED);
}

void Dump_Functions()
{
}
