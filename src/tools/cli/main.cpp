#include <cstdio>
#include <cstdlib>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "base/program.h"
#include "tools/cli/zolt_app.h"

namespace {

bool isTerminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

}  // namespace

int ZOLTAS_MAIN(int argc, zoltas::NativeChar** argv) {
    return zoltas::runProgram(argc, argv, {.binaryStreams = true},
                              [](int count, char** values, zoltas::DiskFileSystem& files) {
                                  zoltas::ToolContext context{files, std::cout, std::cerr};
                                  context.outIsTerminal = isTerminal(stdout);
                                  context.errIsTerminal = isTerminal(stderr);
                                  context.environment = [](const char* name) -> const char* {
                                      return std::getenv(name);
                                  };
                                  const int status = zoltas::runZolt(count, values, context);
                                  std::cout.flush();
                                  // Output that could not be written (a full disk, a closed pipe)
                                  // is a failure too.
                                  if (!std::cout) {
                                      std::cerr << "Error: Standard output could not be written\n";
                                      return 1;
                                  }
                                  return status;
                              });
}
