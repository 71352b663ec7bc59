// The stable names of the lint's warnings, as the tools show them ("[remark-word]") and as
// -Wno-NAME and the ignore comment take them. zoltas's own are in the message table.
#pragma once

#include <string_view>

namespace zoltas::codes {

inline constexpr std::string_view labelWithoutColon = "label-without-colon";
inline constexpr std::string_view unreachableName = "unreachable-name";
inline constexpr std::string_view blankBeforeEquals = "blank-before-equals";
inline constexpr std::string_view duplicateSymbol = "duplicate-symbol";
inline constexpr std::string_view assembleAddressDefined = "assemble-address-defined";
inline constexpr std::string_view assembleAddressReference = "assemble-address-reference";
inline constexpr std::string_view indentedComment = "indented-comment";
inline constexpr std::string_view remarkWord = "remark-word";
inline constexpr std::string_view skippedLine = "skipped-line";
inline constexpr std::string_view operandIgnored = "operand-ignored";
inline constexpr std::string_view extraSeparator = "extra-separator";
inline constexpr std::string_view semicolonInName = "semicolon-in-name";
inline constexpr std::string_view textAfterString = "text-after-string";
inline constexpr std::string_view noBlankAfterDirective = "no-blank-after-directive";
inline constexpr std::string_view unknownDirective = "unknown-directive";
inline constexpr std::string_view directiveWord = "directive-word";
inline constexpr std::string_view codeAfterEnd = "code-after-end";
inline constexpr std::string_view wordLimit = "word-limit";
inline constexpr std::string_view lastLineCut = "last-line-cut";
inline constexpr std::string_view numberJunk = "number-junk";

}  // namespace zoltas::codes
