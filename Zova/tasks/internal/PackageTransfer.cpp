/*
 * Turns a URL text into an unstarted download task whose two callbacks share a TransferPlan. The
 * destination callback comes first: it checks the reply, settles the file name, asks the caller's
 * function for a folder and clears the target; on a refusal it notes the reason in the plan and
 * sends the file to a throwaway path. The completion callback then reads the plan, removes a file
 * that must not stay and reports one outcome through done. The two public makers differ in how
 * they build the request; when that fails, done is queued with the error and no task is returned.
 */
#include "Zova/tasks/internal/PackageTransfer.hpp"

#include <mutex>
#include <string_view>
#include <utility>

#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"

namespace zova::tasks {
namespace {

// What the destination decided, read by the completion after it.
struct TransferPlan {
    // Guards refused, since nothing here ties the two callbacks to one thread.
    std::mutex mutex;
    std::optional<platform::Error> refused;
    void refuse(platform::Error error) {
        std::lock_guard lock(mutex);
        refused = std::move(error);
    }
    std::optional<platform::Error> refusal() {
        std::lock_guard lock(mutex);
        return refused;
    }
};

struct MimeExtension {
    std::string_view mimeType;
    const char* extension;
};

// Extensions of the kinds of file the stores classify (ZIP, PDF, video, audio), for a reply whose
// suggested name has none.
constexpr MimeExtension packageExtensions[] = {
    {"application/zip", "zip"},   {"application/x-zip-compressed", "zip"}, {"application/pdf", "pdf"},
    {"video/mp4", "mp4"},         {"video/quicktime", "mov"},              {"video/x-m4v", "m4v"},
    {"video/webm", "webm"},       {"audio/mpeg", "mp3"},                   {"audio/mp4", "m4a"},
    {"audio/x-m4a", "m4a"},       {"audio/aac", "aac"},                    {"audio/wav", "wav"},
    {"audio/x-wav", "wav"},       {"text/vtt", "vtt"},
};

// A name with a dot anywhere is kept as it is. "guide" sent as application/pdf becomes
// "guide.pdf"; with a type outside the table it stays "guide". A missing name stays missing, which
// the caller turns into a refusal.
std::optional<std::string> nameForReply(const platform::HTTPURLResponse& response) {
    auto name = response.suggestedFilename();
    if (!name || name->find('.') != std::string::npos) return name;
    if (auto mimeType = response.mimeType())
        for (const MimeExtension& known : packageExtensions)
            if (known.mimeType == *mimeType) return *name + "." + known.extension;
    return name;
}

std::shared_ptr<platform::URLSessionDownloadTask> transferRequest(const std::shared_ptr<NUVNetworkService>& service,
                                                                  platform::URLRequest request,
                                                                  platform::URLSessionTask::ProgressHandler progress,
                                                                  FolderForName folder, TransferDone done) {
    // Both callbacks hold the plan, so it lives until the later of them is released.
    auto plan = std::make_shared<TransferPlan>();
    auto destination = [plan, folder = std::move(folder)](const std::string& temporaryPath,
                                                          const std::shared_ptr<const platform::HTTPURLResponse>& response) {
        // A name the completion removes again: nothing of a refused reply stays.
        const std::string refusedPath = temporaryPath + ".refused";
        if (!response) {
            plan->refuse(NUVErrorAdditions::errorWithCode(9000, "The download came without a response"));
            return refusedPath;
        }
        platform::Error statusError;
        // Only the response is judged here; the body lies in the temporary file, so empty data is
        // passed.
        if (!platform::HTTPResponseSerializer::serializer()->validateResponse(*response, platform::Data(), &statusError)) {
            plan->refuse(statusError);
            return refusedPath;
        }
        auto name = nameForReply(*response);
        // The name is chosen by the reply and joined to the folder below, so a separator or ".."
        // would lead out of that folder.
        if (!name || !isPlainComponent(*name)) {
            plan->refuse(NUVErrorAdditions::errorWithCode(
                9000, "The download of " + response->url.absoluteString() + " suggests no usable file name"));
            return refusedPath;
        }
        platform::Error refusal;
        // The folder is asked for only after status and name have passed, so a refused reply does
        // not cause a directory to be made.
        auto target = folder ? folder(*name, &refusal) : std::nullopt;
        if (!target) {
            plan->refuse(refusal);
            return refusedPath;
        }
        std::string path = *target + "/" + *name;
        removeItemIfPresent(path);
        return path;
    };
    auto completion = [plan, done = std::move(done)](const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                                     const std::optional<std::string>& filePath,
                                                     const std::optional<platform::Error>& error) {
        auto refused = plan->refusal();
        // A refused reply arrives with a file path too, the throwaway one, so a path alone does
        // not mean success.
        if (error || refused || !filePath) {
            // A cancelled or refused download was moved before the outcome replaced its path.
            if (filePath) removeItemIfPresent(*filePath);
            // The transfer's own error goes before a refusal; with neither, the missing file gets
            // an error of its own, so done is not left without a reason.
            if (error) return done(response, std::nullopt, error);
            if (refused) return done(response, std::nullopt, refused);
            return done(response, std::nullopt, NUVErrorAdditions::errorWithCode(9000, "The download kept no file"));
        }
        done(response, filePath, std::nullopt);
    };
    // The task holds its service until it has reported.
    return service->downloadTaskWithRequest(std::move(request), std::move(progress), std::move(destination),
                                            std::move(completion));
}

std::shared_ptr<platform::URLSessionDownloadTask> failAtOnce(const std::shared_ptr<NUVNetworkService>& service,
                                                             platform::Error error, TransferDone done) {
    // Queued rather than called in place, so done runs on the completion queue as after a real
    // transfer, and not inside the caller's own call.
    service->completionQueue()->async([done = std::move(done), error = std::move(error)] { done(nullptr, std::nullopt, error); });
    return nullptr;
}

}  // namespace

std::shared_ptr<platform::URLSessionDownloadTask> makeTransfer(const std::shared_ptr<NUVNetworkService>& service,
                                                               const std::string& urlString,
                                                               platform::URLSessionTask::ProgressHandler progress,
                                                               FolderForName folder, TransferDone done) {
    platform::Error buildError;
    auto request = service->requestWithMethod("GET", urlString, platform::Value(), &buildError);
    if (!request) return failAtOnce(service, buildError, std::move(done));
    return transferRequest(service, std::move(*request), std::move(progress), std::move(folder), std::move(done));
}

std::shared_ptr<platform::URLSessionDownloadTask> makePlainTransfer(const std::shared_ptr<NUVNetworkService>& service,
                                                                    const std::string& urlString,
                                                                    platform::URLSessionTask::ProgressHandler progress,
                                                                    FolderForName folder, TransferDone done) {
    auto url = platform::URL::parse(urlString);
    // This maker has no base URL to resolve against, so a relative text such as "videos/a.mp4",
    // which has no scheme, fails here.
    if (!url || !url->scheme())
        return failAtOnce(service, NUVErrorAdditions::errorWithCode(9000, "Not an address: " + urlString), std::move(done));
    return transferRequest(service, platform::URLRequest(*url), std::move(progress), std::move(folder), std::move(done));
}

std::optional<std::string> etagOf(const std::shared_ptr<const platform::HTTPURLResponse>& response) {
    // A request that could not be built is reported with a null response, so a caller may pass one
    // on.
    if (!response) return std::nullopt;
    return response->valueForHTTPHeaderField("Etag");
}

bool isPlainComponent(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The unsigned type matters: as signed char, UTF-8 bytes from 0x80 up would be negative, fall
    // below 0x20 and be rejected as control characters.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
    return true;
}

std::string withoutExtension(const std::string& name) {
    // Only the last dot counts: "a.tar.gz" gives "a.tar", and ".hidden" gives an empty text.
    auto dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void removeItemIfPresent(const std::string& path) {
    const platform::FileManager& files = platform::FileManager::defaultManager();
    if (files.attributesOfItem(path)) (void)files.removeItem(path);
}

}  // namespace zova::tasks
