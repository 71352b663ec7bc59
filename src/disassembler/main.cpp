/*
 * Entry point: runProgram hands the arguments and disk files to runDisassembler, which writes to
 * standard output and error.
 */
#include <iostream>

#include "base/program.h"
#include "disassembler/command_line.h"

int ZOLTAS_MAIN(int argc, zoltas::NativeChar** argv) {
    return zoltas::runProgram(
        argc, argv, {}, [](int count, char** values, zoltas::DiskFileSystem& files) {
            return zoltas::runDisassembler(count, values, std::cout, std::cerr, files);
        });
}
