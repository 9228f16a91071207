// Network play's instructions: setting up and closing the connection, naming the functions that
// fill and read each frame's packet, and moving registers and strings into and out of it.
#include "net/net.h"
#include "script/instructions/handlers.h"
#include "script/instructions/instructions.h"
#include "script/script.h"

namespace {

// The register a register operand names (a constant, or a register holding the number), checked.
int32_t Named_Register()
{
    const int32_t id = Reg_Or_Const(ThisFunc[1]);
    RegIDTest(id);
    return id;
}

} // namespace

void Func_TCP_StartServer()
{
    PrepareServer(Reg_Or_Const(ThisFunc[1]));
}

void Func_TCP_StartClient()
{
    const int32_t port = Reg_Or_Const(ThisFunc[1]);
    const uint32_t text = Text_Operand(2);
    PrepareClient(port, Texts[text] ? Texts[text] : "");
}

void Func_TCP_CloseServer()
{
    Close_NetPlay();
}

// On a server this closes the listening socket; its connection goes too, since nothing could use it
// once the exchange has stopped, and the other copy then sees the end instead of waiting for a packet.
void Func_TCP_CloseClient()
{
    Close_NetPlay();
}

void Func_TCP_PushRegister()
{
    Push_Packet_Register(Registers[Named_Register()]);
}

void Func_TCP_PullRegister()
{
    const int32_t id = Named_Register();
    int32_t value;
    if (Pull_Packet_Register(&value))
        Registers[id] = value;
}

void Func_TCP_PushString()
{
    Push_Packet_String(tempstring);
}

void Func_TCP_PullString()
{
    Pull_Packet_String(tempstring);
}

void Func_TCP_SetSendFunc()
{
    SendFunc = uint16_t(Reg_Or_Const(ThisFunc[1]));
}

void Func_TCP_SetRecvFunc()
{
    RecvFunc = uint16_t(Reg_Or_Const(ThisFunc[1]));
}

void Func_TCP_SetPacketSize()
{
    Set_Packet_Size(Reg_Or_Const(ThisFunc[1]));
}
