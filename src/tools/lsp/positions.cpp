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
    starts_.push_back(0);
    for (std::size_t end = protocolLineEnd(text, 0); end != std::string_view::npos;
         end = protocolLineEnd(text, end)) {
        starts_.push_back(end);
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

}  // namespace

EditedText::EditedText(std::string_view text) {
    splitLines(text, true, lines_);
}

EditedText::Point EditedText::point(std::uint32_t line, std::uint32_t character) const {
    if (line >= lines_.size()) {
        return {lines_.size() - 1, lines_.back().size()};
    }
    return {line, byteColumnOfUtf16(content(lines_[line]), character)};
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
    std::string changed = lines_[first].substr(0, from.byte);
    changed += text;
    changed.append(lines_[last], to.byte);
    // The changed lines keep the last one's line end, but a lone CR that ends the line before
    // them and an LF that now starts them make one line end.
    if (changed.starts_with('\n') && first > 0 && lines_[first - 1].ends_with('\r')) {
        changed.insert(0, lines_[--first]);
    }
    std::vector<std::string> pieces;
    splitLines(changed, last + 1 == lines_.size(), pieces);
    const std::size_t common = std::min(pieces.size(), last + 1 - first);
    for (std::size_t i = 0; i < common; ++i) {
        lines_[first + i] = std::move(pieces[i]);
    }
    const auto at = lines_.begin() + static_cast<std::ptrdiff_t>(first + common);
    if (pieces.size() > common) {
        lines_.insert(at,
                      std::make_move_iterator(pieces.begin() + static_cast<std::ptrdiff_t>(common)),
                      std::make_move_iterator(pieces.end()));
    } else {
        lines_.erase(at, lines_.begin() + static_cast<std::ptrdiff_t>(last + 1));
    }
}

std::string EditedText::text() const {
    std::size_t size = 0;
    for (const std::string& line : lines_) {
        size += line.size();
    }
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines_) {
        text += line;
    }
    return text;
}

}  // namespace zoltas
