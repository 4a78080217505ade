/*
 * Refreshes the course QSP package in at most two requests: a HEAD that compares ETags when one is
 * stored, then a GET of the archive when they differ or none is stored. The caller's completion is
 * handed along this chain, and the step that ends the check reports through it. The persistent
 * service names the target folder, unpacks the archive and holds the ETag that steers the next
 * check.
 */
#include "Zova/tasks/NUVCourseQSPNetworkService.hpp"

#include <memory>
#include <utility>

#include "Platform/net/HTTPURLResponse.hpp"
#include "Platform/net/URLSessionTask.hpp"
#include "Platform/runtime/Log.hpp"
#include "Zova/tasks/NUVCourseQSPPersistentService.hpp"
#include "Zova/tasks/internal/PackageTransfer.hpp"

namespace zova {

void NUVCourseQSPNetworkService::checkForLatestCourseQSPPackageCompletion(Completion completion) {
    if (NUVCourseQSPPersistentService::etag())
        fetchETagForCourseQSPContentCompletion(std::move(completion));
    else
        fetchCourseQSPPackageWithCompletion(std::move(completion));
}

void NUVCourseQSPNetworkService::fetchETagForCourseQSPContentCompletion(Completion completion) {
    // Both HEAD callbacks need the completion, which can be moved only once, so they share it
    // through this pointer.
    auto done = std::make_shared<Completion>(std::move(completion));
    contentDownloadService()->HEAD(
        PackagePath, platform::Dictionary{},
        [done](const TaskPointer& task) {
            auto response = task ? task->response() : nullptr;
            if (!response) {
                platform::Log::info("tasks", "ETag response is nil!");
                if (*done) (*done)(std::nullopt);
                return;
            }
            // A missing ETag on either side counts as a change: with "a1" stored, a reply of "a1"
            // ends here, while "b2" or no ETag goes on to the GET.
            auto received = tasks::etagOf(response);
            auto stored = NUVCourseQSPPersistentService::etag();
            if (received && stored && *received == *stored) {
                platform::Log::info("tasks", "Do nothing, We have the latest course qsp content");
                if (*done) (*done)(std::nullopt);
                return;
            }
            fetchCourseQSPPackageWithCompletion(*done);
        },
        [done](const TaskPointer&, const platform::Error& error) {
            if (*done) (*done)(error);
        });
}

void NUVCourseQSPNetworkService::fetchCourseQSPPackageWithCompletion(Completion completion) {
    std::string url = contentBaseURL();
    // Bases ending in "/x/" and "/x" both give "/x/public/...". The empty test has to come first,
    // because back() on an empty string is undefined.
    if (!url.empty() && url.back() == '/') url.pop_back();
    url += std::string("/") + PackagePath;
    auto done = std::make_shared<Completion>(std::move(completion));
    auto task = tasks::makeTransfer(
        createNewService(), url, nullptr,
        [](const std::string&, platform::Error*) -> std::optional<std::string> {
            return NUVCourseQSPPersistentService::courseQSPPath();
        },
        [done](const std::shared_ptr<const platform::HTTPURLResponse>& response,
               const std::optional<std::string>& filePath, const std::optional<platform::Error>& error) {
            if (error) {
                if (*done) (*done)(error);
                return;
            }
            // The callback runs before unzipQSPPackage returns, so a new ETag is already saved
            // when the completion is called below. A reply without an ETag removes the stored one,
            // which makes the next check fetch again. filePath must hold a path whenever there is
            // no error.
            NUVCourseQSPPersistentService::unzipQSPPackage(*filePath, [response](const std::optional<platform::Error>& failed) {
                if (failed)
                    platform::Log::error("tasks", "The course QSP package did not unpack: " + failed->localizedDescription());
                else
                    NUVCourseQSPPersistentService::saveETag(tasks::etagOf(response));
            });
            if (*done) (*done)(std::nullopt);
        });
    if (task) task->resume();
}

}  // namespace zova
