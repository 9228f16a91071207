// The user's network settings, "net.def" in the data folder.
#include "net/net.h"

#include "files/files.h"

std::string Net_Repository_Host = NET_NO_HOST;
std::string Net_Listen_Address = NET_DEFAULT_ADDRESS;
std::vector<std::string> Net_Peer_Addresses = {NET_DEFAULT_ADDRESS};

namespace {

void Default_Net_Settings()
{
    Net_Repository_Host = NET_NO_HOST;
    Net_Listen_Address = NET_DEFAULT_ADDRESS;
    Net_Peer_Addresses = {NET_DEFAULT_ADDRESS};
}

} // namespace

void Read_Net_Settings()
{
    Default_Net_Settings();
    if (!DataFolder[0])
        return;
    BFile f;
    if (!bopenBeneath(DataFolder, NET_SETTINGS_FILE, &f))
        return;
    // Only the values the file holds are read: a shorter file keeps the other defaults rather than
    // ending the program.
    const uint32_t values = CountParamLines(&f);
    char text[512];
    if (values > 0) {
        Read_Def_String_NoAlias(&f, text);
        Net_Repository_Host = text;
    }
    if (values > 1) {
        Read_Def_String_NoAlias(&f, text);
        Net_Listen_Address = text;
    }
    if (values > 2) {
        Read_Def_String_NoAlias(&f, text);
        Net_Peer_Addresses.clear();
        char word[512];
        int32_t at = 0;
        for (int more = 0; more == 0;) {
            more = GetToken(word, text, &at);
            if (more != 1)
                Net_Peer_Addresses.push_back(word);
        }
    }
    bclose(&f);
}

void Reset_Net_Settings()
{
    Default_Net_Settings();
}
