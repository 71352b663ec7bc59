// The language server in process: the file a URI names, renames checked against a second
// assembly of the renamed text, and changes applied line by line.
#include "tools/lsp/language_server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "tools/common/analysis.h"
#include "tools/lsp/positions.h"

namespace zoltas {
namespace {

using json = nlohmann::json;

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
        {"file://server/share/a.asm", "//server/share/a.asm"},
        {"file://server", "//server"},
#ifdef _WIN32
        {"file:///C:/work/a.asm", "C:/work/a.asm"},
        {"file:///c%3A/work/a.asm", "c:/work/a.asm"},
#else
        {"file:///C:/work/a.asm", "/C:/work/a.asm"},
#endif
    };
    for (const auto& row : rows) {
        EXPECT_EQ(nameOfUri(row.uri), row.name) << row.uri;
    }
}

// A server with one document open, "untitled:f", which is replaced by each text given.
class Session {
  public:
    Session() {
        (void)server_.handle({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}});
        (void)server_.handle(
            {{"jsonrpc", "2.0"},
             {"method", "textDocument/didOpen"},
             {"params", {{"textDocument", {{"uri", kUri}, {"version", 0}, {"text", ""}}}}}});
    }

    void change(const json& changes) {
        (void)server_.handle({{"jsonrpc", "2.0"},
                              {"method", "textDocument/didChange"},
                              {"params",
                               {{"textDocument", {{"uri", kUri}, {"version", ++version_}}},
                                {"contentChanges", changes}}}});
    }

    json request(const std::string& method, json params) {
        params["textDocument"] = {{"uri", kUri}};
        return server_.handle(
            {{"jsonrpc", "2.0"}, {"id", ++version_}, {"method", method}, {"params", params}})[0];
    }

    static constexpr const char* kUri = "untitled:f";

  private:
    MemoryFileSystem files_;
    LanguageServer server_{files_};
    std::int64_t version_ = 0;
};

Analysis analyze(const std::string& text) {
    MemoryFileSystem files;
    return analyzeSource(files, Session::kUri, ErrorPolicy::goOn, text);
}

// `text` with a workspace edit's changes to the document applied.
std::string applied(const std::string& text, const json& edit) {
    const ProtocolPositions positions(text);
    std::vector<std::pair<std::size_t, std::size_t>> ranges;
    std::vector<std::string> texts;
    for (const json& change : edit.at("changes").at(Session::kUri)) {
        const auto at = [&](const json& p) {
            return positions.offset(p.at("line").get<std::uint32_t>(),
                                    p.at("character").get<std::uint32_t>());
        };
        ranges.emplace_back(at(change.at("/range/start"_json_pointer)),
                            at(change.at("/range/end"_json_pointer)));
        texts.push_back(change.at("newText").get<std::string>());
    }
    std::vector<std::size_t> order(ranges.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return ranges[a].first > ranges[b].first; });
    std::string result = text;
    for (const std::size_t i : order) {
        result.replace(ranges[i].first, ranges[i].second - ranges[i].first, texts[i]);
    }
    return result;
}

// Renames the symbol at `position` of `text`. Unless the server refuses, the renamed text must
// assemble as the original did, each reference that reached a symbol must reach the same one,
// and that symbol must bear the new name. Empty when all holds, else what went wrong.
std::string renameProblem(Session& session, const std::string& text, const json& position,
                          const std::string& newName, bool& refused) {
    session.change(json::array({{{"text", text}}}));
    const json reply =
        session.request("textDocument/rename", {{"position", position}, {"newName", newName}});
    refused = reply.contains("error");
    if (refused) {
        return "";
    }
    const std::string renamed = applied(text, reply.at("result"));
    const Analysis before = analyze(text);
    const Analysis after = analyze(renamed);
    const std::string context =
        "renaming to \"" + newName + "\" turned\n" + text + "into\n" + renamed + "which ";
    if (before.result.assembled &&
        (!after.result.assembled || after.result.image.start != before.result.image.start ||
         after.result.image.words != before.result.image.words)) {
        return context + "assembles otherwise";
    }
    for (const bool constant : {false, true}) {
        const auto& was =
            constant ? before.record.constantReferences : before.record.labelReferences;
        const auto& is = constant ? after.record.constantReferences : after.record.labelReferences;
        const auto& wasTable = constant ? before.record.constants : before.record.labels;
        const auto& isTable = constant ? after.record.constants : after.record.labels;
        if (was.size() != is.size()) {
            return context + "holds another number of references";
        }
        for (std::size_t i = 0; i < was.size(); ++i) {
            if (!was[i].symbol) {
                continue;  // an undefined name may come to reach the renamed symbol
            }
            const std::uint32_t symbol = *was[i].symbol;
            if (is[i].symbol != symbol || symbol >= isTable.size()) {
                return context + "resolves the reference on line " + std::to_string(is[i].line) +
                       " otherwise";
            }
            const std::string_view name = symbolName(after, isTable[symbol]);
            if (name != symbolName(before, wasTable[symbol]) && name != newName) {
                return context + "gives a symbol another name";
            }
        }
    }
    return "";
}

// A rename the assembler would read back otherwise is refused; one it reads back is made.
TEST(LanguageServer, RenamesOnlyWhatReadsBackAsTheNewName) {
    const struct {
        std::string text;
        std::uint32_t line, character;
        std::string newName;
        bool refused;
    } rows[] = {
        // "/x;y" names "x;": "/zzy" would name "zzy", "/zz;y" names "zz;".
        {"x;:\n\tjmp /x;y\n; end\n", 1, 6, "zz", true},
        {"x;:\n\tjmp /x;y\n; end\n", 1, 6, "zz;", false},
        {"x;:\n\tjmp /x; y\n; end\n", 1, 6, "zz", false},
        {".c k;=3\n\tlda \\k;=\n; end\n", 0, 4, "m", true},
        // A name that would end the label's or the constant's name early.
        {"top:\n\tjmp /top\n; end\n", 0, 1, "a:b", true},
        {".c K=3\n\tlda \\K\n; end\n", 0, 4, "a=b", true},
        // A label line without a colon drops its last character, whatever the name.
        {"topx\n\tjmp /top\n; end\n", 1, 7, "bottom", false},
    };
    for (const auto& row : rows) {
        Session session;
        bool refused = false;
        EXPECT_EQ(
            renameProblem(session, row.text, {{"line", row.line}, {"character", row.character}},
                          row.newName, refused),
            "");
        EXPECT_EQ(refused, row.refused) << row.text << " to " << row.newName;
    }
}

// Random small sources, their names made of few characters so that they meet, renamed at a
// random definition or reference to a random name.
TEST(LanguageServer, RenameNeverChangesWhatASourceMeans) {
    std::mt19937 random(25);
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const auto name = [&] {
        static const std::string kCharacters = "abA;:=x ";
        std::string text(1 + pick(3), ' ');
        for (char& c : text) {
            c = kCharacters[pick(pick(2) == 0 ? kCharacters.size() : 3)];
        }
        return text;
    };
    static const char* const kTails[] = {"", " ", ";c", "y", "\t; c", ":", "=", ";", "a"};
    Session session;
    int renamed = 0;
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> names;
        for (int i = 0; i < 3; ++i) {
            names.push_back(name());
        }
        std::string text;
        for (std::size_t line = 0, lines = 2 + pick(8); line < lines; ++line) {
            const std::string& n = names[pick(names.size())];
            const std::string tail = kTails[pick(std::size(kTails))];
            switch (pick(5)) {
                case 0:
                    text += n + (pick(2) == 0 ? ":" + tail : "x");
                    break;
                case 1:
                    text += ".c " + n + (pick(2) == 0 ? "=5" : "7");
                    break;
                case 2:
                    text += "\tlda " + std::string(pick(2) == 0 ? "/" : "\\") + n + tail;
                    break;
                case 3:
                    text += ".d " + std::string(pick(2) == 0 ? "/" : "\\") + n + tail;
                    break;
                default:
                    text += "\tnop";
            }
            text += '\n';
        }
        text += "; end\n";
        // A definition or a reference to stand on.
        const Analysis analysis = analyze(text);
        std::vector<std::pair<std::int64_t, Span>> places;
        for (const auto* references :
             {&analysis.record.labelReferences, &analysis.record.constantReferences}) {
            for (const ReferenceRecord& reference : *references) {
                places.emplace_back(reference.line, reference.name());
            }
        }
        for (const auto* table : {&analysis.record.labels, &analysis.record.constants}) {
            for (std::size_t i = 1; i < table->size(); ++i) {
                places.emplace_back((*table)[i].line, (*table)[i].span);
            }
        }
        std::erase_if(places, [](const auto& place) { return place.second.end == 0; });
        if (places.empty()) {
            continue;
        }
        const auto& [line, span] = places[pick(places.size())];
        const ProtocolPositions positions(analysis.text);
        const auto [protocolLine, character] =
            positions.at(findLine(analysis.record, line)->offset + span.end);
        std::string newName = name();
        if (pick(4) == 0) {
            newName += ';';
        }
        bool wasRefused = false;
        const std::string problem = renameProblem(
            session, text, {{"line", protocolLine}, {"character", character}}, newName, wasRefused);
        ASSERT_EQ(problem, "");
        ++(wasRefused ? refused : renamed);
    }
    // Both outcomes are met often, or the sources say too little.
    EXPECT_GT(renamed, 300);
    EXPECT_GT(refused, 300);
}

// Changes applied as lines give the text that each applied to the whole text gives, line ends of
// every kind meeting and parting, characters of two UTF-16 units and positions past the ends.
TEST(EditedText, ChangesTheTextAsTheWholeTextWouldChange) {
    std::mt19937 random(7);
    const auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    static const char* const kPieces[] = {"a", "\n", "\r", "\r\n", "\xc3\xa9", "\xf0\x9f\x98\x80"};
    const auto piece = [&] {
        std::string text;
        for (std::size_t i = pick(5); i > 0; --i) {
            text += kPieces[pick(std::size(kPieces))];
        }
        return text;
    };
    for (int round = 0; round < 2000; ++round) {
        std::string whole = piece() + piece() + piece() + piece() + piece();
        EditedText edited(whole, 2);  // blocks of two lines, so that they grow, part and empty
        for (int change = 0; change < 6; ++change) {
            const auto number = [&] { return static_cast<std::uint32_t>(pick(8)); };
            const std::uint32_t startLine = number(), startCharacter = number(), endLine = number(),
                                endCharacter = number();
            const std::string text = piece();
            const ProtocolPositions positions(whole);
            const std::size_t from =
                std::min(positions.offset(startLine, startCharacter), whole.size());
            const std::size_t to =
                std::clamp(positions.offset(endLine, endCharacter), from, whole.size());
            whole.replace(from, to - from, text);
            edited.replace(startLine, startCharacter, endLine, endCharacter, text);
            ASSERT_EQ(edited.text(), whole);
        }
    }
}

// Many small changes in one notification on a long document: each costs what it touches, so the
// whole takes a moment rather than the square of the document's length.
TEST(LanguageServer, TakesManyChangesToALongDocumentInOneNotification) {
    constexpr int kLines = 60000;
    constexpr int kChanges = 16000;
    std::string text;
    for (int i = 0; i < kLines; ++i) {
        text += "\tnop\n";
    }
    Session session;
    session.change(json::array({{{"text", text}}}));
    // A TAB turned into "L" makes the line a label line that defines "Lno".
    json changes = json::array();
    for (int i = 0; i < kChanges; ++i) {
        const int line = (i * 7919) % kLines;
        changes.push_back({{"range",
                            {{"start", {{"line", line}, {"character", 0}}},
                             {"end", {{"line", line}, {"character", 1}}}}},
                           {"text", "L"}});
    }
    session.change(changes);
    const json symbols = session.request("textDocument/documentSymbol", json::object());
    ASSERT_EQ(symbols.at("result").size(), kChanges);
    for (const json& symbol : symbols.at("result")) {
        EXPECT_EQ(symbol.at("name"), "Lno");
    }
}

// A document with more diagnostics than an editor could show gets the first thousand and one
// line that says how many more there are, so the reply stays small however long the document.
TEST(LanguageServer, PublishesAtMostAThousandDiagnosticsAndSaysHowManyMore) {
    MemoryFileSystem files;
    LanguageServer server(files);
    (void)server.handle({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}});
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += "dup:\n";  // each a duplicate of the first, and an unused label
    }
    text += "\tfoo\n";  // an error after them all is still shown
    const std::vector<json> out = server.handle(
        {{"jsonrpc", "2.0"},
         {"method", "textDocument/didOpen"},
         {"params", {{"textDocument", {{"uri", Session::kUri}, {"version", 1}, {"text", text}}}}}});
    ASSERT_EQ(out.size(), 1u);
    const json& published = out[0].at("/params/diagnostics"_json_pointer);
    ASSERT_EQ(published.size(), 1001u);
    // The error comes after 6,000 warnings: kept, in its place at the end.
    EXPECT_EQ(published[999].at("code"), "invalid-instruction");
    EXPECT_EQ(published[1000].at("severity"), 3);
    EXPECT_EQ(published[1000].at("message"),
              "5000 more errors and warnings are not shown here; zolt check lists them all");
}

}  // namespace
}  // namespace zoltas

namespace zoltas {
namespace {

// A document that uses the front end: each diagnostic goes to the file it is in (an error in a
// macro's body to the included file, with the use as related information), hover on an
// expression shows the value the plain source writes, and completion offers the macros.
TEST(LanguageServer, ExtendedDocument) {
    MemoryFileSystem files;
    files.files["/w/lib.inc"] = ".macro put v\n\tlda {v}\n\tsnda\n.mend\n";
    LanguageServer server(files);
    (void)server.handle({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}});
    const std::string uri = "file:///w/prog.asm";
    const auto open = [&](const std::string& text) {
        return server.handle(
            {{"jsonrpc", "2.0"},
             {"method", "textDocument/didOpen"},
             {"params", {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", text}}}}}});
    };
    const std::vector<json> published = open(".include \"lib.inc\"\n\tput 5\n.d {2 + 3}\n; end\n");
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published[0]["params"]["uri"], "file:///w/prog.asm");
    EXPECT_EQ(published[0]["params"]["diagnostics"], json::array());
    const json& there = published[1]["params"];
    EXPECT_EQ(there["uri"], "file:///w/lib.inc");
    ASSERT_EQ(there["diagnostics"].size(), 1u);
    const json& error = there["diagnostics"][0];
    EXPECT_EQ(error["code"], "missing-operand");
    EXPECT_EQ(error["range"]["start"], json({{"line", 2}, {"character", 1}}));
    EXPECT_EQ(error["relatedInformation"][0]["location"]["uri"], uri);
    EXPECT_EQ(error["relatedInformation"][0]["location"]["range"]["start"]["line"], 1);

    const auto request = [&](const std::string& method, int line, int character) {
        return server.handle({{"jsonrpc", "2.0"},
                              {"id", 1},
                              {"method", method},
                              {"params",
                               {{"textDocument", {{"uri", uri}}},
                                {"position", {{"line", line}, {"character", character}}}}}})[0];
    };
    const std::string hover = request("textDocument/hover", 2, 6)["result"]["contents"]["value"];
    EXPECT_NE(hover.find("`{2 + 3}` = $0005 [5]"), std::string::npos) << hover;
    const json items = request("textDocument/completion", 1, 2)["result"];
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0]["label"], "put");

    // Fixed, the included file's diagnostics are cleared. Definition and references reach
    // across files: the label of the included file.
    files.files["/w/lib.inc"] = ".macro put v\n\tlda {v}\n.mend\nhelper:\n\tnop\n";
    const std::vector<json> fixed =
        open(".include \"lib.inc\"\n\tjmp /helper\n\tput {/helper}\n; end\n");
    ASSERT_EQ(fixed.size(), 2u);
    EXPECT_EQ(fixed[1]["params"]["uri"], "file:///w/lib.inc");
    EXPECT_EQ(fixed[1]["params"]["diagnostics"], json::array());
    const json definition = request("textDocument/definition", 1, 8)["result"];
    EXPECT_EQ(definition["uri"], "file:///w/lib.inc");
    EXPECT_EQ(definition["range"]["start"], json({{"line", 3}, {"character", 0}}));
    json references = server.handle({{"jsonrpc", "2.0"},
                                     {"id", 2},
                                     {"method", "textDocument/references"},
                                     {"params",
                                      {{"textDocument", {{"uri", uri}}},
                                       {"position", {{"line", 3 - 1}, {"character", 7}}},
                                       {"context", {{"includeDeclaration", true}}}}}})[0]["result"];
    // The declaration, the jmp, and the operand the macro wrote from its argument (in its body).
    ASSERT_EQ(references.size(), 3u) << references.dump();
    EXPECT_EQ(references[1]["uri"], uri);
    EXPECT_EQ(references[1]["range"]["start"], json({{"line", 1}, {"character", 5}}));
    EXPECT_EQ(references[2]["uri"], "file:///w/lib.inc");
}

}  // namespace
}  // namespace zoltas

namespace zoltas {
namespace {

// What one message of the server publishes: the URI and the messages of its diagnostics.
std::vector<std::pair<std::string, std::vector<std::string>>> publishedBy(
    const std::vector<json>& out) {
    std::vector<std::pair<std::string, std::vector<std::string>>> published;
    for (const json& message : out) {
        std::vector<std::string> messages;
        for (const json& diagnostic : message["params"]["diagnostics"]) {
            messages.push_back(diagnostic["message"]);
        }
        published.emplace_back(message["params"]["uri"], messages);
    }
    return published;
}

// An included file's diagnostics from the document that includes it: an editor that opens the
// file itself has its own there, never cleared nor replaced by the including document's, and
// gets them back once it closes it; a file included twice holds those of both readings.
TEST(LanguageServer, IncludedFileDiagnosticsLeaveAnOpenFileItsOwn) {
    MemoryFileSystem files;
    files.files["/w/lib.inc"] = ".if {defined(\\ONCE)}\n\tfoo\n.fi\n.c ONCE=1\n\tbar\n";
    LanguageServer server(files);
    (void)server.handle({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}});
    const std::string prog = "file:///w/prog.asm";
    const std::string lib = "file:///w/lib.inc";
    int version = 0;
    const auto open = [&](const std::string& uri, const std::string& text) {
        return publishedBy(server.handle(
            {{"jsonrpc", "2.0"},
             {"method", "textDocument/didOpen"},
             {"params", {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", text}}}}}}));
    };
    const auto change = [&](const std::string& uri, const std::string& text) {
        return publishedBy(
            server.handle({{"jsonrpc", "2.0"},
                           {"method", "textDocument/didChange"},
                           {"params",
                            {{"textDocument", {{"uri", uri}, {"version", ++version}}},
                             {"contentChanges", json::array({{{"text", text}}})}}}}));
    };
    const auto close = [&](const std::string& uri) {
        return publishedBy(server.handle({{"jsonrpc", "2.0"},
                                          {"method", "textDocument/didClose"},
                                          {"params", {{"textDocument", {{"uri", uri}}}}}}));
    };
    using Published = std::vector<std::pair<std::string, std::vector<std::string>>>;
    const std::string twice = ".include \"lib.inc\"\n.include \"lib.inc\"\n";
    const auto both = open(prog, twice);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1].first, lib);
    // "bar" of the first reading, then "foo", "ONCE" twice and "bar" of the second.
    EXPECT_EQ(both[1].second.size(), 5u);
    EXPECT_EQ(open(lib, "\tbaz\n"), Published({{lib, {"Invalid instruction baz!"}}}));
    EXPECT_EQ(change(prog, twice + "; edited\n"), Published({{prog, {}}}));
    EXPECT_EQ(change(prog, "\tnop\n"), Published({{prog, {}}}));
    EXPECT_EQ(change(prog, twice), Published({{prog, {}}}));
    EXPECT_EQ(close(lib), Published({{lib, both[1].second}}));
    EXPECT_EQ(close(prog), Published({{lib, {}}, {prog, {}}}));
}

// An included file's diagnostics go to the URI an editor gives the file: without ".." steps.
TEST(LanguageServer, PublishesAnIncludedFileAtItsUriWithoutDotSteps) {
    MemoryFileSystem files;
    files.files["/w/sub/../lib.inc"] = "\tfoo\n";  // as a file system finds it
    LanguageServer server(files);
    (void)server.handle({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}});
    const auto published =
        publishedBy(server.handle({{"jsonrpc", "2.0"},
                                   {"method", "textDocument/didOpen"},
                                   {"params",
                                    {{"textDocument",
                                      {{"uri", "file:///w/prog.asm"},
                                       {"version", 1},
                                       {"text", ".include \"sub/../lib.inc\"\n"}}}}}}));
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published[1].first, "file:///w/lib.inc");
}

// In an extended document, as in a plain one, the line after the last line feed holds nothing:
// no definition nor reference of the name that ends the line before.
TEST(LanguageServer, ExtendedDocumentFindsNothingAfterItsLastLineFeed) {
    MemoryFileSystem files;
    LanguageServer server(files);
    (void)server.handle({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}});
    const std::string uri = "file:///w/prog.asm";
    (void)server.handle(
        {{"jsonrpc", "2.0"},
         {"method", "textDocument/didOpen"},
         {"params",
          {{"textDocument",
            {{"uri", uri}, {"version", 1}, {"text", "start:\n.d {1}\n\tjmp /start\n"}}}}}});
    const auto request = [&](const std::string& method, int line, int character) {
        return server.handle({{"jsonrpc", "2.0"},
                              {"id", 1},
                              {"method", method},
                              {"params",
                               {{"textDocument", {{"uri", uri}}},
                                {"position", {{"line", line}, {"character", character}}},
                                {"context", {{"includeDeclaration", true}}}}}})[0]["result"];
    };
    EXPECT_EQ(request("textDocument/definition", 2, 11)["range"]["start"]["line"], 0);
    for (const int character : {0, 5}) {
        EXPECT_EQ(request("textDocument/definition", 3, character), nullptr) << character;
        EXPECT_EQ(request("textDocument/references", 3, character), json::array()) << character;
    }
}

// An extended document has no symbols to give yet: its request for them gets none, not an error.
TEST(LanguageServer, ExtendedDocumentGivesNoSymbolsYet) {
    MemoryFileSystem files;
    LanguageServer server(files);
    (void)server.handle({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}});
    const std::string uri = "file:///w/prog.asm";
    (void)server.handle(
        {{"jsonrpc", "2.0"},
         {"method", "textDocument/didOpen"},
         {"params",
          {{"textDocument",
            {{"uri", uri}, {"version", 1}, {"text", "start:\n\tjmp {/start}\n"}}}}}});
    const json reply = server.handle({{"jsonrpc", "2.0"},
                                      {"id", 1},
                                      {"method", "textDocument/documentSymbol"},
                                      {"params", {{"textDocument", {{"uri", uri}}}}}})[0];
    EXPECT_EQ(reply["result"], json::array()) << reply.dump();
}

// A brace where it extends nothing (a comment, after .end) leaves a plain document, which has
// its symbols, as it had before the front end.
TEST(LanguageServer, BraceThatExtendsNothingLeavesAPlainDocument) {
    MemoryFileSystem files;
    LanguageServer server(files);
    (void)server.handle({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}});
    const std::string uri = "file:///w/prog.asm";
    const auto symbols = [&](const std::string& text) {
        (void)server.handle(
            {{"jsonrpc", "2.0"},
             {"method", "textDocument/didOpen"},
             {"params", {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", text}}}}}});
        return server.handle({{"jsonrpc", "2.0"},
                              {"id", 1},
                              {"method", "textDocument/documentSymbol"},
                              {"params", {{"textDocument", {{"uri", uri}}}}}})[0];
    };
    for (const std::string text :
         {"start:\n\tjmp /start ; {see}\n", "start:\n\tjmp /start\n.end\n\tlda {1}\n"}) {
        const json reply = symbols(text);
        ASSERT_EQ(reply["result"].size(), 1u) << text << reply.dump();
        EXPECT_EQ(reply["result"][0]["name"], "start");
    }
}

// The thousand diagnostics published are counted over all the files, errors kept first.
TEST(LanguageServer, PublishesAtMostAThousandDiagnosticsOverTheIncludedFiles) {
    MemoryFileSystem files;
    std::string many;
    for (int i = 0; i < 1500; ++i) {
        many += "dup:\n";
    }
    files.files["/w/lib.inc"] = many;
    LanguageServer server(files);
    (void)server.handle({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}});
    const std::vector<json> out =
        server.handle({{"jsonrpc", "2.0"},
                       {"method", "textDocument/didOpen"},
                       {"params",
                        {{"textDocument",
                          {{"uri", "file:///w/prog.asm"},
                           {"version", 1},
                           {"text", ".include \"lib.inc\"\n\tfoo {1}\n"}}}}}});
    ASSERT_EQ(out.size(), 2u);
    const json& own = out[0]["params"]["diagnostics"];
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0]["code"], "invalid-instruction");
    const json& there = out[1]["params"]["diagnostics"];
    ASSERT_EQ(there.size(), 1000u);
    EXPECT_EQ(there[999]["severity"], 3);
    EXPECT_EQ(there[999]["message"],
              "2000 more errors and warnings are not shown here; zolt check lists them all");
}

}  // namespace
}  // namespace zoltas
