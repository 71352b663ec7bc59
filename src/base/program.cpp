/*
 * Builds the narrow argv the programs read, and sets up signals and standard streams before each
 * program runs.
 */
#include "base/program.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace zoltas {

ProgramArguments::ProgramArguments(int argc, char** argv, DiskFileSystem& files) {
    (void)files;
    values_.assign(argv, argv + argc);
    // The trailing null pointer keeps values() shaped like argv; count() leaves it out.
    values_.push_back(nullptr);
}

#ifdef _WIN32
ProgramArguments::ProgramArguments(int argc, wchar_t** argv, DiskFileSystem& files) {
    texts_.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        texts_.push_back(files.argumentText(argv[i]));
    }
    // Pointers are taken only once texts_ stops growing, so no later push_back can move the
    // strings they point into.
    for (std::string& text : texts_) {
        values_.push_back(text.data());
    }
    values_.push_back(nullptr);
}
#endif

void prepareProgram(const ProgramSetup& setup) {
#ifdef SIGPIPE
    std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef _WIN32
    if (setup.binaryStreams) {
        (void)_setmode(_fileno(stdin), _O_BINARY);
        (void)_setmode(_fileno(stdout), _O_BINARY);
    }
#else
    (void)setup;
#endif
}

}  // namespace zoltas
