/*
 * Draws a collection's picture with an optional shadow band behind it, two corner markers and a
 * progress bar. The markers and the bar are subviews of the front image view, so they appear and
 * leave with the picture, and the front view must exist before they are placed. Clearing the
 * picture sets the layers aside, and the next picture takes them back instead of building new
 * ones. A new image type or shadow setting rebuilds the layers, while a trait change adjusts sizes
 * and radii in place.
 */
#include "Zova/discover/ui/CollectionImageView.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/ProgressView.hpp"
#include "Platform/ui/controls/VisualEffectView.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Both sides must reach this many points before accessibility text sizes enlarge the markers and
// the bar.
constexpr double CollectionImageMinimumScaledSide = 130;

double collectionImageScreenScale() {
    auto app = platform::Application::shared();
    return app ? app->screenScale() : 2;
}

// Rasterizing keeps the view as a flat bitmap. The bitmap is made at the screen's scale, since a
// lower one would look blurred; the trilinear filter applies when it is drawn smaller.
void collectionImageRasterize(platform::View& view) {
    view.layer()->setMinificationFilter("trilinear");
    view.layer()->setShouldRasterize(true);
    view.layer()->setRasterizationScale(collectionImageScreenScale());
}

std::optional<platform::Color> collectionImageColor(const char* name) {
    auto color = platform::Color::named(name);
    if (!color) return std::nullopt;
    return color;
}

// Returns the constraint it activated, so a caller can create, activate and store it in one
// expression.
std::shared_ptr<platform::LayoutConstraint> collectionImageActive(std::shared_ptr<platform::LayoutConstraint> constraint) {
    constraint->setActive(true);
    return constraint;
}

}  // namespace

CollectionImageView::CollectionImageView() : CollectionImageView(platform::Rect{}) {}

// The two marker views are made once here and moved from one front view to the next on a rebuild.
CollectionImageView::CollectionImageView(platform::Rect frame)
    : View(frame),
      savedImageView_(std::make_shared<platform::ImageView>(savedMarkerImage())),
      completedImageView_(std::make_shared<platform::ImageView>(completedMarkerImage())) {
    commonInit();
}

CollectionImageView::~CollectionImageView() = default;

void CollectionImageView::commonInit() {
    layer()->setCornerRadius(collectionImageGeometry(collectionImageType_).cornerRadius);
    setClipsToBounds(true);
    setBackgroundColor(collectionImageColor("ImagePlaceholderBg"));
    savedImageView_->setHidden(true);
    completedImageView_->setHidden(true);
    // Held by the view and given a weak way back, so it ends with the view and never keeps it.
    auto* self = this;
    foregroundObservation_ = platform::NotificationCenter::defaultCenter().observe(
        platform::Application::WillEnterForegroundNotification, nullptr, nullptr,
        [self](const platform::Notification&) { self->configureProgressBar(); });
    updateSizesForTraits();
}

// Radii, insets and marker sizes are fixed when the layers are built, so a new type rebuilds them.
// The image goes first because the bar attaches to the new front view.
void CollectionImageView::setCollectionImageType(CollectionImageType type) {
    collectionImageType_ = type;
    setupImageView();
    setupProgressBar();
}

void CollectionImageView::setShouldShowImageShadow(bool show) {
    shouldShowImageShadow_ = show;
    setupImageView();
}

// Handles three cases: no picture puts the layers away, existing or set-aside layers get the new
// picture, and otherwise they are built. takeLayersBack is tried only when there is no front view
// and returns true only after restoring one, so the pointer used in that branch is not null.
void CollectionImageView::setImage(std::shared_ptr<platform::Image> image) {
    image_ = std::move(image);
    if (!image_) {
        putLayersAside();
    } else if (frontImageView_ || takeLayersBack()) {
        // The same layers show the new picture.
        frontImageView_->setImage(image_);
        if (backImageView_) backImageView_->setImage(image_);
        setBackgroundColor(platform::Color::clear());
    } else {
        setupImageView();
    }
    // Runs last because the bar needs the front view settled above; without a picture it has
    // nothing to attach to.
    setupProgressBar();
}

// The markers and the bar stay attached to the front view and so leave the tree with it.
void CollectionImageView::putLayersAside() {
    // Also covers a second null image in a row: the pair already set aside is not overwritten with
    // nulls.
    if (!frontImageView_) return;
    // The ties stay active: out of the tree they place nothing, and the next image needs them.
    frontImageView_->removeFromSuperview();
    if (backImageView_) backImageView_->removeFromSuperview();
    asideFrontImageView_ = std::move(frontImageView_);
    asideBackImageView_ = std::move(backImageView_);
    frontImageView_.reset();
    backImageView_.reset();
    maskedSize_ = {};
}

bool CollectionImageView::takeLayersBack() {
    if (!asideFrontImageView_) return false;
    backImageView_ = std::move(asideBackImageView_);
    frontImageView_ = std::move(asideFrontImageView_);
    asideBackImageView_.reset();
    asideFrontImageView_.reset();
    // The back view is added first so that the front one is drawn over it.
    if (backImageView_) addSubview(backImageView_);
    addSubview(frontImageView_);
    // The view may have been resized while the layers were away, so the band is cut again for the
    // current bounds.
    if (backImageView_) applyShadowMask();
    savedImageView_->setHidden(!saved_);
    completedImageView_->setHidden(!completed_);
    return true;
}

// While layers are set aside, layerTies_ still holds their active constraints, which are switched
// off before the layers are released. With none aside it returns early, and setupImageView clears
// the list itself.
void CollectionImageView::dropSetAsideLayers() {
    if (!asideFrontImageView_) return;
    platform::LayoutConstraint::deactivate(layerTies_);
    layerTies_.clear();
    asideFrontImageView_.reset();
    asideBackImageView_.reset();
}

void CollectionImageView::setShouldShowProgress(bool show) {
    shouldShowProgress_ = show;
    setupProgressBar();
}

void CollectionImageView::setProgress(float progress) {
    // NaN is caught first because less-than comparisons with it are false, so clamp could not
    // bring it into range. For example 1.4 becomes 1, and both -0.2 and NaN become 0.
    progress_ = std::isnan(progress) ? 0.0f : std::clamp(progress, 0.0f, 1.0f);
    setupProgressBar();
}

// The flag is kept beside the view's hidden state, because setupImageView applies it again after
// placing the marker.
void CollectionImageView::setSaved(bool saved) {
    saved_ = saved;
    savedImageView_->setHidden(!saved);
}

void CollectionImageView::setCompleted(bool completed) {
    completed_ = completed;
    completedImageView_->setHidden(!completed);
}

// Discards shown and set-aside layers alike, then builds the back view if there is a shadow, the
// front view, the mask and the markers, in that order. Without an image it stops after the
// clearing, so no layers remain.
void CollectionImageView::setupImageView() {
    if (frontImageView_) frontImageView_->removeFromSuperview();
    if (backImageView_) backImageView_->removeFromSuperview();
    frontImageView_.reset();
    backImageView_.reset();
    dropSetAsideLayers();
    layerTies_.clear();
    maskedSize_ = {};
    if (!image_) return;
    setBackgroundColor(platform::Color::clear());
    const auto geometry = collectionImageGeometry(collectionImageType_);
    // With a shadow, both image views are smaller than this view by the outline offset in width
    // and height. The back one is pinned top left and the front one bottom right, so the back one
    // shows along the top and left edges.
    const double offset = shouldShowImageShadow_ ? kOutlineOffset : 0;

    if (shouldShowImageShadow_) {
        auto back = std::make_shared<platform::ImageView>(image_);
        back->layer()->setCornerRadius(geometry.cornerRadius);
        back->setClipsToBounds(true);
        back->setAccessibilityIgnoresInvertColors(true);
        back->setTranslatesAutoresizingMaskIntoConstraints(false);
        addSubview(back);
        layerTies_ = {back->leftAnchor().constraintEqualTo(leftAnchor()), back->topAnchor().constraintEqualTo(topAnchor()),
                      back->widthAnchor().constraintEqualTo(widthAnchor(), 1, -kOutlineOffset),
                      back->heightAnchor().constraintEqualTo(heightAnchor(), 1, -kOutlineOffset)};
        platform::LayoutConstraint::activate(layerTies_);
        // The blur is a subview of the back image view, so it lies over that view's picture and
        // softens it.
        auto blur = std::make_shared<platform::VisualEffectView>(platform::BlurStyle::Light);
        blur->setTranslatesAutoresizingMaskIntoConstraints(false);
        back->insertSubview(blur, 0);
        platform::LayoutConstraint::activate({blur->topAnchor().constraintEqualTo(back->topAnchor()),
                                               blur->leadingAnchor().constraintEqualTo(back->leadingAnchor()),
                                               blur->heightAnchor().constraintEqualTo(back->heightAnchor()),
                                               blur->widthAnchor().constraintEqualTo(back->widthAnchor())});
        backImageView_ = back;
    }

    auto front = std::make_shared<platform::ImageView>(image_);
    collectionImageRasterize(*front);
    front->layer()->setCornerRadius(geometry.cornerRadius);
    front->setClipsToBounds(true);
    // Half a point is one pixel on a screen of scale 2.
    front->layer()->setBorderWidth(0.5);
    front->layer()->setBorderColor(collectionImageColor("imageBorder"));
    front->setContentMode(platform::ContentMode::ScaleAspectFill);
    // Keeps the picture in its own colours when the user inverts the screen's colours.
    front->setAccessibilityIgnoresInvertColors(true);
    front->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(front);
    std::vector<std::shared_ptr<platform::LayoutConstraint>> frontTies{
        front->rightAnchor().constraintEqualTo(rightAnchor()), front->bottomAnchor().constraintEqualTo(bottomAnchor()),
        front->widthAnchor().constraintEqualTo(widthAnchor(), 1, -offset),
        front->heightAnchor().constraintEqualTo(heightAnchor(), 1, -offset)};
    platform::LayoutConstraint::activate(frontTies);
    layerTies_.insert(layerTies_.end(), frontTies.begin(), frontTies.end());
    // Stored before the markers are placed, since placeMarker attaches them to this member.
    frontImageView_ = front;

    if (shouldShowImageShadow_) applyShadowMask();

    placeMarker(savedImageView_, false, savedImageViewSizeConstraint_);
    savedImageView_->setHidden(!saved_);
    placeMarker(completedImageView_, true, completedImageViewSizeConstraint_);
    completedImageView_->setHidden(!completed_);
}

// Puts a marker in the bottom right or top right corner of the front view. A Common marker has a
// side of 17 and sits 6 in from both edges; at a factor of 1.5 the side becomes 25.5 and the inset
// stays 6.
void CollectionImageView::placeMarker(const std::shared_ptr<platform::ImageView>& marker, bool bottom,
                                      std::shared_ptr<platform::LayoutConstraint>& sizeConstraint) {
    const auto geometry = collectionImageGeometry(collectionImageType_);
    marker->removeFromSuperview();
    marker->setTranslatesAutoresizingMaskIntoConstraints(false);
    marker->setContentMode(platform::ContentMode::ScaleAspectFill);
    collectionImageRasterize(*marker);
    frontImageView_->addSubview(marker);
    const double side = geometry.markerSide * accessibilityScaleFactor();
    // Moving the marker to the new front view dropped its constraints: the size is made anew and kept.
    sizeConstraint = collectionImageActive(marker->heightAnchor().constraintEqualToConstant(side));
    // The width is tied to the height, so changing the one stored constraint resizes the marker
    // both ways.
    platform::LayoutConstraint::activate(
        {marker->widthAnchor().constraintEqualTo(marker->heightAnchor()),
         frontImageView_->rightAnchor().constraintEqualTo(marker->rightAnchor(), geometry.markerInset),
         bottom ? frontImageView_->bottomAnchor().constraintEqualTo(marker->bottomAnchor(), geometry.markerInset)
                : marker->topAnchor().constraintEqualTo(frontImageView_->topAnchor(), geometry.markerInset)});
}

// Cuts the back view down to a band. The two rounded rectangles have the same size, the second
// shifted right and down by the band width. Under the even-odd rule their overlap counts as
// outside, which leaves a strip along the top and left; the part of the second that sticks out
// lies beyond the back view's bounds.
void CollectionImageView::applyShadowMask() {
    if (!backImageView_) return;
    const auto geometry = collectionImageGeometry(collectionImageType_);
    const platform::Size size = bounds().size;
    const double w = size.width - kOutlineOffset;
    const double h = size.height - kOutlineOffset;
    auto mask = std::make_shared<platform::ShapeLayer>();
    platform::Path band = platform::Path::roundedRect({0, 0, w, h}, geometry.cornerRadius);
    band.append(platform::Path::roundedRect({ShadowBandWidth, ShadowBandWidth, w, h}, geometry.cornerRadius));
    mask->path = band;
    mask->fillRule = platform::ShapeLayer::FillRule::EvenOdd;
    mask->fillColor = platform::Color::black();
    backImageView_->layer()->setMask(mask);
    // Remembered so that layoutSubviews cuts a new mask only after the size has changed.
    maskedSize_ = size;
}

void CollectionImageView::layoutSubviews() {
    View::layoutSubviews();
    // An image set before the first layout had no bounds to cut the band from.
    if (backImageView_ && bounds().size != maskedSize_) applyShadowMask();
}

// Builds a new bar on each call that has a front view and progress switched on, so a change of
// progress, type or image takes the same path. The parts are a bordered capsule, a blur filling
// it, and the bar inset within it. Switching progress off releases the views and the height
// constraint.
void CollectionImageView::setupProgressBar() {
    if (!shouldShowProgress_) {
        if (progressBackgroundView_) progressBackgroundView_->removeFromSuperview();
        progressBackgroundView_.reset();
        progressView_.reset();
        progressBarHeightConstraint_.reset();
        return;
    }
    if (!frontImageView_) return;
    const auto geometry = collectionImageGeometry(collectionImageType_);
    // For CollectionDetailRegular with bold text and a factor of 1.25 this is (8 + 2) * 1.25 =
    // 12.5, which gives the capsule a radius of 6.25.
    const double h = progressBarBaseHeight() * accessibilityScaleFactor();
    const double w = bounds().size.width - kOutlineOffset;

    auto bar = std::make_shared<platform::ProgressView>();
    // Before the first layout the width is zero and w negative, hence the lower limit. This frame
    // is just a start; the constraints below place the bar.
    bar->setFrame({0, 0, std::max(0.0, w), h});
    bar->setTranslatesAutoresizingMaskIntoConstraints(false);
    bar->setProgress(progress_);
    bar->setTrackTintColor(platform::Color::white());
    bar->setProgressTintColor(platform::Color::black());
    // The bar is lower than the capsule by the inset at top and bottom, and half of that height
    // makes its ends round.
    bar->layer()->setCornerRadius((h - 2 * kProgressViewInset) / 2);
    bar->setClipsToBounds(true);
    bar->setIsAccessibilityElement(false);

    auto background = std::make_shared<platform::View>();
    background->setBackgroundColor(platform::Color::clear());
    background->layer()->setBorderWidth(1);
    background->layer()->setBorderColor(collectionImageColor("LightBlueGrey"));
    background->layer()->setCornerRadius(h / 2);
    background->setClipsToBounds(true);
    background->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto blur = std::make_shared<platform::VisualEffectView>(platform::BlurStyle::Prominent);
    blur->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The blur goes in before the bar, so the bar is drawn over it.
    background->addSubview(blur);
    background->addSubview(bar);

    if (progressBackgroundView_) progressBackgroundView_->removeFromSuperview();
    progressBackgroundView_ = background;
    progressView_ = bar;
    frontImageView_->addSubview(background);
    progressBarHeightConstraint_ = collectionImageActive(background->heightAnchor().constraintEqualToConstant(h));
    platform::LayoutConstraint::activate(
        {background->leftAnchor().constraintEqualTo(frontImageView_->leftAnchor(), geometry.markerInset),
         frontImageView_->rightAnchor().constraintEqualTo(background->rightAnchor(), geometry.markerInset),
         frontImageView_->bottomAnchor().constraintEqualTo(background->bottomAnchor(), geometry.markerInset),
         bar->topAnchor().constraintEqualTo(background->topAnchor(), kProgressViewInset),
         bar->leadingAnchor().constraintEqualTo(background->leadingAnchor(), kProgressViewInset),
         background->trailingAnchor().constraintEqualTo(bar->trailingAnchor(), kProgressViewInset),
         background->bottomAnchor().constraintEqualTo(bar->bottomAnchor(), kProgressViewInset),
         blur->topAnchor().constraintEqualTo(background->topAnchor()),
         blur->leadingAnchor().constraintEqualTo(background->leadingAnchor()),
         blur->trailingAnchor().constraintEqualTo(background->trailingAnchor()),
         blur->bottomAnchor().constraintEqualTo(background->bottomAnchor())});
}

// Rounds to a whole percent with halves going up: 0.125 is 12.5 and reads as 13. The number is
// then filled into the localized text.
std::string CollectionImageView::progressAccessibilityLabel() const {
    const long long percent = std::llround(static_cast<double>(progress_) * 100);
    const std::string format = NUVLocalization::sharedLocalizer().localizedValueForKey(ProgressLabelKey);
    return platform::TextTemplate::fill(format, {std::to_string(percent)});
}

// Enlarges at accessibility text sizes when both sides are large enough. A view of 200 by 120
// stays at 1, while one of 200 by 150 gets 1.5 in a compact width and 1.25 otherwise. A view
// without bounds yet also gets 1.
double CollectionImageView::accessibilityScaleFactor() const {
    const auto& traits = traitCollection();
    if (!platform::isAccessibilityCategory(traits.preferredContentSizeCategory)) return 1.0;
    const platform::Size size = bounds().size;
    if (size.width < CollectionImageMinimumScaledSide || size.height < CollectionImageMinimumScaledSide) return 1.0;
    return traits.horizontalSizeClass == platform::SizeClass::Compact ? 1.5 : 1.25;
}

// These heights repeat barBaseHeight in the geometry table, which is not read here, so the two
// must be changed together.
double CollectionImageView::progressBarBaseHeight() const {
    const double base = collectionImageType_ == CollectionImageType::CollectionDetailRegular ? 8 : 6;
    return base + (traitCollection().legibilityWeight == platform::LegibilityWeight::Bold ? 2 : 0);
}

// Resizes what exists without rebuilding it. The checks are needed because the marker constraints
// appear with the first image and the bar parts may be absent. The radii are set together with the
// height, or the ends would stop being half circles.
void CollectionImageView::updateSizesForTraits() {
    const double factor = accessibilityScaleFactor();
    const double side = collectionImageGeometry(collectionImageType_).markerSide * factor;
    if (savedImageViewSizeConstraint_ && completedImageViewSizeConstraint_) {
        savedImageViewSizeConstraint_->setConstant(side);
        completedImageViewSizeConstraint_->setConstant(side);
    }
    const double h = progressBarBaseHeight() * factor;
    if (progressBarHeightConstraint_) progressBarHeightConstraint_->setConstant(h);
    if (progressView_) progressView_->layer()->setCornerRadius((h - 2 * kProgressViewInset) / 2);
    if (progressBackgroundView_) progressBackgroundView_->layer()->setCornerRadius(h / 2);
}

void CollectionImageView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    updateSizesForTraits();
}

void CollectionImageView::describeInto(platform::DescribeNode& node) const {
    if (image_) node.addWord("image");
    if (saved_) node.addWord("saved");
    if (completed_) node.addWord("completed");
    // Reported when a bar has really been built, not merely asked for.
    if (shouldShowProgress_ && progressView_) node.addWord("progress=" + std::to_string(std::llround(progress_ * 100)) + "%");
}

// A bundled picture wins. Otherwise the marker is drawn once and shared by all views, so it keeps
// the tint colour of that first drawing.
std::shared_ptr<platform::Image> CollectionImageView::savedMarkerImage() {
    if (auto bundled = platform::Image::named(SavedImageName)) return bundled;
    // A filled bookmark in the tint colour on a white disc, legible on any picture.
    static const auto drawn = [] {
        // 34 points at scale 3 make 102 pixels a side, twice the 17-point marker and close to the
        // 35-point one, so it stays sharp at both.
        platform::ImageRenderer renderer({34, 34}, 3);
        auto image = renderer.image([](platform::GraphicsContext& g) {
            g.setFillColor(platform::Color::white());
            g.fillEllipse({0, 0, 34, 34});
            platform::Path mark;
            mark.moveTo({11, 8});
            mark.lineTo({23, 8});
            mark.lineTo({23, 26});
            // This point lies 5 above the two lower corners and cuts the bookmark's notch.
            mark.lineTo({17, 21});
            mark.lineTo({11, 26});
            mark.close();
            g.setFillColor(NUVColorAdditions::globalTintColor());
            g.fillPath(mark);
        });
        return image ? image->withName(SavedImageName) : nullptr;
    }();
    return drawn;
}

// Looks for a bundled picture first and falls back to one shared drawing, as the saved marker
// does.
std::shared_ptr<platform::Image> CollectionImageView::completedMarkerImage() {
    if (auto bundled = platform::Image::named(CompletedImageName)) return bundled;
    // A white tick on a green disc.
    static const auto drawn = [] {
        platform::ImageRenderer renderer({34, 34}, 3);
        auto image = renderer.image([](platform::GraphicsContext& g) {
            g.setFillColor(platform::Color{0.18, 0.63, 0.31, 1});
            g.fillEllipse({0, 0, 34, 34});
            platform::Path tick;
            tick.moveTo({9.5, 17.5});
            tick.lineTo({15, 23});
            tick.lineTo({25, 11.5});
            g.setStrokeColor(platform::Color::white());
            g.setLineWidth(3.4);
            g.setLineCap(platform::LineCap::Round);
            g.setLineJoin(platform::LineJoin::Round);
            // The tick is an open path, so it is stroked rather than filled; the round caps reach
            // 1.7, half the line width, past its ends.
            g.strokePath(tick);
        });
        return image ? image->withName(CompletedImageName) : nullptr;
    }();
    return drawn;
}

}  // namespace zova
