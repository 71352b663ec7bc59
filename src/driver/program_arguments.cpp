/*
 * Builds a null-terminated argv copy: POSIX arguments are taken as given, Windows ones through
 * argumentText.
 */
#include "driver/program_arguments.h"

namespace zoltas {

ProgramArguments::ProgramArguments(int argc, char** argv, DiskFileSystem& files) {
    (void)files;
    values_.assign(argv, argv + argc);
    values_.push_back(nullptr);
}

#ifdef _WIN32
ProgramArguments::ProgramArguments(int argc, wchar_t** argv, DiskFileSystem& files) {
    texts_.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i) {
        texts_.push_back(files.argumentText(argv[i]));
    }
    // Pointers are taken once texts_ is complete, so no later growth can move the strings they
    // point into.
    for (std::string& text : texts_) {
        values_.push_back(text.data());
    }
    values_.push_back(nullptr);
}
#endif

}  // namespace zoltas
