#include <cstdio>
#include <iostream>
#include <new>

#include "disassembler/command_line.h"
#include "driver/program_arguments.h"
#include "driver/reporter.h"

// The console stays synchronised with stdio: unsynchronised streams allocate their buffers on
// first use, where running out of memory would abort instead of reaching the handler.
#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
    try {
        zoltas::DiskFileSystem files;
        zoltas::ProgramArguments arguments(argc, argv, files);
        return zoltas::runDisassembler(arguments.count(), arguments.values(), std::cout, std::cerr,
                                       files);
    } catch (const std::bad_alloc&) {
        std::fputs(zoltas::kOutOfMemoryText.data(), stderr);
        std::fputs("\n", stderr);
        return 1;
    }
}
