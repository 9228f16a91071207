// The Linux program YARVlin: started in the folder that holds the engine's "data".
#include "linux/main.h"

int main(int argc, char **argv)
{
    return Lin_Main(argc, argv);
}
