// User-table reads (GetTable in forms.h).

#include "script/instructions/forms.h"
#include "script/script.h"

namespace operands {

// Reports a failed user-table read, naming either the table index or the element as the part
// outside its range.
void Trap_Table_Read(int32_t table, int32_t element, uint32_t bytes)
{
    // Casting to uint32_t makes a negative table index fail this check too.
    if (uint32_t(table) >= Num_UserTables)
        TrapErrorf("User table %d is outside the %u tables, reading element %d", table, unsigned(Num_UserTables), element);
    TrapErrorf("Element %d of %u bytes is outside user table %d of %u bytes", element, bytes, table,
               UserTable[uint32_t(table)].Length);
}

} // namespace operands

using namespace operands;

// YARV_TABLE_FORMS is expanded with each value form routed to YARV_VALUE_HANDLER; the alias is
// then undefined.
#define YARV_VALUE_FORM YARV_VALUE_HANDLER
YARV_TABLE_FORMS
#undef YARV_VALUE_FORM
