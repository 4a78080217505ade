#pragma once
// What the package refresh and the downloaders share: a GET into a folder under the one plain file
// name the reply suggests, its ETag, and the checks a listed package address must pass.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/net/URLSessionTask.hpp"

namespace platform {
class HTTPURLResponse;
}

namespace zova {
class NUVNetworkService;
}

namespace zova::tasks {

// The folder a reply goes into, chosen from its suggested file name (one plain component); nothing
// refuses the reply, with the reason in refusal.
using FolderForName = std::function<std::optional<std::string>(const std::string& suggestedName, platform::Error* refusal)>;
// Exactly once, on the HTTP completion queue: the response, the stored file, or the error.
using TransferDone = std::function<void(const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                        const std::optional<std::string>& filePath,
                                        const std::optional<platform::Error>& error)>;

// Builds a GET for the URL text (resolved against the service's base URL) and returns the transfer
// unstarted; whatever is stored at the target is removed before the file moves there. The file's
// name is the reply's suggested one, with the extension of its content type (ZIP, PDF, video,
// audio, subtitles) added when it has none. A status
// outside 200-299, a reply without a plain suggested name and a refused folder fail the transfer
// with an error and keep nothing of the reply. Nothing when no request could be built: done then
// runs on the completion queue with that error.
[[nodiscard]] std::shared_ptr<platform::URLSessionDownloadTask> makeTransfer(
    const std::shared_ptr<NUVNetworkService>& service, const std::string& urlString,
    platform::URLSessionTask::ProgressHandler progress, FolderForName folder, TransferDone done);
// The same for a request that carries none of the session's headers (a hosted video's files).
[[nodiscard]] std::shared_ptr<platform::URLSessionDownloadTask> makePlainTransfer(
    const std::shared_ptr<NUVNetworkService>& service, const std::string& urlString,
    platform::URLSessionTask::ProgressHandler progress, FolderForName folder, TransferDone done);

// The reply's "Etag" header (any case of the name).
[[nodiscard]] std::optional<std::string> etagOf(const std::shared_ptr<const platform::HTTPURLResponse>& response);

// Whether the text is one plain path component: not empty, ".", "..", no "/" or "\\", no control
// character.
[[nodiscard]] bool isPlainComponent(const std::string& name);
// The file name without its last extension ("shared.zip" -> "shared").
[[nodiscard]] std::string withoutExtension(const std::string& name);

void removeItemIfPresent(const std::string& path);

}  // namespace zova::tasks
