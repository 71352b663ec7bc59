#include <csignal>
#include <cstdio>
#include <iostream>
#include <new>

#include "driver/program_arguments.h"
#include "driver/reporter.h"
#include "driver/run.h"

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
#ifdef SIGPIPE
    // A console piped into a program that stops reading must not end the run: console write
    // errors are ignored, and the output files and exit status stay as they would be.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // runAssembler reports running out of memory itself; this is for the little that happens
    // before it, under a memory limit so tight that even setting up fails.
    try {
        zoltas::DiskFileSystem files;
        zoltas::ProgramArguments arguments(argc, argv, files);
        return zoltas::runAssembler(arguments.count(), arguments.values(), std::cout, files);
    } catch (const std::bad_alloc&) {
        std::fputs(zoltas::kOutOfMemoryText.data(), stdout);
        std::fputs("\n", stdout);
        return 1;
    }
}
