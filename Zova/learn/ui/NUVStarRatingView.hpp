#pragma once
// The five-star control of the asset page's rating row: a strip of star shapes, filled in the tint
// colour from the leading edge to the value (a fraction of the strip, read in tenths: half stars).
// An editable control follows the learner's touch and sends value-changed when the touch ends; a
// cancelled touch sends nothing. The average view shows a figure with its own pictures and never
// takes touches. Main thread only.

#include <memory>

#include "Platform/ui/controls/Control.hpp"

namespace platform {
class Image;
class ImageView;
}  // namespace platform

namespace zova {

class NUVLearnAssetDetailDelegate;

class NUVLearnAssetRatingView : public platform::Control {
public:
    NUVLearnAssetRatingView();
    explicit NUVLearnAssetRatingView(platform::Rect frame);
    std::string_view className() const override { return "NUVLearnAssetRatingView"; }

    // The fill colour (red 252, green 241, blue 30).
    static platform::Color defaultTint();

    bool isEditable() const { return editable_; }
    // Editable: full opacity and touches; otherwise half opacity, no touches.
    void setIsEditable(bool editable);
    // Rounded to the nearest tenth of the strip.
    double currentRating() const;
    // Clamped to 0...1, redrawn.
    void setCurrentRating(double rating);
    // The fraction as drawn, not rounded (an average fills its stars exactly).
    double drawnFraction() const { return rating_; }
    // Opacity 1 when enabled, 0.75 when not.
    void setEnabled(bool enabled) override;

    const std::shared_ptr<platform::Image>& starImage() const { return starImage_; }
    std::shared_ptr<platform::ImageView> ratingStarInactive() const { return ratingStarInactive_; }
    std::shared_ptr<platform::ImageView> starMask() const { return mask_; }
    // Where the star strip sits in the control (centred, the picture's proportions).
    platform::Rect starStripRect() const { return strip_; }

    void setLearnDelegate(const std::shared_ptr<NUVLearnAssetDetailDelegate>& delegate) { learnDelegate_ = delegate; }
    std::shared_ptr<NUVLearnAssetDetailDelegate> learnDelegate() const { return learnDelegate_.lock(); }

    // The value a touch at x (the control's coordinates) gives, before clamping.
    double ratingForTouchX(double x) const;

    void layoutSubviews() override;
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;
    bool beginTracking(const platform::Touch& touch, const platform::Event& event) override;
    bool continueTracking(const platform::Touch& touch, const platform::Event& event) override;
    void endTracking(const platform::Touch* touch, const platform::Event* event) override;
    void describeInto(platform::DescribeNode& node) const override;

protected:
    // The outline picture and the mask picture (the average view has its own).
    NUVLearnAssetRatingView(platform::Rect frame, std::shared_ptr<platform::Image> inactive,
                            std::shared_ptr<platform::Image> mask);
    void resizeMask(platform::Rect frame);

private:
    void createView(std::shared_ptr<platform::Image> inactive, std::shared_ptr<platform::Image> mask);
    bool isRightToLeft() const;
    void trackTouch(const platform::Touch& touch);

    double rating_ = 0;
    bool editable_ = false;
    std::shared_ptr<platform::Image> starImage_;
    std::shared_ptr<platform::ImageView> ratingStarInactive_;
    std::shared_ptr<platform::ImageView> mask_;
    platform::Rect strip_{};
    std::weak_ptr<NUVLearnAssetDetailDelegate> learnDelegate_;
};

// The average of everybody's ratings, read-only.
class NUVLearnAssetAverageRatingView : public NUVLearnAssetRatingView {
public:
    NUVLearnAssetAverageRatingView();
    explicit NUVLearnAssetAverageRatingView(platform::Rect frame);
    std::string_view className() const override { return "NUVLearnAssetAverageRatingView"; }
    void describeInto(platform::DescribeNode& node) const override;
};

}  // namespace zova
