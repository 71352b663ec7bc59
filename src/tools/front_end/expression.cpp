/*
 * Evaluates an expression written with its braces by recursive descent, computing each value as it
 * is read instead of building a tree. One Parser keeps a cursor into the text and only the first
 * error; after an error every step returns 0 and the descent unwinds. Symbols, "*" and defined()
 * are asked of the ExpressionScope, and only while the side being read still counts. A
 * thread-local counter, raised for each operand or unary operator being read, bounds the depth
 * even when a scope evaluates another expression from inside one. The free functions
 * soleReference, isConstantExpression and plainNumber inspect or write expression text without
 * evaluating it.
 */
#include "tools/front_end/expression.h"

#include <algorithm>
#include <string>

#include "base/text.h"
#include "source/syntax.h"

namespace zoltas {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Keeps the low 32 bits and reads them as signed, modulo 2^32 as C++20 defines it: 2147483647 + 1,
// held as 2147483648 in 64 bits, becomes -2147483648.
std::int32_t wrap(std::int64_t value) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

// Values nest (parentheses, unary operators, functions, and the expressions of constants that an
// expression names, evaluated from within it) at most this deep, so that no source can run the
// stack out. Evaluations within evaluations count together.
constexpr int kDeepestNesting = 256;
// thread_local, so evaluations on different threads keep separate counts.
thread_local int nesting = 0;

// Raises the count for its lifetime and lowers it on every return, early ones included; copying is
// deleted so each raise has exactly one matching lowering.
class Nested {
  public:
    Nested() { ++nesting; }
    ~Nested() { --nesting; }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
};

// Recursive descent over C's levels of precedence, evaluating as it reads. Where && or || has
// decided, the other side is read without being evaluated ("dry"), so defined(\X) && \X > 2 does
// not ask for an X that is not there.
class Parser {
  public:
    // `text` must begin with "{" and end with "}": its last character is taken as the closing
    // brace without being checked.
    Parser(std::string_view text, ExpressionScope& scope) : text_(text), scope_(scope) {}

    // A character that no expression holds, all of its UTF-8 bytes: a message is UTF-8 text.
    void unexpected(std::size_t at, std::string_view where) {
        std::size_t end = at + 1;
        // A UTF-8 lead byte (0xC0 and up) takes at most three following continuation bytes
        // (10xxxxxx), so a two-byte character is quoted whole, never half.
        if (static_cast<unsigned char>(text_[at]) >= 0xC0) {
            while (end < text_.size() && end < at + 4 &&
                   (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) {
                ++end;
            }
        }
        fail(
            at, end,
            "Unexpected \"" + std::string(text_.substr(at, end - at)) + "\" " + std::string(where));
    }

    ExpressionValue run() {
        at_ = 1;  // after "{"
        const std::int32_t value = binary(0, true);
        if (!error_) {
            skipBlanks();
            // The cursor must stop right before "}": in "{1 2}" the value is 1, then "2" is
            // reported as unexpected.
            if (at_ + 1 < text_.size()) {
                unexpected(at_, "in the expression");
            } else if (at_ + 1 > text_.size()) {
                fail(at_ - 1, at_, "The expression ends too soon");
            }
        }
        if (error_) {
            return {std::nullopt, error_};
        }
        return {value, std::nullopt};
    }

  private:
    struct Operator {
        std::string_view text;
        // binary() folds only operators at or above its level, so a higher level binds tighter:
        // "*" (10) is taken before "+" (9).
        int level;  // 0 binds least
    };

    // Binary operators, longest first where one begins another.
    static constexpr Operator kOperators[] = {
        {"||", 0}, {"&&", 1}, {"<<", 8}, {">>", 8}, {"<=", 7}, {">=", 7},
        {"==", 6}, {"!=", 6}, {"|", 2},  {"^", 3},  {"&", 4},  {"<", 7},
        {">", 7},  {"+", 9},  {"-", 9},  {"*", 10}, {"/", 10}, {"%", 10},
    };

    // The end of the expression's inside: the closing brace.
    [[nodiscard]] std::size_t insideEnd() const { return text_.size() - 1; }

    void skipBlanks() {
        while (at_ < insideEnd() && isBlank(text_[at_])) {
            ++at_;
        }
    }

    void fail(std::size_t begin, std::size_t end, std::string message) {
        if (!error_) {
            error_ = ExpressionError{
                {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)},
                std::move(message)};
        }
    }

    // Only looks and never advances; it stops at the closing brace, so "}" is never read as an
    // operator. A lone "=" or "!" matches nothing, so the caller stops there and run() reports it.
    const Operator* binaryOperator() {
        skipBlanks();
        if (at_ >= insideEnd()) {
            return nullptr;
        }
        // Only a character that begins an operator is worth comparing.
        switch (text_[at_]) {
            case '|':
            case '&':
            case '<':
            case '>':
            case '=':
            case '!':
            case '^':
            case '+':
            case '-':
            case '*':
            case '/':
            case '%':
                break;
            default:
                return nullptr;
        }
        const std::string_view rest = text_.substr(at_, insideEnd() - at_);
        for (const Operator& op : kOperators) {
            if (rest.starts_with(op.text)) {
                return &op;
            }
        }
        return nullptr;
    }

    // Reads the right side one level up, so operators of equal level associate to the left. For
    // "{8-3-2}": left 8, "-" reads 3 and stops at the second "-" (9 < 10), left becomes 5, then
    // 5-2 gives 3.
    std::int32_t binary(int level, bool live) {
        std::int32_t left = unary(live);
        while (!error_) {
            const Operator* op = binaryOperator();
            if (op == nullptr || op->level < level) {
                return left;
            }
            const std::size_t opAt = at_;
            at_ += op->text.size();
            // && and || decide without their right side when the left one already has.
            const bool rightLive =
                live && !(op->text == "&&" && left == 0) && !(op->text == "||" && left != 0);
            const std::int32_t right = binary(op->level + 1, rightLive);
            if (error_) {
                return 0;
            }
            // A dry side calls no apply(), so it neither divides nor asks the scope.
            left = live ? apply(*op, left, right, rightLive, opAt) : 0;
        }
        return 0;
    }

    // Sums, differences and products are computed in 64 bits and then wrapped: 65536*65536 = 2^32
    // becomes 0.
    std::int32_t apply(const Operator& op, std::int32_t a, std::int32_t b, bool rightLive,
                       std::size_t opAt) {
        const std::int64_t x = a;
        const std::int64_t y = b;
        const std::string_view t = op.text;
        if (t == "||") {
            // When the right side was read dry, `b` is a placeholder 0 and is not consulted.
            return a != 0 || (rightLive && b != 0) ? 1 : 0;
        }
        if (t == "&&") {
            return a != 0 && rightLive && b != 0 ? 1 : 0;
        }
        if (t == "|")
            return a | b;
        if (t == "^")
            return a ^ b;
        if (t == "&")
            return a & b;
        if (t == "==")
            return a == b ? 1 : 0;
        if (t == "!=")
            return a != b ? 1 : 0;
        if (t == "<")
            return a < b ? 1 : 0;
        if (t == "<=")
            return a <= b ? 1 : 0;
        if (t == ">")
            return a > b ? 1 : 0;
        if (t == ">=")
            return a >= b ? 1 : 0;
        if (t == "<<") {
            // Counts outside 0..31 give 0, and the shift is done unsigned, so a negative left side
            // is allowed: -1 << 31 gives -2147483648.
            return b < 0 || b > 31
                       ? 0
                       : wrap(static_cast<std::int64_t>(static_cast<std::uint32_t>(a) << b));
        }
        if (t == ">>") {
            // The shift keeps the sign, and an out-of-range count gives the sign alone: -8 >> 40
            // is -1, 8 >> 40 is 0.
            return b < 0 || b > 31 ? (a < 0 ? -1 : 0) : a >> b;
        }
        if (t == "+")
            return wrap(x + y);
        if (t == "-")
            return wrap(x - y);
        if (t == "*")
            return wrap(x * y);
        // Only "/" and "%" reach here. The error is placed on the operator's single column.
        if (b == 0) {
            fail(opAt, opAt + 1, t == "/" ? "Division by zero" : "Remainder of a division by zero");
            return 0;
        }
        // INT_MIN / -1 wraps to INT_MIN, as the rest of the arithmetic does.
        return t == "/" ? wrap(x / y) : wrap(x % y);
    }

    // Each operand and each unary operator passes through here once, so "{--1}" nests three deep.
    // Parentheses and function arguments come back through here as well.
    std::int32_t unary(bool live) {
        const Nested nested;
        skipBlanks();
        if (nesting > kDeepestNesting) {
            fail(at_, std::min(at_ + 1, insideEnd()),
                 "The expression nests deeper than " + std::to_string(kDeepestNesting) +
                     " (parentheses, unary operators, functions and the constants it names)");
            return 0;
        }
        if (at_ >= insideEnd()) {
            // A value is due but only the brace is left: "{1+}" is reported on its last "+" and
            // the "}".
            fail(
                at_ > 0 ? at_ - 1 : 0, at_ + 1,
                at_ + 1 == text_.size() ? "A value is missing before \"}\"" : "A value is missing");
            return 0;
        }
        const char c = text_[at_];
        if (c == '-' || c == '+' || c == '~' || c == '!') {
            ++at_;
            // The operand is still read when dry, because the cursor must move past it; only its
            // value is unused.
            const std::int32_t operand = unary(live);
            switch (c) {
                case '-':
                    return wrap(-static_cast<std::int64_t>(operand));
                case '~':
                    return ~operand;
                case '!':
                    return operand == 0 ? 1 : 0;
                default:
                    return operand;
            }
        }
        return primary(live);
    }

    // unary() has already checked that a character is left before the brace.
    std::int32_t primary(bool live) {
        const std::size_t begin = at_;
        const char c = text_[at_];
        if (c == '(') {
            ++at_;
            const std::int32_t value = binary(0, live);
            if (error_) {
                return 0;
            }
            skipBlanks();
            if (at_ >= insideEnd() || text_[at_] != ')') {
                // The error points at the unmatched "(", as in "{(1+2}".
                fail(begin, begin + 1, "This \"(\" is not closed");
                return 0;
            }
            ++at_;
            return value;
        }
        if (c == '*') {
            ++at_;
            // "*" is the line's address when it stands where a value belongs and a product only
            // between values. A dry side does not ask the scope.
            return live ? scoped(begin, [&](std::string& why) { return scope_.here(why); }) : 0;
        }
        if (c == '/' || c == '\\') {
            const SymbolKind kind = c == '/' ? SymbolKind::label : SymbolKind::constant;
            // The name is read even on a dry side, so the cursor moves past it and an empty name
            // is still reported.
            const std::string_view name = nameAfter(begin);
            if (error_ || !live) {
                return 0;
            }
            return scoped(begin, [&](std::string& why) { return scope_.symbol(kind, name, why); });
        }
        // "%" is binary digits here, where a value belongs, and a remainder between values.
        if (c == '$' || c == '%' || isDigit(c)) {
            return number(begin);
        }
        if (isLetter(c)) {
            return function(begin, live);
        }
        unexpected(begin, "where a value belongs");
        return 0;
    }

    template <typename Ask>
    std::int32_t scoped(std::size_t begin, Ask ask) {
        std::string why;
        const std::optional<std::int32_t> value = ask(why);
        if (!value) {
            fail(begin, at_, why);
            return 0;
        }
        return *value;
    }

    // The name after the "/" or "\" at `begin`.
    std::string_view nameAfter(std::size_t begin) {
        // A name runs up to a character that ends it or up to the closing brace, so "$", "@", "."
        // and digits stay part of it.
        at_ = begin + 1;
        while (at_ < insideEnd() && !endsExpressionName(text_[at_])) {
            ++at_;
        }
        if (at_ == begin + 1) {
            fail(begin, begin + 1,
                 std::string("A name must follow \"") + text_[begin] + "\" in an expression");
        }
        return text_.substr(begin + 1, at_ - begin - 1);
    }

    std::int32_t number(std::size_t begin) {
        // Digits and letters run together, so that "12ab" is one wrong number, not 12 and ab.
        at_ = begin + 1;
        while (at_ < insideEnd() && (isLetter(text_[at_]) || isDigit(text_[at_]))) {
            ++at_;
        }
        const std::string_view token = text_.substr(begin, at_ - begin);
        const NumberReading reading = readNumberPrefix(token);
        if (!reading.value || reading.digitsEnd != token.size()) {
            fail(begin, at_,
                 "Malformed number \"" + std::string(token) +
                     "\": decimal digits, \"$\" and hexadecimal digits or \"%\" and binary digits, "
                     "from -2147483648 to 2147483647");
            return 0;
        }
        return *reading.value;
    }

    std::int32_t function(std::size_t begin, bool live) {
        while (at_ < insideEnd() && (isLetter(text_[at_]) || isDigit(text_[at_]))) {
            ++at_;
        }
        const std::string_view name = text_.substr(begin, at_ - begin);
        const std::size_t nameEnd = at_;
        skipBlanks();
        const bool call = at_ < insideEnd() && text_[at_] == '(';
        const auto is = [&](std::string_view wanted) { return equalFolded(name, wanted); };
        // Letters are compared case-folded, and blanks may come before "("; any other bare name is
        // an error that shows the /name and \name forms.
        if (!call || !(is("hi") || is("lo") || is("defined"))) {
            fail(begin, nameEnd,
                 "Unknown name \"" + std::string(name) + "\": a label is written /" +
                     std::string(name) + ", a constant \\" + std::string(name) +
                     "; the functions are hi, lo and defined");
            return 0;
        }
        ++at_;
        std::int32_t value = 0;
        if (is("defined")) {
            skipBlanks();
            const std::size_t at = at_;
            // defined takes a single reference, not an expression; when dry it yields 0 without
            // asking the scope.
            if (at >= insideEnd() || (text_[at] != '/' && text_[at] != '\\')) {
                fail(at, at + 1, "defined takes a label (/name) or a constant (\\name)");
                return 0;
            }
            const std::string_view symbol = nameAfter(at);
            if (error_) {
                return 0;
            }
            value = live && scope_.defined(
                                text_[at] == '/' ? SymbolKind::label : SymbolKind::constant, symbol)
                        ? 1
                        : 0;
        } else {
            const std::int32_t argument = binary(0, live);
            if (error_) {
                return 0;
            }
            // ">>" keeps the sign before the mask: hi($1234) is $12, lo($1234) is $34, hi(-1) is
            // 255.
            value = is("hi") ? (argument >> 8) & 0xFF : argument & 0xFF;
        }
        skipBlanks();
        if (at_ >= insideEnd() || text_[at_] != ')') {
            fail(begin, nameEnd, "The \"(\" of " + std::string(name) + " is not closed");
            return 0;
        }
        ++at_;
        return value;
    }

    std::string_view text_;
    ExpressionScope& scope_;
    // A column of text_; column 0 is the "{".
    std::size_t at_ = 0;
    // Set by fail(), which keeps only the first error.
    std::optional<ExpressionError> error_;
};

// `text` must hold at least its two braces.
std::string_view trimmedInside(std::string_view text) {
    std::string_view inside = text.substr(1, text.size() - 2);
    while (!inside.empty() && isBlank(inside.front())) {
        inside.remove_prefix(1);
    }
    while (!inside.empty() && isBlank(inside.back())) {
        inside.remove_suffix(1);
    }
    return inside;
}

}  // namespace

// Digits, "$", "@" and "." are not listed, so "/@loop.3" is a single name.
bool endsExpressionName(char c) {
    switch (c) {
        case ' ':
        case '\t':
        case ';':
        case ',':
        case '(':
        case ')':
        case '{':
        case '}':
        case '\\':
        case '+':
        case '-':
        case '*':
        case '/':
        case '%':
        case '<':
        case '>':
        case '=':
        case '!':
        case '&':
        case '|':
        case '^':
        case '~':
            return true;
        default:
            return false;
    }
}

ExpressionValue evaluateExpression(std::string_view text, ExpressionScope& scope) {
    return Parser(text, scope).run();
}

// "{ /loop }" gives "/loop"; "{/a+1}" gives nothing because "+" ends the name; "{/}" gives nothing
// because a name is required.
std::string_view soleReference(std::string_view text) {
    const std::string_view inside = trimmedInside(text);
    if (inside.size() < 2 || (inside[0] != '/' && inside[0] != '\\')) {
        return {};
    }
    for (std::size_t i = 1; i < inside.size(); ++i) {
        if (endsExpressionName(inside[i])) {
            return {};
        }
    }
    return inside;
}

bool isConstantExpression(std::string_view text) {
    // The scan errs toward "named": any letter outside a "$" number, hi, lo and defined included,
    // counts as a name.
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' || isLetter(c)) {
            // A constant, or a function (whose argument may name one); hexadecimal digits after
            // "$" are skipped below.
            return false;
        }
        if (c == '$') {
            // Stops before the closing brace, so "$ff" is skipped and its letters are not taken
            // for a name.
            while (i + 2 < text.size() && (isLetter(text[i + 1]) || isDigit(text[i + 1]))) {
                ++i;
            }
            continue;
        }
        if (c == '/' || c == '*') {
            // A label, or "*" where a value belongs; a division or a product is no name, but
            // telling them apart needs the parser: call it named.
            return false;
        }
    }
    return true;
}

// Digits are built from the lowest nibble up, and do-while makes 0 give "$0000". 255 gives "$00ff"
// and 65536 gives "$10000".
std::string plainNumber(std::int32_t value) {
    if (value < 0) {
        // A negative value is written in decimal: -5 gives "-5".
        return std::to_string(value);
    }
    std::string text = "$";
    std::string digits;
    auto rest = static_cast<std::uint32_t>(value);
    do {
        digits.insert(digits.begin(), kHexDigits[rest & 0xF]);
        rest >>= 4;
    } while (rest != 0);
    text.append(digits.size() < 4 ? 4 - digits.size() : 0, '0');
    return text + digits;
}

}  // namespace zoltas
