// The command line as the narrow texts that every program here reads.
#pragma once

#include <string>
#include <vector>

#include "driver/file_system.h"

namespace zoltas {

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

}  // namespace zoltas
