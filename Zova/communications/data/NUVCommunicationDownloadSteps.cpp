/*
 * Connects the package downloader to the communication store by filling two of its hooks, one run
 * to unpack a package and one to record the download. Each hook gets a completion that must be
 * called to let the downloader go on, and both branches of the store call lead to it: no error for
 * success, an error otherwise. A separate conversion turns a stored learner state into the plain
 * value the downloader works with.
 */
#include "Zova/communications/data/NUVCommunicationDownloadSteps.hpp"

#include <string>

#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"

namespace zova {

using CommunicationDownloader = NUVCommunicationNetworkContentFetcher;

void NUVCommunicationDownloadSteps::installDownloadHooks() {
    CommunicationDownloader::postDownloadHook().install([](std::int64_t, const std::string& path, CommunicationDownloader::StepCompletion done) {
        // The unpacking reads nothing of the communication's record.
        const NUVCommunicationAssetMetaData unread;
        // The completion is copied into both callbacks because only one of them runs, and either
        // must be able to finish the step.
        NUVCommunicationPersistentService::performPostCommunicationAssetDownloadSuccessTasks(
            path, unread, [done] { done(std::nullopt); },
            [done](const std::optional<platform::Error>& error) {
                // The store's failure may carry no error, but an empty value would mean success
                // here, so a general error takes its place.
                done(error ? *error : NUVErrorAdditions::errorWithCode(9000, "The package could not be unpacked"));
            });
    });
    CommunicationDownloader::recordDownloadHook().install([](std::int64_t communicationID, CommunicationDownloader::StepCompletion done) {
        NUVCommunicationPersistentService::updateDownlaodStatusAssset(
            communicationID, [done] { done(std::nullopt); }, [done](const platform::Error& error) { done(error); });
    });
}

std::optional<CommunicationDownloader::Communication> NUVCommunicationDownloadSteps::communication(const NUVCommunicationAssetUserData& record) {
    auto ID = record.assetID();
    // The downloader's value is built around the ID, so a state without one gives nothing rather
    // than ID 0.
    if (!ID) return std::nullopt;
    CommunicationDownloader::Communication made;
    made.assetID = *ID;
    // Without the linked record the principal ID and size keep the defaults of the new value.
    if (auto metaData = record.metaData()) {
        made.principalAssetID = metaData->principalAssetID();
        made.assetSize = metaData->assetSize().value_or(0);
    }
    return made;
}

}  // namespace zova
