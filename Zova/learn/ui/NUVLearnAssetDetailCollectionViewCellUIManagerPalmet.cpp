/*
 * Draws what lies around a page's table: the picture in a blur view at the back, dark gradients
 * between it and the rows, and the completion mark in front. setOriginalImage is the entry point;
 * it builds the blur view when there is none and replaces the mark and gradients each time. Layout
 * passes then resize the table and the gradient layers, while paging and scrolling shift the
 * picture, fade the mark and decide where a drag comes to rest. The handlers that move the picture
 * do nothing without a blur view, so they may run before the first picture or after the release.
 */
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewCellUIManagerPalmet.hpp"

#include <algorithm>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/geometry/Path.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/VisualFormat.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/NUVBlurView.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewLayoutAttributes.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailTitleTableViewCell.hpp"

namespace zova {

namespace {

using platform::LayoutConstraint;
using platform::VisualFormat;

// The constraints take effect at once and are not kept, so they can't be adjusted later. Each view
// named in the format must be a key of the map.
void palmetActivate(std::string_view format, const std::map<std::string, std::shared_ptr<platform::View>>& views,
                    const std::map<std::string, double>& metrics = {}) {
    LayoutConstraint::activate(VisualFormat::constraints(format, 0, metrics, views));
}

// Sets bounds and position instead of a frame, which relies on the layer's anchor point being its
// middle. A frame at (0, 317) sized 385 by 350 gives the position (192.5, 492).
void palmetSetLayerFrame(platform::Layer& layer, platform::Rect frame) {
    layer.setBounds({{0, 0}, frame.size});
    layer.setPosition(frame.center());
}

// The index of the table among the content view's subviews (the end when it is elsewhere).
std::size_t palmetIndexOf(const platform::View& parent, const platform::View* child) {
    const auto& subviews = parent.subviews();
    for (std::size_t i = 0; i < subviews.size(); ++i)
        if (subviews[i].get() == child) return i;
    // As an insertion index this means in front of all the others, which is where the gradients go
    // when there is no table.
    return subviews.size();
}

}  // namespace

NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::NUVLearnAssetDetailCollectionViewCellUIManagerPalmet() = default;

// Runs the same release as releaseFromPage, for a manager dropped without that call.
NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::~NUVLearnAssetDetailCollectionViewCellUIManagerPalmet() {
    releasePhoneViews();
}

void NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::releaseFromPage() {
    releasePhoneViews();
}

void NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::releasePhoneViews() {
    // A release through releaseFromPage is followed by the destructor's, which must find nothing
    // left to do.
    if (released_) return;
    released_ = true;
    // The observer holds a bare this, so the observation must end no later than the manager does.
    offsetToken_.reset();
    if (blurView_) {
        blurView_->removeFromSuperview();
        blurView_.reset();
    }
    if (gradientView_) gradientView_->removeFromSuperview();
    // The mark is ours too: a reconfigured page must not pile up the old ones.
    if (completionImageView_) completionImageView_->removeFromSuperview();
    scrollView_.reset();
}

platform::Rect NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::bounds() const {
    auto page = view();
    return page ? page->bounds() : platform::Rect{};
}

// Read from the blur view, so it is null before the first picture and after the release.
std::shared_ptr<platform::Image> NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::originalImage() const {
    return blurView_ ? blurView_->image() : nullptr;
}

// Worked out from title_ on each call. The snap after a drag sees a new title at once, the bottom
// gradient only at the next updateGradientPositions.
double NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::titleHeight() const {
    return NUVLearnAssetDetailTitleTableViewCell::heightForTitle(title_);
}

void NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::addBlurSubview() {
    auto content = contentView();
    auto table = tableView();
    // Leaves blurView_ null, so the next setOriginalImage tries again.
    if (!content || !table) return;
    blurView_ = NUVBlurView::make(content->bounds(), table);
    blurView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Behind everything the page holds: the rows scroll over the picture.
    content->insertSubview(blurView_, 0);
    LayoutConstraint::activate({blurView_->centerXAnchor().constraintEqualTo(content->centerXAnchor())});
    palmetActivate("H:|[blurView]|", {{"blurView", blurView_}});
    palmetActivate("V:|[blurView]|", {{"blurView", blurView_}});
    scrollView_ = table;
    offsetToken_ = table->observeContentOffset([this](platform::Point offset) { tableOffsetChanged(offset); });
}

void NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::setOriginalImage(std::shared_ptr<platform::Image> image) {
    if (!blurView_) addBlurSubview();
    // On the first picture gradientView_ is still null; later it is the gradient view of the
    // previous picture, which setupGradients replaces below.
    if (blurView_) blurView_->setOriginalImage(std::move(image), gradientView_);
    addCompletionFlag();
    setupGradients();
}

std::shared_ptr<platform::Image> NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::completionCheckImage() {
    // A white tick on a disc of the app's tint, drawn once for every page.
    static const std::shared_ptr<platform::Image> image = [] {
        platform::Size side{CompletionMarkSize, CompletionMarkSize};
        // The scale is fixed by the first call; without an application it falls back to 2.
        double scale = platform::Application::shared() ? platform::Application::shared()->screenScale() : 2;
        platform::ImageRenderer renderer(side, scale);
        return renderer.image([&](platform::GraphicsContext& g) {
            // Centred in a 60-point square: 14 + 32 + 14 = 60. The tick's points, x from 22 to
            // 38.5, stay inside the disc.
            platform::Rect disc{{14, 14}, {32, 32}};
            g.setFillColor(NUVColorAdditions::globalTintColor());
            g.fillEllipse(disc);
            platform::Path tick;
            tick.moveTo({22, 30.5});
            tick.lineTo({27.5, 36});
            tick.lineTo({38.5, 24.5});
            g.setStrokeColor(platform::Color::white());
            g.setLineWidth(3);
            g.setLineCap(platform::LineCap::Round);
            g.setLineJoin(platform::LineJoin::Round);
            g.strokePath(tick);
        });
    }();
    return image;
}

void NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::addCompletionFlag() {
    auto content = contentView();
    if (!content) return;
    // A new picture (the real one after the placeholder) keeps the mark as the page set it.
    bool hidden = false;
    double alpha = 1;
    if (completionImageView_) {
        hidden = completionImageView_->isHidden();
        alpha = completionImageView_->alpha();
        completionImageView_->removeFromSuperview();
    }
    completionImageView_ = std::make_shared<platform::ImageView>();
    completionImageView_->setImage(completionCheckImage());
    completionImageView_->setHidden(hidden);
    completionImageView_->setAlpha(alpha);
    completionImageView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(completionImageView_);
    std::map<std::string, std::shared_ptr<platform::View>> views{{"completionImageView", completionImageView_}};
    palmetActivate("H:[completionImageView(==60)]-0-|", views);
    palmetActivate("V:[completionImageView(==60)]", views);
    double bottomInset = 0;
    if (auto app = platform::Application::shared())
        if (auto window = app->keyWindow()) bottomInset = window->safeAreaInsets().bottom;
    // Negative because the mark sits above the content's bottom edge. The window's inset is read
    // once here and stays in the constraint until the mark is rebuilt.
    LayoutConstraint::activate({completionImageView_->bottomAnchor().constraintEqualTo(
        content->bottomAnchor(), -(CompletionMarkBottomSpace + bottomInset))});
}

void NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::setupGradients() {
    auto content = contentView();
    if (!content) return;
    // The old view takes its two layers with it; left in place, each new picture would darken the
    // page further.
    if (gradientView_) gradientView_->removeFromSuperview();
    gradientView_ = std::make_shared<platform::View>(bounds());
    gradientView_->setUserInteractionEnabled(false);
    topGradient_ = std::make_shared<platform::GradientLayer>();
    bottomGradient_ = std::make_shared<platform::GradientLayer>();
    gradientView_->layer()->addSublayer(topGradient_);
    gradientView_->layer()->addSublayer(bottomGradient_);
    auto table = tableView();
    // Taking the table's own index pushes the table one place forward, so the gradients land
    // directly behind the rows and over the picture.
    content->insertSubview(gradientView_, palmetIndexOf(*content, table.get()));
    updateGradientPositions();
}

void NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::updateGradientPositions() {
    auto page = view();
    if (!page || !topGradient_ || !bottomGradient_) return;
    double width = page->bounds().size.width;
    double pageHeight = page->bounds().size.height;
    double safeTop = page->safeAreaInsets().top;

    palmetSetLayerFrame(*topGradient_, {{0, 0}, {width + 10, safeTop + 90}});
    topGradient_->locations = {0, 0.8};
    topGradient_->colors = {platform::Color::black().withAlphaComponent(0.4), platform::Color::black().withAlphaComponent(0)};

    // With a page height of 667 and a title of 60, the band is 280 + 60 + 44 = 384. The layer
    // starts at 667 - 384 - 10 + 44 = 317 and is 350 high, so it ends exactly at the page's
    // bottom. The middle colour stop falls at 246 / 384, about 0.64.
    double base = pageHeight < 568 ? 180 : 280;
    double band = base + titleHeight() + 44;
    palmetSetLayerFrame(*bottomGradient_, {{0, pageHeight - band - 10 + 44}, {width + 10, band + 10 - 44}});
    bottomGradient_->colors = {platform::Color::black().withAlphaComponent(0), platform::Color::black().withAlphaComponent(0.45),
                               platform::Color::black().withAlphaComponent(0.75)};
    bottomGradient_->locations = {0, (base - 44 + 10) / band, 1.0};
}

void NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::layoutSubviews() {
    if (auto height = tableViewHeightConstraint()) {
        auto app = platform::Application::shared();
        double screenHeight = app ? app->screenBounds().size.height : bounds().size.height;
        double top = (app && !app->isStatusBarHidden()) ? app->statusBarFrame().size.height + 44 : 44;
        // A screen 812 high with a status bar of 44 gives top = 88 and a table of 812 - 88 - 44 =
        // 680.
        height->setConstant(screenHeight - top - 44);
    }
    // The table's foot lies under the pager's toolbar by the window's bottom inset (the title row
    // ends at the toolbar's top): that much more scrolling brings the last row above it.
    if (auto table = tableView()) {
        double bottomInset = 0;
        if (auto app = platform::Application::shared())
            if (auto window = app->keyWindow()) bottomInset = window->safeAreaInsets().bottom;
        // Written only when it differs, and only the bottom edge, so the other insets survive.
        if (auto inset = table->contentInset(); inset.bottom != bottomInset) {
            inset.bottom = bottomInset;
            table->setContentInset(inset);
        }
    }
    updateGradientPositions();
}

void NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::applyLayoutAttributes(const platform::LayoutAttributes& attributes) {
    // Attributes of another class carry no image offset and leave the picture where it is.
    auto* paged = dynamic_cast<const NUVLearnAssetDetailCollectionViewLayoutAttributes*>(&attributes);
    if (!paged) return;
    double offset = paged->imageOffset();
    stationaryImageOffset_.x = offset;
    if (!blurView_) return;
    auto frame = blurView_->frame();
    // The picture moves by two thirds of the page's offset: 90 gives 60, plus the training shift.
    // Only x is written, since y belongs to scrollViewDidScroll.
    frame.origin.x = offset - offset / 3 + trainingImageOffset_.x;
    blurView_->setFrame(frame);
}

void NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::scrollViewDidScroll(platform::ScrollView& scrollView) {
    float rise = -static_cast<float>(PictureRiseRate) * static_cast<float>(scrollView.contentOffset().y);
    // The upper bound of 0 keeps the picture from sinking below its resting place when the rows
    // are pulled down; the lower bound stops its rise at PictureRiseLimit.
    rise = std::clamp(rise, -static_cast<float>(PictureRiseLimit), 0.0f);
    stationaryImageOffset_.y = rise;
    if (!blurView_) return;
    auto frame = blurView_->frame();
    frame.origin.y = stationaryImageOffset_.y + trainingImageOffset_.y;
    blurView_->setFrame(frame);
}

// Touches only the alpha, so a mark the page has hidden stays hidden at any offset. Halfway
// through CompletionFadeDistance the alpha is 0.5.
void NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::tableOffsetChanged(platform::Point offset) {
    if (!completionImageView_) return;
    // Clamped: pulled down it stays fully opaque, past the fade it stays gone.
    completionImageView_->setAlpha(std::clamp(1.0 - offset.y / CompletionFadeDistance, 0.0, 1.0));
}

void NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::scrollViewWillEndDragging(platform::ScrollView& scrollView,
                                                                                     platform::Point /*velocity*/,
                                                                                     platform::Point& targetContentOffset) {
    double frameHeight = scrollView.frame().size.height;
    double title = titleHeight();
    // The offset at which the title has risen to the top of the table, less a margin of 4. For a
    // frame of 680 and a title of 60 it is 572.
    double open = frameHeight - 44 - title - 4;
    // Past the open position the rows scroll freely, with no snapping.
    if (targetContentOffset.y >= open) return;
    // Short of it, the drag ends at one of two rests. In the same example the divide is 636 * 0.5
    // - 60 = 258, so a target of 200 returns to 0 and one of 300 goes on to 572.
    targetContentOffset.y = targetContentOffset.y < (frameHeight - 44) * 0.5 - title ? 0 : open;
}

// The blur view stays attached, ready for the next picture. The gradients and the mark leave the
// page but keep their pointers, so the next addCompletionFlag still copies the old mark's hidden
// state and alpha.
void NUVLearnAssetDetailCollectionViewCellUIManagerPalmet::prepareForReuse() {
    if (blurView_) blurView_->clearOriginalImage();
    if (gradientView_) gradientView_->removeFromSuperview();
    if (completionImageView_) completionImageView_->removeFromSuperview();
}

}  // namespace zova
