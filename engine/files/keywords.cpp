// Keyword statements ('~' lines) of script functions.
#include "files/files.h"

void ParseKeyword(uint16_t /*index*/, int32_t * /*result*/)
{
    QuitErrorf("Keyword statement \"~%.100s\" is not available in this build", tempstring);
}
