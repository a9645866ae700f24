/*
 * Passes the command line to program_main, whose result becomes the exit status.
 */
#include "program/program.h"

int main(int argc, char** argv) {
    return ej::program_main(argc, argv);
}
