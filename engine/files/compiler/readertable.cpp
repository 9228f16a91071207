// The operand readers' table, built at compile time from the rows of the instruction numbering: it
// refers to every reader, so it sits with the compiler.

#include "files/compiler/compiler.h"
#include "script/script.h"

namespace {

#define ENTRY(name) #name, nullptr, true
#define PENDING(name) #name, nullptr, false
#define READ_ENTRY(name) #name, name, true
#define READ_PENDING(name) #name, nullptr, false

#include "script/numbering_rows.h"

constexpr std::array<FuncReader, NUM_INSTRUCTIONS> BuildReaders()
{
    std::array<FuncReader, NUM_INSTRUCTIONS> readers{};
    for (size_t id = 0; id < NUM_INSTRUCTIONS; id++)
        readers[id] = InstructionRows[id].reader_built ? InstructionRows[id].reader : FuncRead_NotAvailable;
    return readers;
}

} // namespace

constinit const std::array<FuncReader, NUM_INSTRUCTIONS> FuncLoaders = BuildReaders();

void FuncRead_NotAvailable(BFile *, uint16_t, uint16_t id)
{
    QuitErrorf("Operand reader %s is not available in this build",
               id < NUM_INSTRUCTIONS ? FuncLoaderNames[id] : "(unknown)");
}

bool Reader_Is_Pending(FuncReader reader)
{
    return reader == FuncRead_NotAvailable;
}
