#pragma once
// The communication store's side of the package downloader (Zova/tasks): the unpacking and the
// record it does through its hooks, and the downloader's view of a learner's communication.

#include <optional>

#include "Zova/tasks/NUVCommunicationNetworkContentFetcher.hpp"

namespace zova {

class NUVCommunicationAssetUserData;

struct NUVCommunicationDownloadSteps {
    // Makes the downloader unpack through performPostCommunicationAssetDownloadSuccessTasks and
    // record through updateDownlaodStatusAssset; the app calls it at launch.
    static void installDownloadHooks();

    // The record's ID, and of its communication the principal asset ID and the size; none
    // without an ID. On the record's context queue.
    [[nodiscard]] static std::optional<NUVCommunicationNetworkContentFetcher::Communication> communication(
        const NUVCommunicationAssetUserData& record);
};

}  // namespace zova
