// The main of every test program: fatal errors end the way they end in the
// program (through its shutdown), so tests of any folder see the real end.
#include <gtest/gtest.h>

#include "program/program.h"

int main(int argc, char** argv) {
    ej::install_fatal_hook();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
