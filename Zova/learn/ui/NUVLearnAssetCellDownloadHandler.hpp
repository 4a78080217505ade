#pragma once
// The download offer of a list cell that shows a learn asset. The cell hands over its download
// button, content view and, where it has them, a flag view and the constraints that make room for
// the button; the handler keeps button, flag and a radial progress indicator in step with the
// asset's download state (downloading: the content fetcher's register; downloaded: the record),
// starts a download on a tap after the cellular and disk-space checks and cancels one on a tap on
// the indicator. The fetcher's broadcasts may come on any thread; every view change happens on
// the main queue with the handler held weakly, so a cell that has gone is not touched. The
// handler lives as long as its cell; its registrations end with it. Main thread only otherwise.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/core/Color.hpp"

namespace platform {
class Button;
class Image;
class LayoutConstraint;
class TapGesture;
class View;
}

namespace zova {

class NUVLearnAssetUserData;
class NUVRadialProgressIndicator;

class NUVLearnAssetCellDownloadHandler : public std::enable_shared_from_this<NUVLearnAssetCellDownloadHandler> {
public:
    static constexpr const char* TrainingShellContentType = "TRAININGSHELL";
    static constexpr const char* NetworkUnavailableTitleKey = "NUV.LEARN.ASSET.DOWNLOAD.NETWORK.UNAVAILABLE.ALERT.TITLE";
    static constexpr const char* NetworkUnavailableMessageKey = "NUV.LEARN.ASSET.DOWNLOAD.NETWORK.UNAVAILABLE.ALERT.MESSAGE";
    static constexpr const char* NoDiskspaceTitleKey = "NUV.LEARN.ASSET.NO.DISKSPACE.TITLE";
    static constexpr const char* NoDiskspaceMessageKey = "NUV.LEARN.ASSET.NO.DISKSPACE.DESCRIPTION";
    static constexpr const char* DeletionCompletedNotification = "LearnAssetDeletionCompletedNotification";
    // Where the indicator sits when the cell made room for the button.
    static constexpr double ConstrainedShiftX = 5;
    static constexpr double ConstrainedShiftY = -6;

    // The cells' button picture: the bundle's "downloadButton", else our own arrow in a ring (a
    // template, drawn in the button's tint).
    static std::shared_ptr<platform::Image> downloadButtonImage();

    // Registers the broadcasts' observers.
    static std::shared_ptr<NUVLearnAssetCellDownloadHandler> make();
    ~NUVLearnAssetCellDownloadHandler();
    NUVLearnAssetCellDownloadHandler(const NUVLearnAssetCellDownloadHandler&) = delete;
    NUVLearnAssetCellDownloadHandler& operator=(const NUVLearnAssetCellDownloadHandler&) = delete;

    // What the cell wires once.
    void setContentView(const std::shared_ptr<platform::View>& view) { contentView_ = view; }
    void setDownloadButton(std::shared_ptr<platform::Button> button) { downloadButton_ = std::move(button); }
    void setFlagView(std::shared_ptr<platform::View> flag) { flagView_ = std::move(flag); }
    void setButtonConstraints(std::vector<std::shared_ptr<platform::LayoutConstraint>> constraints) {
        buttonConstraints_ = std::move(constraints);
    }
    const std::optional<platform::Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<platform::Color> tint) { tintColor_ = std::move(tint); }

    const std::shared_ptr<NUVLearnAssetUserData>& asset() const { return asset_; }
    // A training shell hides the control whatever its state; any other asset shows it in its state.
    void setAsset(std::shared_ptr<NUVLearnAssetUserData> asset);
    void setHidden(bool hidden);
    void updateAssetState();

    void showProgressIndicator();
    void hideProgressIndicator();
    const std::shared_ptr<NUVRadialProgressIndicator>& progressIndicator() const { return progressIndicator_; }

    // The cell forwards its button's tap here.
    void downloadButtonClicked();
    void downloadCurrentAsset();
    // The progress may come on any thread (it is shown on the main queue); the status on main.
    void downloadDataReceived(const platform::Notification& notification);
    void updateDownloadStatus(const platform::Notification& notification);
    // The network and the free space, each refusal with its alert.
    bool shouldProceedToDownload(const NUVLearnAssetUserData& asset);
    bool shouldProceedToDownload(const NUVLearnAssetUserData& asset, std::uint64_t availableKiB);
    // The tap on the indicator: asks the fetcher to cancel while the asset downloads.
    void cancelDownload();

    // "hidden", "not downloaded", "downloading" or "downloaded".
    std::string stateText() const;

private:
    NUVLearnAssetCellDownloadHandler() = default;
    void addObservers();
    std::int64_t assetID() const;
    void setConstraintsInstalled(bool installed);
    // Compares the ID where the broadcast was posted; the progress is shown on the main queue.
    static void forwardProgress(const std::weak_ptr<NUVLearnAssetCellDownloadHandler>& weak,
                                const std::atomic<std::int64_t>& shownAssetID, const platform::Notification& notification);

    std::shared_ptr<NUVLearnAssetUserData> asset_;
    std::weak_ptr<platform::View> contentView_;
    std::shared_ptr<NUVRadialProgressIndicator> progressIndicator_;
    std::shared_ptr<platform::View> flagView_;
    std::shared_ptr<platform::Button> downloadButton_;
    std::vector<std::shared_ptr<platform::LayoutConstraint>> buttonConstraints_;
    std::optional<platform::Color> tintColor_;
    bool hidden_ = false;
    // The shown asset's ID, read by the observers on any thread.
    std::shared_ptr<std::atomic<std::int64_t>> idCell_ = std::make_shared<std::atomic<std::int64_t>>(0);
    std::vector<platform::NotificationCenter::Observation> observations_;
};

}  // namespace zova
