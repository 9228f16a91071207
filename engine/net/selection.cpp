// The selection screen's state, which the openers and the return to the selection screen share.
#include "net/net.h"

int16_t DBTabSelection = -2;
int16_t DBMenuSelection;

void Reset_Net()
{
    DBTabSelection = -2;
    DBMenuSelection = 0;
    Reset_Net_Http();
    Reset_Net_Settings();
    Reset_Net_Listing();
}
