// Definition files and data access: what the rest of the engine may use. The pieces have headers of
// their own; the script compiler is a library above the interpreter (files/compiler/compiler.h).
#pragma once

#include "base/base.h"
#include "files/aliases.h"
#include "files/bfile.h"
#include "files/datareader.h"
#include "files/pack.h"
#include "files/paths.h"
#include "files/quit.h"
#include "files/scriptfiles.h"
#include "files/tags.h"

// ---------------------------------------------------------------------------
// State reset
// ---------------------------------------------------------------------------

// Puts all state of this subsystem back to its start-up values: open archive and plain files
// closed, the alias, label, local alias and name tables freed, counters and current pointers
// cleared.
void Reset_Files();
