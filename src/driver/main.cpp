#include <iostream>

#include "base/program.h"
#include "driver/run.h"

int ZOLTAS_MAIN(int argc, zoltas::NativeChar** argv) {
    // Nothing goes to standard error, not even running out of memory.
    return zoltas::runProgram(argc, argv, {.failures = stdout},
                              [](int count, char** values, zoltas::DiskFileSystem& files) {
                                  return zoltas::runAssembler(count, values, std::cout, files);
                              });
}
