#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"

#include <string_view>
#include <utility>

#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

namespace {

struct MimeExtension {
    std::string_view mimeType;
    const char* extension;
};

// Extensions the learn store classifies (video, audio, PDF, ZIP).
constexpr MimeExtension packageExtensions[] = {
    {"application/zip", "zip"},   {"application/x-zip-compressed", "zip"}, {"application/pdf", "pdf"},
    {"video/mp4", "mp4"},         {"video/quicktime", "mov"},              {"video/x-m4v", "m4v"},
    {"video/webm", "webm"},       {"audio/mpeg", "mp3"},                   {"audio/mp4", "m4a"},
    {"audio/x-m4a", "m4a"},       {"audio/aac", "aac"},                    {"audio/wav", "wav"},
    {"audio/x-wav", "wav"},
};

void logDownload(const std::string& text) { platform::Log::write("tasks", platform::Log::Level::Error, text); }

}  // namespace

platform::Hook<NUVLearnNetworkContentFetcher::PostDownload>& NUVLearnNetworkContentFetcher::postDownloadHook() {
    static platform::Hook<PostDownload> hook;
    return hook;
}

NUVLearnNetworkContentFetcher& NUVLearnNetworkContentFetcher::sharedInstance() {
    static NUVLearnNetworkContentFetcher* shared = new NUVLearnNetworkContentFetcher();  // lives for the process
    return *shared;
}

std::string NUVLearnNetworkContentFetcher::packageFileName(std::int64_t assetID,
                                                           const std::optional<std::string>& mimeType) {
    std::string name = std::to_string(assetID);
    if (mimeType)
        for (const MimeExtension& known : packageExtensions)
            if (known.mimeType == *mimeType) return name + "." + known.extension;
    return name;
}

std::shared_ptr<platform::URLSessionDownloadTask> NUVLearnNetworkContentFetcher::silentDownload(std::int64_t assetID) {
    if (!NUVReachabilityController::sharedController()->isNetworkAvailable()) return nullptr;
    // The asset's folder; its "Package" folder is made only for a package that arrived, since the
    // store takes that folder for a package on the device.
    auto assetFolder = NUVPersistentService::learnAssetFolderPath(assetID);
    if (!assetFolder) return nullptr;  // no learner or locale: nowhere to put it
    auto service = NUVNetworkService::createNewBackgroundService();
    auto request = service->requestWithMethod(
        "GET", NUVNetworkService::appendBaseName("/assets/download/" + std::to_string(assetID)), platform::Value());
    if (!request) return nullptr;
    auto destination = [assetID, packageFolder = *assetFolder + "/Package"](
                           const std::string& temporaryPath,
                           const std::shared_ptr<const platform::HTTPURLResponse>& response) -> std::string {
        int status = response ? response->statusCode : 0;
        if (status < 200 || status > 299) return temporaryPath + ".refused";  // removed by the completion
        const platform::FileManager& files = platform::FileManager::defaultManager();
        (void)files.createDirectory(packageFolder, true);
        std::string target = packageFolder + "/" + packageFileName(assetID, response->mimeType());
        // What an earlier download left here is replaced.
        if (!files.isDirectory(target) && files.attributesOfItem(target)) (void)files.removeItem(target);
        return target;
    };
    auto completion = [assetID](const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                const std::optional<std::string>& filePath, const std::optional<platform::Error>& error) {
        int status = response ? response->statusCode : 0;
        if (error || !filePath || status < 200 || status > 299) {
            // A reply that is no package must not stay where the store would take it for one.
            if (filePath && !error) (void)platform::FileManager::defaultManager().removeItem(*filePath);
            if (!NUVNetworkService::isCancellation(error))
                logDownload("Silent download of asset " + std::to_string(assetID) + " failed (status " +
                            std::to_string(status) + (error ? ", " + error->localizedDescription() : std::string()) +
                            ")");
            return;
        }
        postDownloadHook()(assetID, *filePath, [assetID](const std::optional<platform::Error>& failed) {
            if (failed)
                logDownload("Storing the silent download of asset " + std::to_string(assetID) +
                            " failed: " + failed->localizedDescription());
        });
    };
    auto task = service->downloadTaskWithRequest(std::move(*request), nullptr, std::move(destination),
                                                 std::move(completion));
    if (task) task->resume();
    return task;
}

}  // namespace zova
