// Expressions in braces: numbers in zoltas's three forms, /label and \constant, "*" for the
// line's own address, parentheses, C's unary and binary operators with C's precedence, and the
// functions hi, lo and defined. Arithmetic is 32-bit signed and wraps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "source/line_reading.h"

namespace zoltas {

enum class SymbolKind : std::uint8_t { label, constant };

// What an expression asks of the place where it is evaluated.
class ExpressionScope {
  public:
    virtual ~ExpressionScope() = default;
    // The symbol's value, or nothing after the scope has said why through `fail`.
    virtual std::optional<std::int32_t> symbol(SymbolKind kind, std::string_view name,
                                               std::string& failure) = 0;
    // Whether defined(...) finds the symbol.
    virtual bool defined(SymbolKind kind, std::string_view name) = 0;
    // The address of the line itself, or nothing after `failure` is set.
    virtual std::optional<std::int32_t> here(std::string& failure) = 0;
};

struct ExpressionError {
    Span span;  // columns of the expression's text, from its "{"
    std::string message;
};

struct ExpressionValue {
    std::optional<std::int32_t> value;
    std::optional<ExpressionError> error;
};

// Evaluates `text`, an expression with its braces. Every error is at the columns of `text`.
[[nodiscard]] ExpressionValue evaluateExpression(std::string_view text, ExpressionScope& scope);

// The expression is one reference and nothing else ("{/loop}", "{ \SIZE }"): its "/" or "\"
// and name, as a plain operand writes it; empty otherwise.
[[nodiscard]] std::string_view soleReference(std::string_view text);

// Whether the expression names no symbol and not "*": its value is known wherever it stands.
[[nodiscard]] bool isConstantExpression(std::string_view text);

// Where a name in an expression ends: at a blank, TAB, ";", ",", a parenthesis, a brace, a
// backslash or an operator character.
[[nodiscard]] bool endsExpressionName(char c);

// The text a value is written as in plain Zolt: "$" and at least four lower-case hexadecimal
// digits for 0 or more, decimal with its "-" below 0.
[[nodiscard]] std::string plainNumber(std::int32_t value);

}  // namespace zoltas
