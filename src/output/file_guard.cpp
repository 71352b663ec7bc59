/*
 * Opens a set of output files and refuses the whole set when any one of them is a kept file (the
 * source or the log) or is the same file as another output. Each file is compared by its FileKey
 * as soon as it is opened, against the kept keys and against every output already open. The first
 * clash is reported once through the emitter. Every open file is then closed, and the result comes
 * back empty with `refused` set.
 */
#include "output/file_guard.h"

namespace zoltas {

namespace {

// Whether the file opened for names[index] is a kept file or an output opened before it.
bool clashes(const OpenedOutputs& opened, std::size_t index, std::span<const std::string> names,
             std::span<const KeptFile> kept, Emitter& emitter) {
    const FileKey key = opened.files[index]->key();
    for (const KeptFile& keep : kept) {
        if (keep.key == key) {
            emitter.emit(Message(keep.role == KeptFile::Role::source ? MessageId::outputIsSource
                                                                     : MessageId::outputIsLog)
                             .text("name", names[index]));
            return true;
        }
    }
    // Only files opened so far are compared; of the two clashing names, the one earlier in `names`
    // is reported first, whatever order they opened in.
    for (std::size_t other = 0; other < opened.files.size(); ++other) {
        if (other != index && opened.files[other] && opened.files[other]->key() == key) {
            const std::size_t first = std::min(other, index);
            const std::size_t second = std::max(other, index);
            emitter.emit(Message(MessageId::outputsSameFile)
                             .text("first", names[first])
                             .text("second", names[second]));
            return true;
        }
    }
    return false;
}

}  // namespace

OpenedOutputs openOutputFiles(FileSystem& files, std::span<const std::string> names, FileMode mode,
                              std::span<const KeptFile> kept, Emitter& emitter) {
    OpenedOutputs opened;
    opened.files.resize(names.size());
    // The files that exist first, then the ones that must be made; each checked once it is open.
    for (const bool create : {false, true}) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (opened.files[i]) {
                continue;
            }
            opened.files[i] = files.openForWriting(names[i], mode, create);
            // A name that cannot be opened on either pass stays null and does not count as a
            // refusal.
            if (opened.files[i] && clashes(opened, i, names, kept, emitter)) {
                for (auto& file : opened.files) {
                    if (file) {
                        (void)file->close();
                    }
                }
                opened.files.clear();
                opened.refused = true;
                return opened;
            }
        }
    }
    return opened;
}

}  // namespace zoltas
