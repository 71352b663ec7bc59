// Positions as the Language Server Protocol counts them: a line ends at LF, CR LF or a lone CR,
// and a character is a UTF-16 code unit. zoltas ends a line only at LF (and drops a CR before
// it), so a lone CR inside one of its lines starts a new line for the editor; positions therefore
// go through byte offsets of the text, never straight from zoltas's line numbers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zoltas {

// Where the line that starts at `from` ends, past its LF, CR LF or lone CR; npos when it is the
// text's last line, which has no line end.
[[nodiscard]] std::size_t protocolLineEnd(std::string_view text, std::size_t from);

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
    std::vector<std::uint32_t> starts_;  // of every line
};

// A document's text while an editor's changes are applied to it. It is kept as lines, in blocks of
// about `blockLines`, so that a change costs what it touches and the lines of its block: no
// change goes through the whole text or moves every line after it.
class EditedText {
  public:
    explicit EditedText(std::string_view text, std::size_t blockLines = 512);

    // Replaces the text between two positions, read as ProtocolPositions reads them (past the end
    // of a line, the line's end; past the last line, the end of the text); an end before the
    // start is the start.
    void replace(std::uint32_t startLine, std::uint32_t startCharacter, std::uint32_t endLine,
                 std::uint32_t endCharacter, std::string_view text);

    [[nodiscard]] std::string text() const;

  private:
    struct Point {
        std::size_t line;
        std::size_t byte;
    };
    [[nodiscard]] Point point(std::uint32_t line, std::uint32_t character) const;
    // The block of a line and the line's index in it.
    [[nodiscard]] std::pair<std::size_t, std::size_t> find(std::size_t line) const;
    [[nodiscard]] const std::string& line(std::size_t number) const;
    // Puts `pieces` in place of `count` lines from `first` on.
    void splice(std::size_t first, std::size_t count, std::vector<std::string>& pieces);

    // Each line with its line end, but the text's last, which has none; no block is empty.
    std::vector<std::vector<std::string>> blocks_;
    std::size_t lineCount_ = 0;
    std::size_t blockLines_;
};

}  // namespace zoltas
