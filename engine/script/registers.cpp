// The register file: the engine's reserved registers, then the game's own.
#include "script/script.h"
#include "base/sys.h"
#include "files/files.h"
#include "base/base.h"
#include "script/reset.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int32_t *Registers;
uint32_t Num_Registers;

uint8_t *key_table;
uint16_t Total_Keys;
uint8_t Num_KeyFlags_In_Map;

namespace {

// How many registers the array really holds, so nothing here reads past it even when
// Num_Registers has been changed ahead of the next resize.
uint32_t AllocatedRegisters;

// Start values of the reserved registers that do not start at 0.
struct StartValue {
    uint8_t reg;
    int32_t value;
};
const StartValue ReservedStartValues[] = {
    {REG_ACT_LOADED, 255}, // none
    {REG_ZONE_LOADED, 255},
    {REG_RESERVED_8, 3},
    {REG_DRAW_SIZE_X, 41},
    {REG_DRAW_SIZE_Y, 26},
    {REG_VIEW_WIDTH, 320},
    {REG_VIEW_HEIGHT, 200},
    {REG_BUFFER_WIDTH, 320},
    {REG_BUFFER_HEIGHT, 200},
    {REG_RIGHT_BOUND_P0, 320},
    {REG_RIGHT_BOUND_P1, 320},
    {REG_BOTTOM_BOUND_P0, 200},
    {REG_BOTTOM_BOUND_P1, 200},
    {REG_TARGET_RIGHT_P0, 320},
    {REG_TARGET_RIGHT_P1, 320},
    {REG_TARGET_BOTTOM_P0, 224},
    {REG_TARGET_BOTTOM_P1, 224},
    {REG_WRAP_WIDTH_P0, 320},
    {REG_WRAP_WIDTH_P1, 320},
    {REG_WRAP_HEIGHT_P0, 224},
    {REG_WRAP_HEIGHT_P1, 224},
    {REG_WATER_LINE, 340},
    {REG_CUBE_CAMERA_X, -160},
    {REG_CUBE_CAMERA_Y, -100},
    {REG_KEY_INITIAL_DELAY, Default_Key_InitialDelay},
    {REG_KEY_REPEAT_DELAY, Default_Key_RepeatDelay},
    {REG_VSYNC, 3},
    {REG_FRAME_LOCK, 1}, // on
};

// A new array of 256 + Num_Registers registers, all 0; the count is checked so that
// 256 + Num_Registers never wraps in the 32-bit range checks of the interpreter.
int32_t *AllocateRegisterFile(uint32_t &count)
{
    uint64_t wanted = uint64_t(NUM_RESERVED_REGISTERS) + Num_Registers;
    int32_t *file = nullptr;
    if (wanted <= UINT32_MAX)
        file = static_cast<int32_t *>(calloc(wanted, sizeof(int32_t)));
    if (!file)
        QuitErrorf("Not enough memory for %u game registers", Num_Registers);
    count = uint32_t(wanted);
    return file;
}

} // namespace

void InitRam()
{
    if (!Registers)
        Registers = AllocateRegisterFile(AllocatedRegisters);
    memset(Registers, 0, AllocatedRegisters * sizeof(int32_t));
    for (const StartValue &start : ReservedStartValues)
        Registers[start.reg] = start.value;
    Registers[REG_VIDEO_MODE] = CMDLN_vmode;
}

void Resize_Registers()
{
    uint32_t count;
    int32_t *file = AllocateRegisterFile(count);
    if (Registers) {
        memcpy(file, Registers, NUM_RESERVED_REGISTERS * sizeof(int32_t));
        free(Registers);
    }
    Registers = file;
    AllocatedRegisters = count;
}

void Dump_Registers()
{
    if (!NoPack)
        return;
    // Into the game folder itself, wherever the working folder has been moved to.
    SysSave save;
    FILE *out = OpenGameFileForWriting(GameFolder[0] ? "/reglist.txt" : "reglist.txt", save);
    if (!out)
        return;
    fprintf(out, "Num User Registers: %d\n\n", int32_t(Num_Registers));
    fprintf(out, "Reserved Registers:\n\n");
    uint32_t reserved = AllocatedRegisters < NUM_RESERVED_REGISTERS ? AllocatedRegisters : NUM_RESERVED_REGISTERS;
    for (uint32_t r = 0; r < reserved; r++)
        fprintf(out, "%5d - %d\n", int32_t(r), Registers[r]);
    fprintf(out, "\nUser Registers:\n\n");
    for (uint32_t n = 0; n < Num_Registers && NUM_RESERVED_REGISTERS + n < AllocatedRegisters; n++)
        fprintf(out, "%5d - %d\n", int32_t(n), Registers[NUM_RESERVED_REGISTERS + n]);
    save.Commit();
}

int32_t *Clear_Variables(int32_t *value)
{
    *value = 0;
    return value;
}

// ---------------------------------------------------------------------------
// State reset.
// ---------------------------------------------------------------------------

void Reset_Script_Registers()
{
    free(Registers);
    Registers = nullptr;
    Num_Registers = 0;
    AllocatedRegisters = 0;
}
