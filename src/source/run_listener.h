// Whoever listens to a run: every message, every line as pass 1 read it, and every reference
// passes 2 and 3 resolve. zoltas listens to nothing; the tools' record listens to all of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "messages/emitter.h"
#include "source/assembly_state.h"
#include "source/line_reading.h"

namespace zoltas {

// Where pass 1 stopped reading the source.
enum class PassOneEnd : std::uint8_t { endOfSource, endDirective, wordLimit, error };

// One line of pass 1, once the loop has applied what was read on it.
struct LineEvent {
    std::int64_t number = 0;
    std::string_view text;     // without its line end
    std::uint64_t offset = 0;  // of its first byte in the source
    std::uint16_t addressBefore = 0;
    std::uint16_t addressAfter = 0;
    // The entry a lookup of the line's definition reaches: this one, or an earlier one.
    std::size_t reached = 0;
    // What was read; none of it was applied when the line has an error.
    const LineReading& reading;
    const WordImage& image;
};

class RunListener : public MessageListener {
  public:
    virtual void lineRead(const LineEvent&) {}
    // Reference number `reference` (in the order recorded) reached symbol number `symbol`.
    virtual void resolved(bool /*constant*/, std::size_t /*reference*/, std::size_t /*symbol*/) {}
    // A line after the one pass 1 stopped at, which zoltas never reads.
    virtual void lineNotRead(std::int64_t /*number*/, std::string_view /*text*/,
                             std::uint64_t /*offset*/, std::uint16_t /*address*/) {}
    // Passes 1 to 3 are over: the symbols' final values and use counts, and where pass 1 ended.
    virtual void passesEnded(const AssemblyState& /*state*/, PassOneEnd /*end*/,
                             std::int64_t /*endLine*/) {}
};

}  // namespace zoltas
