#include "tools/lsp/positions.h"

#include <algorithm>

#include "tools/common/diagnostic_text.h"

namespace zoltas {

ProtocolPositions::ProtocolPositions(std::string_view text) : text_(text) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            starts_.push_back(i + 1);
        }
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

}  // namespace zoltas
