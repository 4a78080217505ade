#pragma once
// Opens the asset detail pager as the tablet's square modal on one asset: the pager pages through
// that asset and the assets whose principal asset it is, starts on it, and has no pagination
// hint. The presenter is told first (LearnAssetDetailModalPresentedNotification, no object);
// the pager posts LearnAssetDetailModalDismissNotification when it closes. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class View;
class ViewController;
}

namespace zova {

class NUVLearnAssetDetailViewController;

class NUVLearnAssetDetailDisplayModalHelper {
public:
    static constexpr const char* ModalPresentedNotification = "LearnAssetDetailModalPresentedNotification";
    static constexpr double ModalSquareSize = 630;

    // Kept for the caller; not read when presenting.
    std::shared_ptr<platform::View> view() const { return view_.lock(); }
    void setView(const std::shared_ptr<platform::View>& view) { view_ = view; }
    // Handed to the pager when set (keeps only assets of that resource type).
    const std::optional<std::string>& resourceType() const { return resourceType_; }
    void setResourceType(std::optional<std::string> type) { resourceType_ = std::move(type); }
    // The controller it last presented on (when one was given).
    std::shared_ptr<platform::ViewController> onController() const { return onController_.lock(); }

    // Makes the pager from its scene and presents it, animated, as a 630 x 630 form sheet with a
    // cross-dissolve: on `controller`, else on the visible controller, else on the key window's
    // root. `currentAssetIndex` is not used: the pager opens on `assetID`. Answers the pager, or
    // none (one log line) when its scene gives none or nothing can present it.
    std::shared_ptr<NUVLearnAssetDetailViewController> show(const std::string& title, std::int64_t currentAssetIndex,
                                                            std::int64_t principalCategoryID, std::int64_t assetID,
                                                            const std::shared_ptr<platform::ViewController>& controller);

private:
    std::weak_ptr<platform::View> view_;
    std::optional<std::string> resourceType_;
    std::weak_ptr<platform::ViewController> onController_;
};

}  // namespace zova
