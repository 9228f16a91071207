// The block stacks of the function being compiled: open If, Switch and Do blocks.
#include "files/files.h"

uint8_t Num_Ifs;
uint8_t Num_Switches;
uint8_t Num_Dos;
