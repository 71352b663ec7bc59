#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "driver/program_arguments.h"
#include "driver/reporter.h"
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

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    // Byte for byte on every platform: the text formats end their lines with a line feed, and the
    // language server's frames count bytes.
    (void)_setmode(_fileno(stdin), _O_BINARY);
    (void)_setmode(_fileno(stdout), _O_BINARY);
#else
int main(int argc, char** argv) {
#endif
#ifdef SIGPIPE
    // `zolt list big.asm | head` stops reading: the rest of the output is lost, nothing else.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    try {
        // Listings are long: the streams buffer on their own, not through stdio.
        std::ios::sync_with_stdio(false);
        zoltas::DiskFileSystem files;
        zoltas::ProgramArguments arguments(argc, argv, files);
        zoltas::ToolContext context{files, std::cout, std::cerr};
        context.outIsTerminal = isTerminal(stdout);
        context.errIsTerminal = isTerminal(stderr);
        context.environment = [](const char* name) -> const char* { return std::getenv(name); };
        const int status = zoltas::runZolt(arguments.count(), arguments.values(), context);
        std::cout.flush();
        // Output that could not be written (a full disk, a closed pipe) is a failure too.
        if (!std::cout) {
            std::cerr << "Error: Standard output could not be written\n";
            return 1;
        }
        return status;
    } catch (const std::bad_alloc&) {
        std::fputs(zoltas::kOutOfMemoryText.data(), stderr);
        std::fputs("\n", stderr);
        return 1;
    }
}
