// The selection screen's state, which the openers and the return to the selection screen share.
#include "net/net.h"

int16_t DBTabSelection = -2;
int16_t DBMenuSelection;
int16_t DBTabSelectOld = -3;

void Reset_Net()
{
    DBTabSelection = -2;
    DBMenuSelection = 0;
    DBTabSelectOld = -3;
    Reset_Net_Http();
    Reset_Net_Settings();
    Reset_Net_Repository();
    Reset_Net_Listing();
    Reset_Net_Play();
}
