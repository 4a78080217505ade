/*
 * Shows a rating as a row of stars and lets the user set it by touch. The value is a fraction from
 * 0 to 1: draw fills that share of the strip with a plain rectangle, and the mask view cuts the
 * rectangle into stars. Touches run through trackTouch and ratingForTouchX to setCurrentRating,
 * which asks for a redraw. Drawing and touch handling share strip_, which resizeMask works out
 * again at each layout.
 */
#include "Zova/learn/ui/NUVStarRatingView.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/learn/ui/NUVStarRatingImages.hpp"

namespace zova {

NUVLearnAssetRatingView::NUVLearnAssetRatingView() : NUVLearnAssetRatingView(platform::Rect{}) {}

NUVLearnAssetRatingView::NUVLearnAssetRatingView(platform::Rect frame)
    : NUVLearnAssetRatingView(frame, NUVStarRatingImages::ratingStarInactive(), NUVStarRatingImages::ratingStarMask()) {}

NUVLearnAssetRatingView::NUVLearnAssetRatingView(platform::Rect frame, std::shared_ptr<platform::Image> inactive,
                                                 std::shared_ptr<platform::Image> mask)
    : Control(frame) {
    createView(std::move(inactive), std::move(mask));
}

platform::Color NUVLearnAssetRatingView::defaultTint() { return {252.0 / 255, 241.0 / 255, 30.0 / 255, 1}; }

// Builds the outline and mask views, then sizes them. resizeMask has to come last, since it uses
// starImage_ and both image views.
void NUVLearnAssetRatingView::createView(std::shared_ptr<platform::Image> inactive, std::shared_ptr<platform::Image> mask) {
    setTintColor(defaultTint());
    ratingStarInactive_ = std::make_shared<platform::ImageView>();
    // Template mode makes the outline take the control's tint, whatever mode the passed image has.
    ratingStarInactive_->setImage(inactive ? inactive->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate) : nullptr);
    ratingStarInactive_->setContentMode(platform::ContentMode::ScaleToFill);
    insertSubview(ratingStarInactive_, 1);
    setBackgroundColor(platform::Color::clear());
    starImage_ = std::move(mask);
    mask_ = std::make_shared<platform::ImageView>();
    mask_->setImage(starImage_);
    mask_->setContentMode(platform::ContentMode::ScaleToFill);
    setMaskView(mask_);
    // A new control starts read-only, at half opacity, until setIsEditable(true).
    setIsEditable(false);
    resizeMask(frame());
}

// Fits the picture into the frame at its own proportions and centres it. A 120 by 24 picture in a
// 200 by 30 frame scales by min(1.67, 1.25), giving a 150 by 30 strip at x 25, y 0. A zero frame
// gives an empty strip, which draw and ratingForTouchX both check for.
void NUVLearnAssetRatingView::resizeMask(platform::Rect frame) {
    if (!starImage_) return;
    const platform::Size picture = starImage_->size();
    // Keeps the divisions below from dividing by zero; the previous strip_ then stays.
    if (picture.width <= 0 || picture.height <= 0) return;
    const double scale = std::min(frame.width() / picture.width, frame.height() / picture.height);
    const platform::Size size{picture.width * scale, picture.height * scale};
    strip_ = platform::Rect{frame.width() / 2 - size.width / 2, frame.height() / 2 - size.height / 2, size.width, size.height};
    mask_->setFrame(strip_);
    ratingStarInactive_->setFrame(strip_);
    setNeedsDisplay();
}

void NUVLearnAssetRatingView::layoutSubviews() {
    Control::layoutSubviews();
    resizeMask(frame());
}

void NUVLearnAssetRatingView::setIsEditable(bool editable) {
    editable_ = editable;
    // setEnabled writes the same opacity, so whichever of the two was called last decides it.
    setAlpha(editable ? 1.0 : 0.5);
    setUserInteractionEnabled(editable);
}

// Rounds on reading and leaves the stored value exact: 0.47 reads as 0.5, or two and a half stars.
double NUVLearnAssetRatingView::currentRating() const { return std::round(rating_ * 10) / 10; }

void NUVLearnAssetRatingView::setCurrentRating(double rating) {
    // clamp would let NaN through, so non-finite input is caught first; infinity therefore becomes
    // 0, not 1.
    rating_ = std::isfinite(rating) ? std::clamp(rating, 0.0, 1.0) : 0.0;
    setNeedsDisplay();
}

void NUVLearnAssetRatingView::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    setAlpha(enabled ? 1.0 : 0.75);
}

bool NUVLearnAssetRatingView::isRightToLeft() const {
    return effectiveLayoutDirection() == platform::TraitLayoutDirection::RightToLeft;
}

// Fills from the leading edge. With a strip from 25 to 175 and a rating of 0.5, the 75-point fill
// starts at 25, or at 100 when the layout runs right to left. The fill can take the full height
// because the mask trims it.
void NUVLearnAssetRatingView::draw(platform::GraphicsContext& context, const platform::Rect&) {
    const double width = rating_ * strip_.width();
    if (width <= 0) return;
    const double x = isRightToLeft() ? strip_.maxX() - width : strip_.minX();
    context.setFillColor(tintColor());
    context.fillRect({x, 0, width, bounds().height()});
}

// Measures from the leading edge in whole points, as a share of the strip. With the strip at 25
// and 150 wide, x 100 gives 75 / 150 = 0.5. Touches before the strip give 0, and those past its
// end give more than 1, which setCurrentRating clamps.
double NUVLearnAssetRatingView::ratingForTouchX(double x) const {
    if (strip_.width() <= 0) return 0;
    const double distance = std::round(isRightToLeft() ? strip_.maxX() - x : x - strip_.minX());
    const float tenths = static_cast<float>(distance / strip_.width()) * 10.0f;
    return std::max(0.0f, tenths) / 10.0;
}

void NUVLearnAssetRatingView::trackTouch(const platform::Touch& touch) {
    setCurrentRating(ratingForTouchX(touch.locationInView(this).x));
}

bool NUVLearnAssetRatingView::beginTracking(const platform::Touch& touch, const platform::Event& event) {
    // Returning false declines the touch; continueTracking repeats the test, so a control made
    // read-only during a drag stops following it.
    if (!editable_) return false;
    Control::beginTracking(touch, event);
    trackTouch(touch);
    return true;
}

bool NUVLearnAssetRatingView::continueTracking(const platform::Touch& touch, const platform::Event& event) {
    if (!editable_) return false;
    Control::continueTracking(touch, event);
    trackTouch(touch);
    return true;
}

// Takes the final position before sending ValueChanged, so that handlers read the finished rating.
// With no touch passed, the last tracked value stands.
void NUVLearnAssetRatingView::endTracking(const platform::Touch* touch, const platform::Event* event) {
    Control::endTracking(touch, event);
    if (!editable_) return;
    if (touch) trackTouch(*touch);
    sendActions(platform::ControlEvent::ValueChanged, event);
}

void NUVLearnAssetRatingView::describeInto(platform::DescribeNode& node) const {
    // A rating of 0.5 on an editable control reads "stars 2.5 of 5 editable".
    node.addWord("stars " + platform::DescribeNode::number(currentRating() * 5) + " of 5" + (editable_ ? " editable" : ""));
    node.coversSubviews = true;
    node.valueInWords = true;
}

NUVLearnAssetAverageRatingView::NUVLearnAssetAverageRatingView() : NUVLearnAssetAverageRatingView(platform::Rect{}) {}

// Differs from the base in its pictures, and stays read-only because createView sets it so.
NUVLearnAssetAverageRatingView::NUVLearnAssetAverageRatingView(platform::Rect frame)
    : NUVLearnAssetRatingView(frame, NUVStarRatingImages::starAverage(), NUVStarRatingImages::starAverageMask()) {}

void NUVLearnAssetAverageRatingView::describeInto(platform::DescribeNode& node) const {
    // Uses the unrounded fraction: 0.87 gives 4.35 of 5, where currentRating() would give 4.5.
    node.addWord("average " + platform::DescribeNode::number(drawnFraction() * 5) + " of 5");
    node.coversSubviews = true;
    node.valueInWords = true;
}

}  // namespace zova
