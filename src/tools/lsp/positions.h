// Positions as the Language Server Protocol counts them: a line ends at LF, CR LF or a lone CR,
// and a character is a UTF-16 code unit. zoltas ends a line only at LF (and drops a CR before
// it), so a lone CR inside one of its lines starts a new line for the editor; positions therefore
// go through byte offsets of the text, never straight from zoltas's line numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace zoltas {

class ProtocolPositions {
  public:
    explicit ProtocolPositions(std::string_view text);

    // The byte offset of a line and character: past the end of its line, the line's end; npos
    // past the last line.
    [[nodiscard]] std::size_t offset(std::uint32_t line, std::uint32_t character) const;
    // The line and character of a byte offset.
    [[nodiscard]] std::pair<std::uint32_t, std::uint32_t> at(std::size_t offset) const;

  private:
    [[nodiscard]] std::size_t lineEnd(std::size_t line) const;

    std::string_view text_;
    std::vector<std::size_t> starts_;  // of every line
};

}  // namespace zoltas
