// Pass 1: reads the source line by line, hands each line to the reader of its class, applies
// what was read to the state, and tells the emitter and the listener.
#pragma once

#include <cstdint>
#include <string_view>

#include "messages/emitter.h"
#include "source/assembly_state.h"
#include "source/line_reader.h"
#include "source/run_listener.h"

namespace zoltas {

// zoltas stops at the first error; a tool that wants every error goes on past it, through the
// rest of pass 1 and through passes 2 and 3.
enum class ErrorPolicy : std::uint8_t { stopAtFirst, goOn };

// Pass 1 reads no line of three or more characters once the highest address lies this many words
// above the start address, or more: two below the size limit. A limit of 0 or 1 gives a negative
// distance, which stops pass 1 at the first such line.
[[nodiscard]] constexpr std::int32_t wordLimitDistance(std::uint16_t sizeLimit) {
    return static_cast<std::int32_t>(sizeLimit) - 2;
}

// What a directive, instruction or label line holds when nothing has been applied yet: the
// reader of its class, on the state as it stands. A comment line holds nothing to read.
[[nodiscard]] LineReading readLine(const AssemblyState& state, std::string_view line);

struct PassOneOutcome {
    PassOneEnd end = PassOneEnd::endOfSource;
    std::int64_t endLine = 0;  // the line it ended at; 0 at the end of the source
    bool failed = false;       // a line had an error
};

// Pass 1 one line at a time, for a caller that makes the lines as it goes (the front end of zolt,
// which must know the layout so far before it can make the next line). Constructing it starts
// the pass.
class PassOne {
  public:
    PassOne(AssemblyState& state, Emitter& emitter, RunListener& listener, ErrorPolicy policy);

    // Reads the next line, which begins `offset` bytes into the source; false once pass 1 has
    // ended (at ".end", the word limit, or an error the policy stops at): later lines are not
    // read.
    bool read(std::string_view line, std::uint64_t offset);

    [[nodiscard]] const PassOneOutcome& outcome() const { return outcome_; }

  private:
    AssemblyState& state_;
    Emitter& emitter_;
    RunListener& listener_;
    ErrorPolicy policy_;
    PassOneOutcome outcome_;
    bool ended_ = false;
};

// Ends at the end of the source, at ".end", at the word limit, or at the first error when the
// policy says so. A read error ends the lines as the end of the source does: the reader tells the
// caller which it was.
[[nodiscard]] PassOneOutcome parseSource(LineReader& reader, AssemblyState& state, Emitter& emitter,
                                         RunListener& listener, ErrorPolicy policy);

}  // namespace zoltas
