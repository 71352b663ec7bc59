// The language server in process: the file a URI names.
#include "tools/lsp/language_server.h"

#include <gtest/gtest.h>

#include <string>

namespace zoltas {
namespace {

TEST(LanguageServer, ReadsTheFileAUriNames) {
    const struct {
        std::string uri;
        std::string name;
    } rows[] = {
        {"file:///tmp/a.asm", "/tmp/a.asm"},
        {"file://localhost/tmp/a.asm", "/tmp/a.asm"},
        {"file://LocalHost/tmp/a.asm", "/tmp/a.asm"},
        {"file:///tmp/two%20words.asm", "/tmp/two words.asm"},
        {"file://localhost/tmp/%41%zz", "/tmp/A%zz"},
        {"untitled:Untitled-1", "untitled:Untitled-1"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(nameOfUri(row.uri), row.name) << row.uri;
    }
}

}  // namespace
}  // namespace zoltas
