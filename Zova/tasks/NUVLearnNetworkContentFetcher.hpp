#pragma once
// Downloads of learning packages. So far the silent download the assets import starts for a
// package on the device that is out of date: no progress display, no opening afterwards, no
// register of running downloads and no notifications (those come with the download manager).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/runtime/Hook.hpp"

namespace platform {
class URLSessionDownloadTask;
}

namespace zova {

class NUVLearnNetworkContentFetcher {
public:
    // Under the API base; "%@" is the decimal asset ID.
    static constexpr const char* DownloadPathFormat = "/assets/download/%@";

    using PostDownloadCompletion = std::function<void(const std::optional<platform::Error>& error)>;
    // The learn store's steps after a package arrived (unpacking, recording the download for the
    // signed-in learner): asset ID, path of the downloaded file in the asset's package folder, and
    // a completion to call when they are done. Installed by Zova/learn/data at launch.
    using PostDownload = void(std::int64_t assetID, const std::string& path, PostDownloadCompletion completion);
    static platform::Hook<PostDownload>& postDownloadHook();

    static NUVLearnNetworkContentFetcher& sharedInstance();

    // When the network is available: GET the asset's package on a background service into the
    // asset's package folder, then hand it to postDownloadHook. Offline, a failed download, a
    // reply outside 200-299 or a cancelled one do nothing more (nothing is reported); a failed
    // download leaves no file. Returns the task it started, none when it started none.
    std::shared_ptr<platform::URLSessionDownloadTask> silentDownload(std::int64_t assetID);

    // The file name a package keeps in its folder: "<asset ID>.<extension>", the extension from
    // the reply's content type (ZIP, PDF, video and audio types), none for other types.
    static std::string packageFileName(std::int64_t assetID, const std::optional<std::string>& mimeType);

private:
    NUVLearnNetworkContentFetcher() = default;
};

}  // namespace zova
