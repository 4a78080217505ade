/*
 * Draws completion with plain layers that are thrown away and rebuilt, never adjusted in place.
 * Progress, size, tint and trait changes all lead to initializeRadialIndicatorWithProgress, which
 * stores the value, picks ring and pie or the check, and refreshes the large-content title and
 * picture from the same shape builders. Layout then applies the quarter turn, so the builders can
 * measure angles from 3 o'clock. The size last drawn is kept so that layout rebuilds only when the
 * bounds really differ.
 */
#include "Zova/kit/NUVRadialCompletionIndicator.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Platform/foundation/Locale.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace zova {

namespace {

// The mask's image view lives with the check layer it masks.
constexpr const char* completionMaskViewKey = "zova.completion.maskView";

// Each construction comes through here, so the contains test keeps the class from being registered
// again by the second indicator.
void registerCompletionIndicatorClass() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains("NUVRadialCompletionIndicator")) registry.registerClass("NUVRadialCompletionIndicator", "View");
}

// Whole percent in the way the locale writes it: "50%", "50 %" (with a no-break space), "%50".
std::string completionPercentText(double progress) {
    // Clamping affects the text only; the stored progress keeps its raw value. Rounding is to the
    // nearest whole percent with halves going up: 0.125 gives 12.5 and reads as 13, and 1.3 reads
    // as 100.
    long percent = std::lround(std::clamp(progress, 0.0, 1.0) * 100);
    auto language = platform::Locale::current().languageCode();
    std::string number = std::to_string(percent);
    if (language == "tr") return "%" + number;
    for (const char* spaced : {"de", "fr", "es", "sv", "nb", "fi", "cs", "da", "pl", "ru"})
        if (language == spaced) return number + "\u00A0%";
    return number + "%";
}

}  // namespace

std::shared_ptr<NUVRadialCompletionIndicator> NUVRadialCompletionIndicator::radialCompletionIndicator() {
    return std::make_shared<NUVRadialCompletionIndicator>(platform::Rect{0, 0, 23, 23});
}

// Starts from an empty rectangle; the first layout with real bounds sees a size other than the one
// drawn and rebuilds the layers.
NUVRadialCompletionIndicator::NUVRadialCompletionIndicator() : NUVRadialCompletionIndicator(platform::Rect{}) {}

NUVRadialCompletionIndicator::NUVRadialCompletionIndicator(platform::Rect frame) : View(frame) {
    registerCompletionIndicatorClass();
    initializeRadialIndicatorWithProgress(0);
}

void NUVRadialCompletionIndicator::setProgress(double progress) { initializeRadialIndicatorWithProgress(progress); }

std::shared_ptr<platform::ShapeLayer> NUVRadialCompletionIndicator::ringShape(platform::Rect rect, platform::Color colour,
                                                                             bool forLargeContent) const {
    auto ring = std::make_shared<platform::ShapeLayer>();
    auto inset = rect.insetBy({1, 1, 1, 1});
    // For the 23-point square the inset leaves 21 by 21 and the radius is 23 / 2 - 1 = 10.5,
    // exactly half of that, so the rounded rectangle is a circle. In an oblong rectangle it
    // becomes a capsule.
    ring->path = platform::Path::roundedRect(inset, std::min(rect.width(), rect.height()) / 2 - 1);
    ring->fillColor = std::nullopt;
    ring->strokeColor = colour;
    auto size = traitCollection().preferredContentSizeCategory;
    // Line width follows the text size, and bold text thickens it further: Large with bold gives 2
    // + 1 = 3, AccessibilityLarge with bold 2 + 2 = 4. The large-content picture skips the bold
    // share and so stays at 1 or 2.
    double width = size > platform::ContentSizeCategory::Medium ? 2 : 1;
    if (!forLargeContent && traitCollection().legibilityWeight == platform::LegibilityWeight::Bold)
        width += size < platform::ContentSizeCategory::AccessibilityMedium ? 1 : 2;
    ring->lineWidth = width;
    return ring;
}

std::shared_ptr<platform::ShapeLayer> NUVRadialCompletionIndicator::pieShape(platform::Rect rect, double progress) const {
    auto pie = std::make_shared<platform::ShapeLayer>();
    // The centre comes from the size alone, so the rectangle must start at (0, 0) for the pie to
    // sit inside its ring.
    platform::Point centre{rect.width() / 2, rect.height() / 2};
    // The angle is measured clockwise from 3 o'clock: progress 0.25 gives 360 - 0.75 * 360 = 90
    // degrees, a quarter pie. At 0 the arc has no length and nothing is filled.
    double endDegrees = 360 - (1 - progress) * 360;
    platform::Path path;
    path.moveTo(centre);
    path.addArc(centre, rect.width() / 2 - 1, 0, endDegrees * Pi / 180, true);
    path.lineTo(centre);
    path.close();
    pie->path = path;
    pie->fillColor = tintColor().resolved(traitCollection());
    pie->strokeColor = std::nullopt;
    return pie;
}

std::shared_ptr<platform::Layer> NUVRadialCompletionIndicator::completionLayer(platform::Rect rect) const {
    auto check = std::make_shared<platform::Layer>();
    check->setBounds({0, 0, rect.width(), rect.height()});
    check->setPosition({rect.midX(), rect.midY()});
    // The layer is a plain block of label colour; the image serves as its mask, so only the shape
    // of the check shows.
    check->setBackgroundColor(platform::SystemColor::label().resolved(traitCollection()));
    auto maskView = std::make_shared<platform::ImageView>(checkMarkImage());
    maskView->setFrame({0, 0, rect.width(), rect.height()});
    check->setMask(maskView->layer());
    check->setAttachedValue(completionMaskViewKey, maskView);
    return check;
}

std::shared_ptr<platform::Image> NUVRadialCompletionIndicator::largeContentImage(double progress) const {
    bool complete = progress >= 1;
    // The check gets twice the side of the ring and pie, 72 against 36, and the same limit of 1
    // decides here as in the view itself.
    double side = complete ? CompletedLargeContentSide : LargeContentSide;
    platform::Rect square{0, 0, side, side};
    auto holder = std::make_shared<platform::Layer>();
    holder->setBounds(square);
    holder->setPosition({side / 2, side / 2});
    holder->setBackgroundColor(platform::Color::clear());
    if (!complete) {
        holder->addSublayer(ringShape(square, tintColor().resolved(traitCollection()), true));
        holder->addSublayer(pieShape(square, progress));
    } else {
        holder->addSublayer(completionLayer(square));
    }
    platform::ImageRenderer renderer({side, side}, 1);
    auto image = renderer.image([&](platform::GraphicsContext& g) { g.renderLayer(*holder); });
    // The check was drawn without any turn, since the rotation belongs to the view and not to
    // these layers, so it is already upright. A failed render is passed on as null.
    if (!image || complete) return image;
    // Turned as the view turns, so the pie starts at 12 o'clock here too.
    return image->withOrientation(platform::ImageOrientation::Left);
}

std::shared_ptr<platform::Image> NUVRadialCompletionIndicator::checkMarkImage() {
    if (auto bundled = platform::Image::named(CheckMarkImageName))
        return bundled->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
    // Our own check: a heavy stroke on a 48-point square, scaled to wherever it is shown.
    static const std::shared_ptr<platform::Image> drawn = [] {
        platform::ImageRenderer renderer({48, 48}, 2);
        auto image = renderer.image([](platform::GraphicsContext& g) {
            platform::Path check;
            check.moveTo({11, 25});
            check.lineTo({20, 34});
            check.lineTo({37, 15});
            g.setStrokeColor(platform::Color::black());
            g.setLineWidth(6);
            g.setLineCap(platform::LineCap::Round);
            g.setLineJoin(platform::LineJoin::Round);
            g.strokePath(check);
        });
        return image ? image->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate) : nullptr;
    }();
    return drawn;
}

void NUVRadialCompletionIndicator::initializeRadialIndicatorWithProgress(double progress) {
    progressValue_ = progress;
    // The old layers have to leave the tree before the pointers are reset, or they would stay
    // visible under the new ones with nothing left here to remove them.
    for (const std::shared_ptr<platform::Layer>& old :
         {std::static_pointer_cast<platform::Layer>(ring_), std::static_pointer_cast<platform::Layer>(pie_), check_})
        if (old) old->removeFromSuperlayer();
    ring_.reset();
    pie_.reset();
    check_.reset();

    auto area = bounds();
    // Recorded before the layout requested below, which compares against it; with a stale size
    // every pass would rebuild and ask for another.
    drawnSize_ = area.size;
    auto ring = ringShape(area, tintColor().resolved(traitCollection()), false);
    auto pie = pieShape(area, progress);
    if (progress < 1) {
        ring_ = ring;
        pie_ = pie;
        layer()->addSublayer(ring_);
        layer()->addSublayer(pie_);
    } else {
        check_ = completionLayer(area);
        layer()->addSublayer(check_);
    }
    setLargeContentTitle(completionPercentText(progress));
    setLargeContentImage(largeContentImage(progress));
    setShowsLargeContentViewer(true);
    // A new check still lacks its counter-rotation, which only layoutSubviews sets; without this
    // request it could appear lying on its side.
    setNeedsLayout();
}

void NUVRadialCompletionIndicator::layoutSubviews() {
    // The rebuild comes first because it may replace check_, and the transform below must land on
    // the new layer. Both transforms are set outright, not added to the current ones, so repeated
    // passes do not turn the drawing further.
    if (bounds().size != drawnSize_) initializeRadialIndicatorWithProgress(progressValue_);
    // The view turns back a quarter so the pie starts at 12 o'clock; the check turns forward again.
    setTransform(platform::AffineTransform::makeRotation(-Pi / 2));
    if (check_) check_->setTransform(platform::Transform3D::makeRotationZ(Pi / 2));
    View::layoutSubviews();
}

void NUVRadialCompletionIndicator::tintColorDidChange() {
    View::tintColorDidChange();
    // The layers hold colours already resolved from the tint, so they cannot follow a change by
    // themselves; the stored progress is drawn again.
    initializeRadialIndicatorWithProgress(progressValue_);
}

void NUVRadialCompletionIndicator::traitCollectionDidChange(const platform::TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    // Text size and bold text set the ring's width, and appearance changes the resolved colours,
    // so a trait change needs a full redraw too.
    initializeRadialIndicatorWithProgress(progressValue_);
}

void NUVRadialCompletionIndicator::describeInto(platform::DescribeNode& node) const {
    View::describeInto(node);
    // The layer present decides, not the number, so the word agrees with what is drawn.
    if (check_) {
        node.addWord("completed");
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "completion=%.2f", progressValue_);
    node.addWord(text);
}

}  // namespace zova
