#include "tools/lsp/positions.h"

#include <algorithm>

#include "tools/common/diagnostic_text.h"

namespace zoltas {

std::size_t protocolLineEnd(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

ProtocolPositions::ProtocolPositions(std::string_view text) : text_(text) {
    // The server takes no message of 4 GiB or more, so no offset of a document needs 64 bits.
    starts_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    starts_.push_back(0);
    if (text.find('\r') == std::string_view::npos) {
        // Lines that end at LF only, the common case, found a line feed at a time.
        for (std::size_t end = text.find('\n'); end != std::string_view::npos;
             end = text.find('\n', end + 1)) {
            starts_.push_back(static_cast<std::uint32_t>(end + 1));
        }
        return;
    }
    for (std::size_t end = protocolLineEnd(text, 0); end != std::string_view::npos;
         end = protocolLineEnd(text, end)) {
        starts_.push_back(static_cast<std::uint32_t>(end));
    }
}

std::size_t ProtocolPositions::lineEnd(std::size_t line) const {
    if (line + 1 >= starts_.size()) {
        return text_.size();
    }
    std::size_t end = starts_[line + 1] - 1;  // the LF or the lone CR
    if (text_[end] == '\n' && end > starts_[line] && text_[end - 1] == '\r') {
        --end;
    }
    return end;
}

std::size_t ProtocolPositions::offset(std::uint32_t line, std::uint32_t character) const {
    if (line >= starts_.size()) {
        return std::string_view::npos;
    }
    const std::size_t start = starts_[line];
    return start + byteColumnOfUtf16(text_.substr(start, lineEnd(line) - start), character);
}

std::pair<std::uint32_t, std::uint32_t> ProtocolPositions::at(std::size_t offset) const {
    offset = std::min(offset, text_.size());
    const auto line = static_cast<std::size_t>(
        std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin() - 1);
    const std::size_t start = starts_[line];
    const std::size_t end = std::min(offset, lineEnd(line));
    return {static_cast<std::uint32_t>(line),
            utf16Column(text_.substr(start, lineEnd(line) - start),
                        static_cast<std::uint32_t>(end - start))};
}

namespace {

// `text` cut after each line end; the last piece, without one, is kept only when `keepLast`.
void splitLines(std::string_view text, bool keepLast, std::vector<std::string>& lines) {
    std::size_t start = 0;
    for (std::size_t end = protocolLineEnd(text, 0); end != std::string_view::npos;
         end = protocolLineEnd(text, end)) {
        lines.emplace_back(text.substr(start, end - start));
        start = end;
    }
    if (keepLast) {
        lines.emplace_back(text.substr(start));
    }
}

// A line without its line end.
std::string_view content(std::string_view line) {
    if (line.ends_with("\r\n")) {
        line.remove_suffix(2);
    } else if (line.ends_with('\n') || line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    return line;
}

// `lines` moved into blocks of `size` lines, the last one shorter.
std::vector<std::vector<std::string>> cutInBlocks(std::vector<std::string>& lines,
                                                  std::size_t size) {
    std::vector<std::vector<std::string>> blocks;
    for (std::size_t from = 0; from < lines.size(); from += size) {
        const auto begin = lines.begin() + static_cast<std::ptrdiff_t>(from);
        const auto end = begin + static_cast<std::ptrdiff_t>(std::min(size, lines.size() - from));
        blocks.emplace_back(std::make_move_iterator(begin), std::make_move_iterator(end));
    }
    return blocks;
}

}  // namespace

EditedText::EditedText(std::string_view text, std::size_t blockLines)
    : blockLines_(std::max<std::size_t>(blockLines, 1)) {
    std::vector<std::string> lines;
    splitLines(text, true, lines);
    lineCount_ = lines.size();
    blocks_ = cutInBlocks(lines, blockLines_);
}

std::pair<std::size_t, std::size_t> EditedText::find(std::size_t line) const {
    std::size_t block = 0;
    while (block + 1 < blocks_.size() && line >= blocks_[block].size()) {
        line -= blocks_[block++].size();
    }
    return {block, line};
}

const std::string& EditedText::line(std::size_t number) const {
    const auto [block, index] = find(number);
    return blocks_[block][index];
}

EditedText::Point EditedText::point(std::uint32_t line, std::uint32_t character) const {
    if (line >= lineCount_) {
        return {lineCount_ - 1, this->line(lineCount_ - 1).size()};
    }
    return {line, byteColumnOfUtf16(content(this->line(line)), character)};
}

void EditedText::splice(std::size_t first, std::size_t count, std::vector<std::string>& pieces) {
    const auto [block, index] = find(first);
    lineCount_ = lineCount_ - count + pieces.size();
    // The lines of the block from `index` on give way to the pieces; the rest of the count is cut
    // from the front of the blocks after it.
    std::vector<std::string>& lines = blocks_[block];
    const std::size_t here = std::min(count, lines.size() - index);
    const auto at = lines.begin() + static_cast<std::ptrdiff_t>(index);
    if (pieces.size() >= here) {
        std::move(pieces.begin(), pieces.begin() + static_cast<std::ptrdiff_t>(here), at);
        lines.insert(at + static_cast<std::ptrdiff_t>(here),
                     std::make_move_iterator(pieces.begin() + static_cast<std::ptrdiff_t>(here)),
                     std::make_move_iterator(pieces.end()));
    } else {
        std::move(pieces.begin(), pieces.end(), at);
        lines.erase(at + static_cast<std::ptrdiff_t>(pieces.size()),
                    at + static_cast<std::ptrdiff_t>(here));
    }
    count -= here;
    for (std::size_t next = block + 1; count > 0; ++next) {
        const std::size_t cut = std::min(count, blocks_[next].size());
        blocks_[next].erase(blocks_[next].begin(),
                            blocks_[next].begin() + static_cast<std::ptrdiff_t>(cut));
        count -= cut;
    }
    // A block grown past twice its size is cut in blocks of blockLines_.
    if (blocks_[block].size() > 2 * blockLines_) {
        auto cut = cutInBlocks(blocks_[block], blockLines_);
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(block));
        blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(block),
                       std::make_move_iterator(cut.begin()), std::make_move_iterator(cut.end()));
    }
    std::erase_if(blocks_, [](const auto& lines) { return lines.empty(); });
}

void EditedText::replace(std::uint32_t startLine, std::uint32_t startCharacter,
                         std::uint32_t endLine, std::uint32_t endCharacter, std::string_view text) {
    const Point from = point(startLine, startCharacter);
    Point to = point(endLine, endCharacter);
    if (to.line < from.line || (to.line == from.line && to.byte < from.byte)) {
        to = from;
    }
    // The lines the change touches, changed; each but the text's last ends with its line end.
    std::size_t first = from.line;
    const std::size_t last = to.line;
    std::string changed = line(first).substr(0, from.byte);
    changed += text;
    changed.append(line(last), to.byte);
    // The changed lines keep the last one's line end, but a lone CR that ends the line before
    // them and an LF that now starts them make one line end.
    if (changed.starts_with('\n') && first > 0 && line(first - 1).ends_with('\r')) {
        changed.insert(0, line(--first));
    }
    std::vector<std::string> pieces;
    splitLines(changed, last + 1 == lineCount_, pieces);
    splice(first, last + 1 - first, pieces);
}

std::string EditedText::text() const {
    std::size_t size = 0;
    for (const auto& lines : blocks_) {
        for (const std::string& line : lines) {
            size += line.size();
        }
    }
    std::string text;
    text.reserve(size);
    for (const auto& lines : blocks_) {
        for (const std::string& line : lines) {
            text += line;
        }
    }
    return text;
}

}  // namespace zoltas
