#pragma once
// The thumbnail of a collection or learning item wherever one is listed: the image with rounded
// corners and a hairline border, optionally a blurred copy showing as a thin band along its top
// and left edges, a bookmark when saved, a tick when completed and optionally a progress bar along
// the bottom. Setting a property rebuilds what it changes at once; a trait change only changes
// sizes and radii. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/core/View.hpp"
#include "Zova/discover/ui/CollectionImageType.hpp"

namespace platform {
class Image;
class ImageView;
class LayoutConstraint;
class ProgressView;
}  // namespace platform

namespace zova {

class CollectionImageView : public platform::View {
public:
    static constexpr double kOutlineOffset = 6;
    static constexpr double kProgressViewInset = 1;
    // The shadow band: the blurred copy shows this wide, this far from the image.
    static constexpr double ShadowBandWidth = 4;
    static constexpr const char* ProgressLabelKey = "VST.COLLECTION.PROGRESS.ACCESSIBILITYLABEL";
    static constexpr const char* SavedImageName = "assetBookmark";
    static constexpr const char* CompletedImageName = "assetCheckmark";

    CollectionImageView();
    explicit CollectionImageView(platform::Rect frame);
    ~CollectionImageView() override;
    std::string_view className() const override { return "CollectionImageView"; }

    CollectionImageType collectionImageType() const { return collectionImageType_; }
    void setCollectionImageType(CollectionImageType type);
    bool shouldShowImageShadow() const { return shouldShowImageShadow_; }
    void setShouldShowImageShadow(bool show);
    const std::shared_ptr<platform::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<platform::Image> image);
    bool shouldShowProgress() const { return shouldShowProgress_; }
    void setShouldShowProgress(bool show);
    // Kept between 0 and 1; anything else (not a number too) is clamped, not a number to 0.
    float progress() const { return progress_; }
    void setProgress(float progress);
    bool saved() const { return saved_; }
    void setSaved(bool saved);
    bool completed() const { return completed_; }
    void setCompleted(bool completed);

    std::shared_ptr<platform::ImageView> frontImageView() const { return frontImageView_; }
    std::shared_ptr<platform::ImageView> backImageView() const { return backImageView_; }
    std::shared_ptr<platform::View> progressBackgroundView() const { return progressBackgroundView_; }
    std::shared_ptr<platform::ProgressView> progressView() const { return progressView_; }
    const std::shared_ptr<platform::ImageView>& savedImageView() const { return savedImageView_; }
    const std::shared_ptr<platform::ImageView>& completedImageView() const { return completedImageView_; }
    std::shared_ptr<platform::LayoutConstraint> savedImageViewSizeConstraint() const { return savedImageViewSizeConstraint_; }
    std::shared_ptr<platform::LayoutConstraint> completedImageViewSizeConstraint() const { return completedImageViewSizeConstraint_; }
    std::shared_ptr<platform::LayoutConstraint> progressBarHeightConstraint() const { return progressBarHeightConstraint_; }

    void setupImageView();
    void setupProgressBar();
    void configureProgressBar() { setupProgressBar(); }
    std::string progressAccessibilityLabel() const;
    // 1.5 (compact) or 1.25 at an accessibility text size when the view is at least 130 × 130.
    double accessibilityScaleFactor() const;
    double progressBarBaseHeight() const;
    void updateSizesForTraits();

    void layoutSubviews() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void describeInto(platform::DescribeNode& node) const override;

    // The markers' pictures: the bundled ones, else drawn here.
    static std::shared_ptr<platform::Image> savedMarkerImage();
    static std::shared_ptr<platform::Image> completedMarkerImage();

private:
    void commonInit();
    void placeMarker(const std::shared_ptr<platform::ImageView>& marker, bool bottom,
                     std::shared_ptr<platform::LayoutConstraint>& sizeConstraint);
    void applyShadowMask();
    // Image none takes the layers out but keeps them, ties and markers included, for the next
    // image (rows go through it on every reuse); a type or shadow change drops them.
    void putLayersAside();
    bool takeLayersBack();
    void dropSetAsideLayers();

    CollectionImageType collectionImageType_ = CollectionImageType::Common;
    bool shouldShowImageShadow_ = true;
    std::shared_ptr<platform::Image> image_;
    bool shouldShowProgress_ = false;
    float progress_ = 0;
    bool saved_ = false;
    bool completed_ = false;
    std::shared_ptr<platform::ImageView> frontImageView_;
    std::shared_ptr<platform::ImageView> backImageView_;
    // The image layers' ties to this view, and the layers set aside while there is no image.
    std::vector<std::shared_ptr<platform::LayoutConstraint>> layerTies_;
    std::shared_ptr<platform::ImageView> asideFrontImageView_;
    std::shared_ptr<platform::ImageView> asideBackImageView_;
    std::shared_ptr<platform::View> progressBackgroundView_;
    std::shared_ptr<platform::ProgressView> progressView_;
    std::shared_ptr<platform::ImageView> savedImageView_;
    std::shared_ptr<platform::ImageView> completedImageView_;
    std::shared_ptr<platform::LayoutConstraint> savedImageViewSizeConstraint_;
    std::shared_ptr<platform::LayoutConstraint> completedImageViewSizeConstraint_;
    std::shared_ptr<platform::LayoutConstraint> progressBarHeightConstraint_;
    // The bounds the shadow mask was cut for: a later size remakes it.
    platform::Size maskedSize_;
    platform::NotificationCenter::Observation foregroundObservation_;
};

}  // namespace zova
