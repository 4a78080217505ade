/*
 * Compares the content host's ETag with the stored one by a HEAD request and, when they differ or
 * none is stored, replaces the shared folder with a freshly fetched archive. The check leads to
 * the download, and the download's outcome travels back through the same completion. A
 * process-wide flag admits one fetch at a time. The stored ETag vouches for unpacked content, so
 * it is removed before a fetch and written last.
 */
#include "Zova/tasks/NUVSharedContentNetworkService.hpp"

#include <atomic>
#include <utility>

#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/tasks/NUVSharedContentPersistentService.hpp"
#include "Zova/tasks/internal/PackageTransfer.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {
namespace {

std::atomic<bool>& fetchInProgress() {
    static std::atomic<bool> flag{false};
    return flag;
}

// A missing tag on either side counts as different, even when both are missing, so content that
// cannot be proved current is fetched again.
bool sameETag(const std::optional<std::string>& received, const std::optional<std::string>& stored) {
    return received && stored && *received == *stored;
}

}  // namespace

bool NUVSharedContentNetworkService::isDownloadInProgress() { return fetchInProgress().load(); }

void NUVSharedContentNetworkService::checkSharedContentForLatestCompletion(Completion completion) {
    // Wrapped once here so that both branches below record their errors alike, including the
    // refusal given while another fetch runs.
    Completion reported = [completion = std::move(completion)](const std::optional<platform::Error>& error) {
        if (error)
            NUVMetricsEvent::captureEvent(NUVMetricsEvent::GenericErrorEvent,
                                          platform::Dictionary{{"error", FailureEventError}});
        if (completion) completion(error);
    };
    if (NUVSharedContentPersistentService::etag())
        fetchETagForSharedContentCompletion(std::move(reported));
    else
        (void)downloadSharedContentCompletion(std::move(reported));
}

void NUVSharedContentNetworkService::checkEtagForSharedContent(CheckCompletion completion) {
    // Shared because the success and the failure callback both need the one completion.
    auto done = std::make_shared<CheckCompletion>(std::move(completion));
    contentDownloadService()->HEAD(
        EndPoint, platform::Dictionary{},
        [done](const TaskPointer& task) {
            auto response = task ? task->response() : nullptr;
            // Without a response nothing is known about the host's content, so it counts as
            // unchanged and the stored content stays.
            bool changed = response && !sameETag(tasks::etagOf(response), NUVSharedContentPersistentService::etag());
            if (*done) (*done)(std::nullopt, changed);
        },
        [done](const TaskPointer&, const platform::Error& error) {
            if (*done) (*done)(error, false);
        });
}

// A failed HEAD ends here and leaves the stored content in place, since only the download removes
// it.
void NUVSharedContentNetworkService::fetchETagForSharedContentCompletion(Completion completion) {
    checkEtagForSharedContent([completion = std::move(completion)](const std::optional<platform::Error>& error, bool changed) {
        if (error) {
            if (completion) completion(error);
        } else if (changed) {
            (void)downloadSharedContentCompletion(completion);
        } else if (completion) {
            completion(std::nullopt);
        }
    });
}

std::shared_ptr<platform::URLSessionDownloadTask> NUVSharedContentNetworkService::downloadSharedContentCompletion(
    Completion completion, Progress progress) {
    // Sets the flag and reads its old value in one step, so two threads can never both start. A
    // refused caller must not go through finish, which would clear the flag of the fetch still
    // running.
    if (fetchInProgress().exchange(true)) {
        if (completion) completion(NUVErrorAdditions::errorWithCode(InProgressErrorCode, InProgressMessage));
        return nullptr;
    }
    auto finish = [completion = std::move(completion)](const std::optional<platform::Error>& error) {
        // Cleared before the completion is called, so that the completion can itself start another
        // fetch.
        fetchInProgress() = false;
        if (completion) completion(error);
    };
    // The ETag goes together with the content: if anything below fails, none is stored and the
    // next check downloads without asking.
    NUVSharedContentPersistentService::deleteSharedContent();
    auto folder = NUVSharedContentPersistentService::sharedContentFolderPath();
    if (!folder) {
        finish(NUVErrorAdditions::errorWithCode(9000, "The environment names no shared content folder"));
        return nullptr;
    }
    auto task = tasks::makeTransfer(
        contentDownloadService(), EndPoint, std::move(progress),
        [folder = *folder](const std::string&, platform::Error* refusal) -> std::optional<std::string> {
            // The folder was removed above, so it is made again when the transfer asks where to
            // store its file.
            if (platform::FileManager::defaultManager().createDirectory(folder, true, refusal)) return folder;
            return std::nullopt;
        },
        [finish](const std::shared_ptr<const platform::HTTPURLResponse>& response,
                 const std::optional<std::string>& filePath, const std::optional<platform::Error>& error) {
            if (error) return finish(error);
            if (NUVCommonContent::isZipFile(*filePath)) {
                platform::Error unzipError;
                if (!NUVSharedContentPersistentService::unzipContent(*filePath, &unzipError)) return finish(unzipError);
            }
            // Reached only after any unpacking succeeded; a failed one has returned above and
            // leaves no ETag behind.
            NUVSharedContentPersistentService::saveETag(tasks::etagOf(response));
            finish(std::nullopt);
        });
    if (task) task->resume();
    return task;
}

}  // namespace zova
