#pragma once
// The item cell of the asset collection screens. One class, two layout files: on a tablet
// "NUVLearnMultipleAssetCollectionViewCellTavix" is a card (picture above, title below, a corner
// flag carrying the download button); on a phone "NUVLearnMultipleAssetCollectionViewCellPalmet" is
// a list row (thumbnail, title, disclosure arrow, a hairline under the row). It shows a learn asset
// (download control through NUVLearnAssetCellDownloadHandler) or a guided-learning collection.
// A tap in the flag's download corner goes to the button, or to the progress ring while the asset
// downloads; anywhere else, and when neither is there, the cell is hit-tested as usual.
// Main thread only; a picture read off the main thread is set there, and only while the cell still
// shows the index path it was read for.

#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/foundation/IndexPath.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Button;
class Image;
class ImageView;
class Label;
class LayoutConstraint;
}  // namespace platform

namespace zova {

class NUVGuidedLearningUserData;
class NUVLearnAssetCellDownloadHandler;
class NUVLearnAssetUserData;

class NUVLearnMultipleAssetCollectionViewCellTavix : public platform::GridCell {
public:
    static constexpr const char* TavixNibName = "NUVLearnMultipleAssetCollectionViewCellTavix";
    static constexpr const char* PalmetNibName = "NUVLearnMultipleAssetCollectionViewCellPalmet";
    static constexpr const char* CourseContentType = "COURSE";
    // The kinds loadTextForCell fits the text block for.
    enum CellType : std::int64_t { LearnAsset = 0, GuidedLearning = 1, Course = 2 };
    // The title's measuring box on the card.
    static constexpr double TitleMeasureHeight = 110;
    static constexpr double ShortTitleConstant = -99;
    static constexpr float HighPriority = 999;
    static constexpr float LowPriority = 250;

    NUVLearnMultipleAssetCollectionViewCellTavix();
    explicit NUVLearnMultipleAssetCollectionViewCellTavix(platform::Rect frame);
    ~NUVLearnMultipleAssetCollectionViewCellTavix() override;
    std::string_view className() const override { return "NUVLearnMultipleAssetCollectionViewCellTavix"; }

    // Both layout files.
    static void registerLayouts();
    // The layout file of the running idiom.
    static const char* nibNameForCurrentIdiom();

    std::shared_ptr<platform::ImageView> disclosureView() const { return disclosureView_.lock(); }
    std::shared_ptr<platform::View> view() const { return view_.lock(); }
    std::shared_ptr<platform::Button> downloadButton() const { return downloadButton_.lock(); }
    std::shared_ptr<platform::ImageView> flagView() const { return flagView_.lock(); }
    std::shared_ptr<platform::ImageView> completionImageView() const { return completionImageView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> labelBottomConstraint() const { return labelBottomConstraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> bottompHairlineSizeConstraint() const {
        return bottompHairlineSizeConstraint_.lock();
    }
    std::shared_ptr<platform::LayoutConstraint> bottomHairlineToLeading() const { return bottomHairlineToLeading_.lock(); }
    std::shared_ptr<platform::Label> assetType() const { return assetType_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> assetTypeLabelHeight() const { return assetTypeLabelHeight_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> assetTypeTitleToBottom() const { return assetTypeTitleToBottom_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> assetTypeDescriptionToBottom() const {
        return assetTypeDescriptionToBottom_.lock();
    }
    std::shared_ptr<platform::Label> assetTitleLabel() const { return assetTitleLabel_.lock(); }
    std::shared_ptr<platform::ImageView> assetImageView() const { return assetImageView_.lock(); }
    const std::shared_ptr<NUVLearnAssetCellDownloadHandler>& downloadHandler() const { return downloadHandler_; }
    const std::optional<platform::IndexPath>& currentIndexPath() const { return currentIndexPath_; }
    double initialBottomHairlineLeadingValue() const { return initialBottomHairlineLeadingValue_; }

    // asyncLoadImage: the list is scrolling, so the picture file is read off the main thread.
    void updateWithAssetDetails(const std::shared_ptr<NUVLearnAssetUserData>& asset, bool asyncLoadImage,
                                const platform::IndexPath& indexPath);
    void updateWithGuidedLearningDetails(const std::shared_ptr<NUVGuidedLearningUserData>& collection, bool asyncLoadImage,
                                         const platform::IndexPath& indexPath);
    void loadTextForCell(const std::string& title, std::int64_t cellType);
    bool isHairlineFullLength() const { return hairlineFullLength_; }
    void setHairlineFullLength(bool full);
    void downloadButtonClicked();

    // Whether a point in the flag's coordinates lies in its download corner.
    static bool hitTestValid(platform::Point point, platform::Size flagSize);
    std::shared_ptr<platform::View> hitTest(platform::Point point, const platform::Event* event) override;

    void awakeFromNib() override;
    void prepareForReuse() override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void showPicture(const std::shared_ptr<NUVLearnAssetUserData>& asset, bool asyncLoadImage);

    std::weak_ptr<platform::ImageView> disclosureView_;
    std::weak_ptr<platform::View> view_;
    std::weak_ptr<platform::Button> downloadButton_;
    std::weak_ptr<platform::ImageView> flagView_;
    std::weak_ptr<platform::ImageView> completionImageView_;
    std::weak_ptr<platform::LayoutConstraint> labelBottomConstraint_;
    std::weak_ptr<platform::LayoutConstraint> bottompHairlineSizeConstraint_;
    std::weak_ptr<platform::LayoutConstraint> bottomHairlineToLeading_;
    std::weak_ptr<platform::Label> assetType_;
    std::weak_ptr<platform::LayoutConstraint> assetTypeLabelHeight_;
    std::weak_ptr<platform::LayoutConstraint> assetTypeTitleToBottom_;
    std::weak_ptr<platform::LayoutConstraint> assetTypeDescriptionToBottom_;
    std::weak_ptr<platform::Label> assetTitleLabel_;
    std::weak_ptr<platform::ImageView> assetImageView_;
    std::shared_ptr<NUVLearnAssetCellDownloadHandler> downloadHandler_;
    std::optional<platform::IndexPath> currentIndexPath_;
    double initialBottomHairlineLeadingValue_ = 0;
    bool hairlineFullLength_ = false;
    // Which picture shows, for describe(): "picture", "placeholder" or none.
    std::string pictureKind_;
};

}  // namespace zova
