#pragma once
// A resource-loader delegate as the app's caption filter works: it switches the "zovavideo"
// scheme back to http(s), fetches through URL loading, drops the subtitle renditions of the
// languages it is told to, and answers with the bytes (the response with the fetched status).
// It records what it saw; a test can hold answers back, refuse, or fail with an error of its own.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/media/loading/AssetResourceLoaderDelegate.hpp"
#include "Platform/media/loading/AssetResourceLoadingRequest.hpp"

namespace mediatestsupport {

class CaptionFilterDelegate : public platform::AssetResourceLoaderDelegate,
                              public std::enable_shared_from_this<CaptionFilterDelegate> {
public:
    struct Seen {
        std::string url;
        std::string queueLabel;
        std::optional<std::string> range;
    };

    explicit CaptionFilterDelegate(std::set<std::string> droppedLanguages, std::string realScheme = "http")
        : dropped_(std::move(droppedLanguages)), realScheme_(std::move(realScheme)) {}

    bool shouldWaitForLoadingOfRequestedResource(platform::AssetResourceLoader& loader,
                                                 const std::shared_ptr<platform::AssetResourceLoadingRequest>& request) override;
    void didCancelLoadingRequest(platform::AssetResourceLoader& loader,
                                 const std::shared_ptr<platform::AssetResourceLoadingRequest>& request) override;

    // Requests whose path ends with the text are held until released (they are answered then).
    void holdBack(std::string suffix);
    void releaseHeld();
    // Requests whose path ends with the text are answered that many seconds late (a timer, not a
    // sleep).
    void delayAnswers(std::string suffix, double seconds);
    // Requests whose path ends with the text get their first half at once and the rest that many
    // seconds later; with an error, that error instead of the rest.
    void splitAnswers(std::string suffix, double seconds, std::optional<platform::Error> restFails = std::nullopt);
    // Refuses everything (false), or finishes everything with this error.
    void refuse() { refuse_ = true; }
    void failWith(platform::Error error);

    std::vector<Seen> seen() const;
    std::vector<std::shared_ptr<platform::AssetResourceLoadingRequest>> held() const;
    int cancellations() const { return cancellations_; }
    // Most requests answered at the same time.
    int mostAtOnce() const { return mostAtOnce_; }

    // The master's text without the EXT-X-MEDIA lines of the dropped languages.
    static std::string filterPlaylist(const std::string& text, const std::set<std::string>& dropped);

private:
    void answer(const std::shared_ptr<platform::AssetResourceLoadingRequest>& request);

    std::set<std::string> dropped_;
    std::string realScheme_;
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
    std::vector<std::string> holdSuffixes_;
    std::vector<std::shared_ptr<platform::AssetResourceLoadingRequest>> held_;
    std::vector<std::pair<std::string, double>> delays_;
    struct Split {
        std::string suffix;
        double seconds;
        std::optional<platform::Error> restFails;
    };
    std::vector<Split> splits_;
    std::atomic<bool> refuse_{false};
    std::optional<platform::Error> failure_;
    std::atomic<int> cancellations_{0};
    std::atomic<int> running_{0};
    std::atomic<int> mostAtOnce_{0};
};

}  // namespace mediatestsupport
