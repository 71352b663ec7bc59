// zolt lsp: a language server that runs zoltas's own passes on the editor's unsaved text.
// Every answer comes from the record of that run, never from a second reading of the source.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/file_system.h"
#include "tools/common/analysis.h"
#include "tools/front_end/front_end.h"
#include "tools/lsp/positions.h"

namespace zoltas {

class LanguageServer {
  public:
    explicit LanguageServer(FileSystem& files) : files_(files) {}

    // Handles one message (a request, a notification or a response of the client) and gives
    // the messages to send: the reply, diagnostics. A malformed or unknown message gets the
    // protocol's error reply; the server goes on.
    [[nodiscard]] std::vector<nlohmann::json> handle(const nlohmann::json& message);

    // The reply to a frame that could not be read, or a body that is not JSON.
    [[nodiscard]] static nlohmann::json parseError(const std::string& why);
    // The reply to a message that is JSON but cannot be one of the protocol's.
    [[nodiscard]] static nlohmann::json invalidRequest(const std::string& why);

    // Whether "exit" has come, and the status the server then ends with: 0 after "shutdown".
    [[nodiscard]] bool exited() const { return exited_; }
    [[nodiscard]] int exitStatus() const { return shutdown_ ? 0 : 1; }

  private:
    // A document is its analysis, which holds its text: the one copy of it the server keeps.
    struct Document {
        std::int64_t version = 0;
        std::unique_ptr<Analysis> analysis;
        std::unique_ptr<ProtocolPositions> positions;  // of the document's text
        // A document that uses the front end's extensions: the analysis is of the plain source it
        // stands for, and the document's own text is the map's first file.
        std::unique_ptr<FrontEndResult> front;
        // Its diagnostics in other files (the files it includes), by URI: published there while
        // the editor does not have the file open itself.
        std::map<std::string, nlohmann::json> others;
    };

    nlohmann::json request(const std::string& method, const nlohmann::json& params);
    void notification(const std::string& method, const nlohmann::json& params,
                      std::vector<nlohmann::json>& out);
    // Analyses `text` as the document's new text and publishes its diagnostics.
    void analyze(const std::string& uri, Document& document, std::string text,
                 std::vector<nlohmann::json>& out);
    // The same for a document that uses the extensions, `front` its expansion: diagnostics for
    // each file they are in.
    void analyzeExtended(const std::string& uri, Document& document,
                         std::unique_ptr<FrontEndResult> front, std::vector<nlohmann::json>& out);
    // Gives `document` the diagnostics `others` in other files, and publishes each file whose
    // diagnostics that changes.
    void setOthers(Document& document, std::map<std::string, nlohmann::json> others,
                   std::vector<nlohmann::json>& out);
    // Publishes the diagnostics of the file `uri` that no open document has: those an open
    // document that includes it found there, else none. An open document's own are left alone.
    void publishOther(const std::string& uri, std::vector<nlohmann::json>& out) const;
    nlohmann::json extendedRequest(const std::string& method, const nlohmann::json& params,
                                   const Document& document);
    Document& document(const nlohmann::json& params);

    FileSystem& files_;
    std::map<std::string, Document> documents_;
    bool initialized_ = false;
    bool shutdown_ = false;
    bool exited_ = false;
};

// The name the file system opens for a document: a file: URI's path, its %XX escapes decoded, the
// host "localhost" (or none) dropped, another host as a share (//host/path), on Windows the slash
// before a drive letter dropped; any other URI (an unsaved buffer) as itself.
[[nodiscard]] std::string nameOfUri(const std::string& uri);

// Runs the server on `in` and `out` until "exit" or the end of the input; the exit status.
int serveLanguage(std::istream& in, std::ostream& out, FileSystem& files);

}  // namespace zoltas
