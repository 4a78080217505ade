/*
 * Shows a thumbnail with two badges and a dimming overlay, each driven by a setter that stores its
 * state and updates the matching subview. registerLayout supplies the image views, and setUp loads
 * them through the outlets, styles them and hides the badges and the overlay. The setters for the
 * image and badges reach their views only once setUp has loaded the layout. The stored state is
 * also what describeInto reports, so it does not depend on the subviews.
 */
#include "Zova/kit/ResourceImageView.hpp"

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/ViewHelpers.hpp"

namespace zova {

using platform::ImageView;
using platform::Rect;
using platform::View;
namespace Mask = platform::AutoresizingMask;

// The view must be owned by a shared_ptr before setUp runs, because setUp calls shared_from_this.
std::shared_ptr<ResourceImageView> ResourceImageView::make(Rect frame) {
    auto view = std::make_shared<ResourceImageView>(frame);
    view->setUp();
    return view;
}

ResourceImageView::ResourceImageView() : ResourceImageView(Rect{}) {}

// The overlay is created here rather than in the layout, so viewedOverlayView_ is never null and
// setDarkOverlayIsVisible can use it unchecked. The outlet names must match those registerLayout
// passes to build.outlet.
ResourceImageView::ResourceImageView(Rect frame) : View(frame), viewedOverlayView_(std::make_shared<View>()) {
    declareOutlet("resourceImageView", resourceImageView_);
    declareOutlet("completionImageView", completionImageView_);
    declareOutlet("bookmarkedImageView", bookmarkedImageView_);
}

ResourceImageView::~ResourceImageView() = default;

void ResourceImageView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // A design-size square; the autoresizing masks below adapt it to the real size. The tick's
        // origin is 120 - 22 - 6 = 92 on both axes, which leaves 6 points to the right and bottom
        // edges.
        constexpr double side = 120, badge = 22, inset = 6;
        auto content = build.makeTopLevel<View>();
        content->setFrame({0, 0, side, side});
        auto thumbnail = build.make<ImageView>();
        thumbnail->setFrame({0, 0, side, side});
        thumbnail->setContentMode(platform::ContentMode::ScaleAspectFill);
        thumbnail->setAutoresizingMask(Mask::FlexibleWidth | Mask::FlexibleHeight);
        content->addSubview(thumbnail);

        platform::SymbolConfiguration symbols;
        symbols.pointSize = 13;
        auto tick = build.make<ImageView>(platform::systemImageNamed("checkmark", symbols));
        tick->setFrame({side - badge - inset, side - badge - inset, badge, badge});
        tick->setContentMode(platform::ContentMode::Center);
        tick->setBackgroundColor(platform::SystemColor::systemGreen());
        tick->setTintColor(platform::Color::white());
        // Half the badge's side, 11, turns the green square into a circle.
        tick->layer()->setCornerRadius(badge / 2);
        // The flexible left and top margins absorb growth, so the tick keeps its size and its
        // distance from the bottom right corner. The bookmark does the same at the top right.
        tick->setAutoresizingMask(Mask::FlexibleLeftMargin | Mask::FlexibleTopMargin);
        content->addSubview(tick);

        symbols.pointSize = 16;
        auto bookmark = build.make<ImageView>(platform::systemImageNamed("bookmark.fill", symbols));
        bookmark->setFrame({side - badge - inset, inset, badge, badge});
        bookmark->setContentMode(platform::ContentMode::Center);
        bookmark->setTintColor(platform::Color::named("GlobalTint"));
        bookmark->setAutoresizingMask(Mask::FlexibleLeftMargin | Mask::FlexibleBottomMargin);
        content->addSubview(bookmark);

        build.outlet("resourceImageView", thumbnail);
        build.outlet("completionImageView", tick);
        build.outlet("bookmarkedImageView", bookmark);
    });
}

void ResourceImageView::awakeFromNib() { setUp(); }

void ResourceImageView::setUp() {
    // make and awakeFromNib can both come here; a second pass would load the layout again and hide
    // badges already shown.
    if (setUp_) return;
    setUp_ = true;
    auto self = std::static_pointer_cast<ResourceImageView>(shared_from_this());
    auto objects = platform::LayoutResource::load(LayoutName, self);
    for (const auto& object : objects) {
        // The first top-level object that is a view becomes the content; if there is none,
        // contentView_ stays null and the checks below skip it.
        if (auto view = std::dynamic_pointer_cast<View>(object)) {
            contentView_ = view;
            break;
        }
    }
    if (contentView_) ViewHelpers::addSubviewPinned(contentView_, self);
    setBackgroundColor(platform::Color::clear());
    if (contentView_) contentView_->setBackgroundColor(platform::Color::clear());

    auto thumbnail = resourceImageView();
    if (thumbnail) {
        thumbnail->layer()->setCornerRadius(ThumbnailCornerRadius);
        // Needed with the aspect-fill mode: the image may overflow the frame, and clipping also
        // cuts it to the rounded corners.
        thumbnail->setClipsToBounds(true);
    }
    if (auto tick = completionImageView()) tick->setHidden(true);
    if (auto bookmark = bookmarkedImageView()) bookmark->setHidden(true);
    // Rasterized layers are cached as bitmaps, so they need the screen's scale to stay sharp on a
    // dense display. Without an application object the scale is 1.
    double scale = platform::Application::shared() ? platform::Application::shared()->screenScale() : 1;
    for (const auto& view : {thumbnail, completionImageView(), bookmarkedImageView()}) {
        if (!view) continue;
        view->layer()->setMinificationFilter("trilinear");
        view->layer()->setShouldRasterize(true);
        view->layer()->setRasterizationScale(scale);
    }

    viewedOverlayView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    viewedOverlayView_->setBackgroundColor(platform::Color::black().withAlphaComponent(OverlayAlpha));
    if (thumbnail) {
        // As a child of the thumbnail, the overlay is clipped to its rounded corners and dims only
        // the picture; the badges are later siblings of the thumbnail and stay bright above it. It
        // must be added before pinning, which needs a superview.
        thumbnail->addSubview(viewedOverlayView_);
        ViewHelpers::pinToSuperview(viewedOverlayView_);
    }
    viewedOverlayView_->setHidden(true);
    applyBorderColor();
}

void ResourceImageView::setImage(std::shared_ptr<platform::Image> image) {
    image_ = std::move(image);
    if (auto thumbnail = resourceImageView()) thumbnail->setImage(image_);
}

void ResourceImageView::setCompleted(bool completed) {
    completed_ = completed;
    if (auto tick = completionImageView()) tick->setHidden(!completed);
}

void ResourceImageView::setIsSaved(bool saved) {
    isSaved_ = saved;
    if (auto bookmark = bookmarkedImageView()) bookmark->setHidden(!saved);
}

void ResourceImageView::setDarkOverlayIsVisible(bool visible) {
    darkOverlayIsVisible_ = visible;
    // Hidden rather than removed, so the constraints made in setUp stay in place.
    viewedOverlayView_->setHidden(!visible);
}

void ResourceImageView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    // The layer holds a colour already resolved for one appearance, so it has to be resolved again
    // when the traits change, for example on a switch to dark mode.
    applyBorderColor();
}

void ResourceImageView::describeInto(platform::DescribeNode& node) const {
    if (image_) node.addWord("image");
    if (completed_) node.addWord("completed");
    if (isSaved_) node.addWord("saved");
    // The overlay is reported as "viewed", the state it stands for.
    if (darkOverlayIsVisible_) node.addWord("viewed");
}

void ResourceImageView::applyBorderColor() {
    auto thumbnail = resourceImageView();
    if (!thumbnail) return;
    auto color = platform::Color::named("imageBorder");
    // If the named colour is not found, the layer's border colour is cleared instead of keeping an
    // old one.
    thumbnail->layer()->setBorderColor(color ? std::optional(color->resolved(traitCollection())) : std::nullopt);
}

}  // namespace zova
