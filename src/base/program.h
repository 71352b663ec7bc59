// What every program here does before its own work, and how it ends when memory runs out: one
// preamble for zoltas, zoltdis and zolt.
//
//   int ZOLTAS_MAIN(int argc, zoltas::NativeChar** argv) {
//       return zoltas::runProgram(argc, argv, {...}, [](int argc, char** argv, auto& files) {...});
//   }
#pragma once

#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/file_system.h"

// Windows hands a program its command line in UTF-16 (wmain); elsewhere it is bytes (main).
#ifdef _WIN32
#define ZOLTAS_MAIN wmain
#else
#define ZOLTAS_MAIN main
#endif

namespace zoltas {

#ifdef _WIN32
using NativeChar = wchar_t;
#else
using NativeChar = char;
#endif

// What every program prints when memory runs out, as it is: printing it must not need memory.
inline constexpr std::string_view kOutOfMemoryText = "Error: Out of memory";

// The command line as the narrow texts that every program here reads.
//
// On POSIX systems the arguments are the bytes the program was given, taken as they are.
//
// Windows hands a program its command line in UTF-16, and the narrow argv of the C runtime
// replaces every character that the ANSI code page lacks by a look-alike or a "?": `ő.asm`
// arrives as `o.asm`, which names another file. So the programs start from the UTF-16 arguments
// (wmain) and take each one's text from `DiskFileSystem::argumentText`: the same bytes as before
// wherever the code page holds every character, and a name that still opens the file it names
// where it does not.
class ProgramArguments {
  public:
    ProgramArguments(int argc, char** argv, DiskFileSystem& files);
#ifdef _WIN32
    ProgramArguments(int argc, wchar_t** argv, DiskFileSystem& files);
#endif

    [[nodiscard]] int count() const {
        return static_cast<int>(values_.size()) - 1;
    }
    // Ends with a null pointer, as argv does.
    [[nodiscard]] char** values() {
        return values_.data();
    }

  private:
    std::vector<std::string> texts_;
    std::vector<char*> values_;
};

struct ProgramSetup {
    // Standard input and output carry bytes as they are, also on Windows: zolt's text formats
    // end their lines with a line feed everywhere, and the language server's frames count bytes.
    // Otherwise they are the platform's text streams, whose line end zoltas's console uses.
    bool binaryStreams = false;
    // Where running out of memory is said: zoltas writes nothing to standard error.
    std::FILE* failures = stderr;
};

// SIGPIPE ignored (a program whose output is piped into one that stops reading loses the rest of
// its output and goes on, so its files and exit status stay what they would be) and the streams
// set up; the C++ streams stay in step with C's, so that the out-of-memory line written with C's
// stdio comes after whatever the program wrote before.
void prepareProgram(const ProgramSetup& setup);

// Runs `body(argc, argv, files)` with the arguments as narrow texts and the disk's files, and
// returns its exit status; 1 after "Error: Out of memory" when memory runs out before the body
// has handled it itself (under a limit so tight that even setting up fails).
template <typename Body>
int runProgram(int argc, NativeChar** argv, const ProgramSetup& setup, Body body) {
    prepareProgram(setup);
    try {
        DiskFileSystem files;
        ProgramArguments arguments(argc, argv, files);
        return body(arguments.count(), arguments.values(), files);
    } catch (const std::bad_alloc&) {
        std::fwrite(kOutOfMemoryText.data(), 1, kOutOfMemoryText.size(), setup.failures);
        std::fputc('\n', setup.failures);
        return 1;
    }
}

}  // namespace zoltas
