#include "tools/lsp/transport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

namespace zoltas {

namespace {

// No header line is longer than a few dozen characters; a longer one is passed over, not kept,
// so that no input can make the server hold a line without end.
constexpr std::size_t kLongestHeaderLine = 1 << 12;

struct HeaderLine {
    std::string text;  // without its CR LF (a bare LF ends one too)
    bool tooLong = false;
};

// The next header line; nothing at the end of the input.
std::optional<HeaderLine> readHeaderLine(std::istream& in) {
    HeaderLine line;
    std::streambuf& buffer = *in.rdbuf();
    for (;;) {
        const int c = buffer.sbumpc();
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            if (line.text.empty() && !line.tooLong) {
                return std::nullopt;
            }
            break;
        }
        if (c == '\n') {
            break;
        }
        if (line.text.size() < kLongestHeaderLine) {
            line.text += static_cast<char>(c);
        } else {
            line.tooLong = true;
        }
    }
    if (!line.text.empty() && line.text.back() == '\r') {
        line.text.pop_back();
    }
    return line;
}

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Bodies of more than this are refused: no editor sends a source of a gigabyte, and a wrong
// header must not make the server allocate one.
constexpr std::size_t kLongestBody = std::size_t{1} << 30;

}  // namespace

std::optional<FramedMessage> readFramedMessage(std::istream& in) {
    std::optional<std::size_t> length;
    bool badLength = false;
    bool longLine = false;
    bool anyHeader = false;
    for (;;) {
        const auto line = readHeaderLine(in);
        if (!line) {
            if (anyHeader) {
                return FramedMessage{{}, "the input ended inside a message's header"};
            }
            return std::nullopt;
        }
        if (line->text.empty() && !line->tooLong) {
            if (!anyHeader) {
                continue;  // blank lines between messages
            }
            break;
        }
        anyHeader = true;
        longLine = longLine || line->tooLong;
        const std::size_t colon = line->text.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        const std::string_view name = std::string_view(line->text).substr(0, colon);
        std::string_view value = std::string_view(line->text).substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) {
            value.remove_prefix(1);
        }
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) {
            value.remove_suffix(1);
        }
        if (equalNoCase(name, "Content-Length")) {
            std::size_t parsed = 0;
            const auto [end, ec] =
                std::from_chars(value.data(), value.data() + value.size(), parsed);
            if (ec != std::errc() || end != value.data() + value.size() || parsed > kLongestBody) {
                badLength = true;
            } else {
                length = parsed;
            }
        }
    }
    if (longLine) {
        return FramedMessage{
            {}, "a header line longer than " + std::to_string(kLongestHeaderLine) + " characters"};
    }
    if (badLength || !length) {
        return FramedMessage{{}, badLength ? "a bad Content-Length" : "no Content-Length"};
    }
    // Read as it arrives: the memory follows what was sent, not what the header claims.
    constexpr std::size_t kChunk = std::size_t{1} << 20;
    FramedMessage message;
    while (message.body.size() < *length) {
        const std::size_t have = message.body.size();
        const std::size_t want = std::min(kChunk, *length - have);
        message.body.resize(have + want);
        in.read(message.body.data() + have, static_cast<std::streamsize>(want));
        if (static_cast<std::size_t>(in.gcount()) != want) {
            return FramedMessage{{}, "the input ended inside a message's body"};
        }
    }
    return message;
}

bool writeFramedMessage(std::ostream& out, std::string_view body) {
    out << "Content-Length: " << body.size() << "\r\n\r\n" << body << std::flush;
    return static_cast<bool>(out);
}

}  // namespace zoltas
