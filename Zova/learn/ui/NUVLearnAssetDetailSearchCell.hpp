#pragma once
// A row of the in-detail search ("LearnAssetDetailSearchCellIdentifier" in the search's scene):
// the asset's title, its download control (the list cells' download handler) and a completion
// mark shown when the learner completed the asset. The outlets come from the scene's row layout.
// Main thread only.

#include <memory>
#include <vector>

#include "Platform/ui/lists/table/ListCell.hpp"

namespace platform {
class Button;
class ImageView;
class Label;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class NUVLearnAssetCellDownloadHandler;
class NUVLearnAssetUserData;

class NUVLearnAssetDetailSearchCell : public platform::ListCell {
public:
    static constexpr const char* ReuseIdentifier = "LearnAssetDetailSearchCellIdentifier";
    static constexpr const char* DownloadActionName = "downloadButtonClicked";

    NUVLearnAssetDetailSearchCell();
    ~NUVLearnAssetDetailSearchCell() override;
    std::string_view className() const override { return "NUVLearnAssetDetailSearchCell"; }

    // The row layout of the search's scene, under ReuseIdentifier.
    static void registerLayout();

    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::Button> downloadButton() const { return downloadButton_.lock(); }
    std::shared_ptr<platform::ImageView> completionImageView() const { return completionImageView_.lock(); }
    const std::vector<std::shared_ptr<platform::LayoutConstraint>>& buttonConstraints() const { return buttonConstraints_; }
    void setButtonConstraints(std::vector<std::shared_ptr<platform::LayoutConstraint>> constraints) {
        buttonConstraints_ = std::move(constraints);
    }
    const std::shared_ptr<NUVLearnAssetCellDownloadHandler>& downloadHandler() const { return downloadHandler_; }
    const std::shared_ptr<NUVLearnAssetUserData>& asset() const { return asset_; }

    // Wires the download handler to the outlets once they are connected.
    void awakeFromNib() override;
    // Title, download control and completion mark for the asset.
    void initCell(const std::shared_ptr<NUVLearnAssetUserData>& asset);
    void downloadButtonClicked();
    // Leaves its parent after the toolkit's reuse preparation.
    void prepareForReuse() override;

private:
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::Button> downloadButton_;
    std::weak_ptr<platform::ImageView> completionImageView_;
    std::vector<std::shared_ptr<platform::LayoutConstraint>> buttonConstraints_;
    std::shared_ptr<NUVLearnAssetCellDownloadHandler> downloadHandler_;
    std::shared_ptr<NUVLearnAssetUserData> asset_;
};

}  // namespace zova
