// ejdict: creates, builds, dumps and verifies dictionary pairs (.DBA/.DBB).
#include "dict/dict_tool.h"

int main(int argc, char** argv) {
    return ej::dict_tool_main(argc, argv);
}
