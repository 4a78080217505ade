#pragma once
// Keeps the shared web content up to date: its archive ("public/shared.zip" on the content host)
// is fetched when no ETag is stored, or when the content host's ETag differs from the stored one,
// then unpacked into the shared folder, and only then is its ETag stored.
//
// One fetch at a time in the process: a fetch asked for while one runs is refused at once. The
// flag is cleared whenever the fetch reports, also with the HTTP layer's cancellation outcome (a
// cancel-all or a logout), so it never stays set.

#include <functional>
#include <memory>
#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace platform {
class URLSessionDownloadTask;
}

namespace zova {

class NUVSharedContentNetworkService : public NUVNetworkService {
public:
    static constexpr const char* EndPoint = "public/shared.zip";
    static constexpr std::int64_t InProgressErrorCode = -1;
    static constexpr const char* InProgressMessage = "A download of the shared content is already in progress";
    // The "error" of the metrics event a failed check records.
    static constexpr const char* FailureEventError = "Shared Content Download Failure";

    // Exactly once: on the HTTP completion queue, or on the caller's thread for a refusal.
    using Completion = std::function<void(const std::optional<platform::Error>& error)>;
    using CheckCompletion = std::function<void(const std::optional<platform::Error>& error, bool changed)>;

    NUVSharedContentNetworkService() = delete;

    static std::string endPoint() { return EndPoint; }

    // Fetches without asking when no ETag is stored, else asks first. An error is recorded as a
    // "GenericErrorEvent" before the completion gets it.
    static void checkSharedContentForLatestCompletion(Completion completion);
    // HEAD: changed when a response came and its ETag is not the stored one (a missing ETag on
    // either side never matches).
    static void checkEtagForSharedContent(CheckCompletion completion);
    // The check, then a fetch when changed.
    static void fetchETagForSharedContentCompletion(Completion completion);
    // Removes the shared content and its ETag, fetches the archive into the shared folder and
    // unpacks it there (a file whose name does not end in "zip" stays as stored), then stores the
    // reply's ETag (none removes it). The transfer it started, or none when another fetch runs
    // (refused with InProgressErrorCode) or no request could be made.
    static std::shared_ptr<platform::URLSessionDownloadTask> downloadSharedContentCompletion(
        Completion completion, Progress progress = nullptr);
    // Whether a fetch has started and not yet reported.
    static bool isDownloadInProgress();
};

}  // namespace zova
