#include "Zova/api/internal/PackageDownload.hpp"

#include <memory>
#include <mutex>

#include "Platform/foundation/URL.hpp"
#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"

namespace zova::detail {
namespace {

// What the destination decided, read by the completion after it.
struct DownloadPlan {
    std::mutex mutex;
    std::optional<platform::Error> refused;
    // The file keeps its staging name beside the target until the download has reported well,
    // so a failed or cancelled one neither leaves a file nor removes the one there before.
    std::optional<std::string> staging;
    std::optional<std::string> target;

    void refuse(platform::Error error) {
        std::lock_guard lock(mutex);
        refused = std::move(error);
    }
    void place(std::string stagingPath, std::string targetPath) {
        std::lock_guard lock(mutex);
        staging = std::move(stagingPath);
        target = std::move(targetPath);
    }
};

void removeDownloadedFile(const std::optional<std::string>& path) {
    const platform::FileManager& files = platform::FileManager::defaultManager();
    if (path && !files.isDirectory(*path) && files.attributesOfItem(*path)) (void)files.removeItem(*path);
}

}  // namespace

void downloadPackageIntoFolder(const std::string& urlString, const std::string& folder, PackageDownloaded done) {
    auto service = NUVNetworkService::createNewService();
    platform::Error buildError;
    auto request = service->requestWithMethod("GET", urlString, platform::Value(), &buildError);
    if (!request) {
        service->completionQueue()->async([done = std::move(done), buildError] { done(std::nullopt, buildError); });
        return;
    }
    auto plan = std::make_shared<DownloadPlan>();
    auto destination = [folder, plan](const std::string& temporaryPath,
                                      const std::shared_ptr<const platform::HTTPURLResponse>& response) {
        // A name the completion removes again: nothing of a refused reply reaches the folder.
        const std::string refused = temporaryPath + ".refused";
        if (!response) {
            plan->refuse(NUVErrorAdditions::errorWithCode(9000, "The download came without a response"));
            return refused;
        }
        platform::Error statusError;
        if (!platform::HTTPResponseSerializer::serializer()->validateResponse(*response, platform::Data(), &statusError)) {
            plan->refuse(statusError);
            return refused;
        }
        auto name = response->suggestedFilename();
        if (!name) {
            plan->refuse(NUVErrorAdditions::errorWithCode(
                9000, "The download of " + response->url.absoluteString() + " suggests no usable file name"));
            return refused;
        }
        std::string staging = folder + "/." + *name + ".download";
        removeDownloadedFile(staging);
        plan->place(staging, folder + "/" + *name);
        return staging;
    };
    auto completion = [plan, done](const std::shared_ptr<const platform::HTTPURLResponse>&,
                                   const std::optional<std::string>& filePath,
                                   const std::optional<platform::Error>& error) {
        std::optional<platform::Error> refused;
        std::optional<std::string> staging, target;
        {
            std::lock_guard lock(plan->mutex);
            refused = plan->refused;
            staging = plan->staging;
            target = plan->target;
        }
        if (error || refused || !filePath || !target) {
            // A cancelled download was moved before the outcome replaced its path.
            removeDownloadedFile(filePath);
            removeDownloadedFile(staging);
            if (error) return done(std::nullopt, error);
            if (refused) return done(std::nullopt, refused);
            return done(std::nullopt, NUVErrorAdditions::errorWithCode(9000, "The download kept no file"));
        }
        // A file of the same name is replaced; a folder of that name stays and the move fails.
        const platform::FileManager& files = platform::FileManager::defaultManager();
        removeDownloadedFile(target);
        platform::Error moveError;
        if (!files.moveItem(*filePath, *target, &moveError)) {
            removeDownloadedFile(filePath);
            return done(std::nullopt, moveError);
        }
        done(target, std::nullopt);
    };
    // The task holds its service until it has reported.
    auto task = service->downloadTaskWithRequest(std::move(*request), nullptr, std::move(destination),
                                                 std::move(completion));
    task->resume();
}

std::optional<std::string> folderOfFileURL(const std::optional<std::string>& fileURL) {
    if (!fileURL) return std::nullopt;
    auto url = platform::URL::parse(*fileURL);
    if (!url || !url->isFileURL()) return std::nullopt;
    std::string path = url->path();
    if (path.empty()) return std::nullopt;
    return path;
}

}  // namespace zova::detail
