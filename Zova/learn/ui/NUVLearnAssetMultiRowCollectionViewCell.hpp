#pragma once
// One asset of the what's-new grid (layout file and reuse identifier
// "CIDLearnViewVCMultiRowCollectionViewCell"): its small thumbnail, its title, the download
// control (NUVLearnAssetCellDownloadHandler) and a hairline under the row. Main thread only.

#include <memory>
#include <vector>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Button;
class ImageView;
class Label;
class Layer;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class NUVLearnAssetCellDownloadHandler;
class NUVLearnAssetUserData;

class NUVLearnAssetMultiRowCollectionViewCell : public platform::GridCell {
public:
    static constexpr const char* ReuseIdentifier = "CIDLearnViewVCMultiRowCollectionViewCell";
    // The hairline's leading inset (left-to-right layouts).
    static constexpr double BorderInset = 15;

    NUVLearnAssetMultiRowCollectionViewCell();
    explicit NUVLearnAssetMultiRowCollectionViewCell(platform::Rect frame);
    std::string_view className() const override { return "NUVLearnAssetMultiRowCollectionViewCell"; }

    static void registerLayout();

    std::shared_ptr<platform::Button> downloadButton() const { return downloadButton_.lock(); }
    std::shared_ptr<platform::ImageView> assetImageView() const { return assetImageView_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }
    std::shared_ptr<platform::View> view() const { return view_.lock(); }
    const std::shared_ptr<NUVLearnAssetCellDownloadHandler>& downloadHandler() const { return downloadHandler_; }
    const std::vector<std::shared_ptr<platform::LayoutConstraint>>& buttonConstraints() const { return buttonConstraints_; }
    void setButtonConstraints(std::vector<std::shared_ptr<platform::LayoutConstraint>> constraints) {
        buttonConstraints_ = std::move(constraints);
    }
    const std::shared_ptr<platform::Layer>& bottomBorderLayer() const { return bottomBorderLayer_; }

    void initCell(const std::shared_ptr<NUVLearnAssetUserData>& asset);
    // The earlier hairline goes; with true a new one one pixel high at the cell's foot.
    void showBottomBorder(bool show);
    void downloadButtonClicked();

    void awakeFromNib() override;
    void prepareForReuse() override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::Button> downloadButton_;
    std::weak_ptr<platform::ImageView> assetImageView_;
    std::weak_ptr<platform::Label> titleLabel_;
    std::weak_ptr<platform::View> view_;
    std::shared_ptr<NUVLearnAssetCellDownloadHandler> downloadHandler_;
    std::vector<std::shared_ptr<platform::LayoutConstraint>> buttonConstraints_;
    std::shared_ptr<platform::Layer> bottomBorderLayer_;
};

}  // namespace zova
