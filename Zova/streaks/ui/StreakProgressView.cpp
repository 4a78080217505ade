/*
 * Draws the ring from two shape layers and fills the flame, text and badge from a registered
 * layout, reached through weak outlets. Configuring stores the level and form, fills the contents
 * and styles them; animating then rebuilds the layers and tints the flame from that stored state.
 * Measures and colours are worked out again on every layout pass and trait change, because layer
 * paths do not follow the bounds and layer colours are resolved once. Each entry point loads the
 * contents first, and the load runs only once.
 */
#include "Zova/streaks/ui/StreakProgressView.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/animation/BasicAnimation.hpp"
#include "Platform/ui/animation/LayerAnimationSet.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/kit/ConstraintHelpers.hpp"
#include "Zova/kit/LayoutContent.hpp"
#include "Zova/kit/PaddingLabel.hpp"
#include "Zova/kit/ViewHelpers.hpp"

namespace zova {

namespace {

constexpr double streakRingPi = 3.14159265358979323846;
// The layout file's own size, and the share of the ring's width the detailed text may take.
constexpr double streakLayoutSide = 44;
constexpr double streakTextWidthShare = 0.72;

using Type = StreakProgressView::ProgressType;

// The floor matters at the small text sizes, where the scaled value can fall under the base;
// larger sizes pass through as scaled.
double streakScaled(double base, platform::TextStyle style, platform::ContentSizeCategory category) {
    return std::max(base, platform::FontMetrics(style).scaledValue(base, category));
}

// The bold rounded face at the size, scaled by the style and never below it.
platform::Font streakRoundedFont(double size, platform::TextStyle style, platform::ContentSizeCategory category) {
    const auto base = platform::Font::roundedSystemFont(size, platform::FontWeight::Bold);
    const auto scaled = platform::FontMetrics(style).scaledFont(base, category);
    return scaled.pointSize() < size ? base : scaled;
}

// A full circle from 12 o'clock clockwise, over the view's width.
platform::Path streakRingPath(const platform::Rect& bounds) {
    platform::Path ring;
    // The sweep from -90 to 270 degrees is one whole turn, so strokeEnd is directly the share of
    // the circle: 0.25 ends at 3 o'clock. The radius ignores the height, so the circle fits only a
    // square view.
    ring.addArc({bounds.width() / 2, bounds.height() / 2}, bounds.width() / 2, -streakRingPi / 2, 3 * streakRingPi / 2, true);
    return ring;
}

// Every constructor call comes through here, so the check keeps the class from being registered
// twice.
void registerStreakProgressViewClass() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains("StreakProgressView")) registry.registerClass("StreakProgressView", "View");
}

}  // namespace

double StreakProgressView::ringLineWidth(ProgressType type, platform::ContentSizeCategory category) {
    return streakScaled(type == Type::detailedCell ? 10 : 5, platform::TextStyle::Body, category);
}

double StreakProgressView::flameWidth(ProgressType type, platform::ContentSizeCategory category) {
    return streakScaled(type == Type::detailedCell ? 40 : 20, platform::TextStyle::Body, category);
}

// The two forms scale by different text styles, matching neither the ring nor the flame in the
// compact one, so their padding grows at its own rate.
double StreakProgressView::badgePadding(ProgressType type, platform::ContentSizeCategory category) {
    return type == Type::detailedCell ? streakScaled(3, platform::TextStyle::Body, category)
                                      : streakScaled(2, platform::TextStyle::Footnote, category);
}

platform::Font StreakProgressView::numberFont(ProgressType type, platform::ContentSizeCategory category) {
    return type == Type::detailedCell ? streakRoundedFont(17, platform::TextStyle::Body, category)
                                      : streakRoundedFont(12, platform::TextStyle::Caption2, category);
}

// This is the constant added to the view's trailing edge, so the sign sets the side: a 44 wide
// compact view ends its badge at 39, a 100 wide detailed one at 105.
double StreakProgressView::numberBadgeTrailing(ProgressType type) { return type == Type::detailedCell ? 5 : -5; }

// ---- Making and loading ---------------------------------------------------------------------------

std::shared_ptr<StreakProgressView> StreakProgressView::make(platform::Rect frame) {
    // Loading waits until the shared pointer exists, since loadContents calls shared_from_this,
    // which cannot work inside the constructor.
    auto view = std::make_shared<StreakProgressView>(frame);
    view->loadContents();
    return view;
}

StreakProgressView::StreakProgressView() : StreakProgressView(platform::Rect{}) {}

// The layers are made here, though not yet shown, so updateRings can write to them before the
// first animateProgress.
StreakProgressView::StreakProgressView(platform::Rect frame)
    : View(frame),
      circles_(std::make_shared<platform::Layer>()),
      circleLayer_(std::make_shared<platform::ShapeLayer>()),
      progressLayer_(std::make_shared<platform::ShapeLayer>()) {
    registerStreakProgressViewClass();
    // These names must match those given to build.outlet in registerLayout letter for letter, odd
    // spellings included, or the weak pointers stay empty and the code that uses them skips its
    // work.
    declareOutlet("imageView", imageView_);
    declareOutlet("progressLabel", progressLabel_);
    declareOutlet("numberLabelShadowView", numberLabelShadowView_);
    declareOutlet("numberLabel", numberLabel_);
    declareOutlet("imageViewWidthConstriant", imageViewWidthConstriant_);
    declareOutlet("aspectRatioConstraint", aspectRatioConstraint_);
    declareOutlet("numberBadgeTrailingConstraint", numberBadgeTrailingConstraint_);
}

// The flame and the detailed text stacked in the middle; the badge on the lower trailing edge
// with its shadow view behind it. Square unless the owner says otherwise, so the ring fits.
void StreakProgressView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto content = build.makeTopLevel<platform::View>(platform::Rect{0, 0, streakLayoutSide, streakLayoutSide});

        auto flame = build.make<platform::ImageView>(platform::systemImageNamed(FlameSymbolName));
        flame->setContentMode(platform::ContentMode::ScaleAspectFit);
        flame->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto text = build.make<platform::Label>();
        text->setTextAlignment(platform::TextAlignment::Center);
        text->setNumberOfLines(0);
        // Hidden until applyStyle finds the detailed form.
        text->setHidden(true);
        auto middle = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{flame, text});
        middle->setAxis(platform::LayoutAxis::Vertical);
        middle->setAlignment(platform::StackView::Alignment::Center);
        middle->setSpacing(2);
        middle->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(middle);

        auto shadow = build.make<platform::View>();
        shadow->setTranslatesAutoresizingMaskIntoConstraints(false);
        shadow->setUserInteractionEnabled(false);
        shadow->setHidden(true);
        // Added before the number label, so the shadow lies behind the badge.
        content->addSubview(shadow);
        auto number = build.make<PaddingLabel>();
        number->setTranslatesAutoresizingMaskIntoConstraints(false);
        number->setTextAlignment(platform::TextAlignment::Center);
        number->setBackgroundColor(platform::SystemColor::systemBackground());
        number->setTextColor(platform::SystemColor::label());
        // The ratio sets the shape: the digits are never squeezed, the badge grows instead.
        number->setContentCompressionResistancePriority(platform::LayoutPriority::Required, platform::LayoutAxis::Horizontal);
        number->setContentHuggingPriority(platform::LayoutPriority::DefaultHigh, platform::LayoutAxis::Horizontal);
        number->setContentHuggingPriority(platform::LayoutPriority::DefaultHigh, platform::LayoutAxis::Vertical);
        number->setHidden(true);
        content->addSubview(number);

        // The starting constants are those of the compact form at its base size. applyStyle and
        // updateNumberBadge overwrite them, which is why these three constraints are kept as
        // outlets.
        auto flameWidth = flame->widthAnchor().constraintEqualToConstant(20);
        auto trailing = number->trailingAnchor().constraintEqualTo(content->trailingAnchor(), -5);
        auto ratio = number->widthAnchor().constraintEqualTo(number->heightAnchor(), RoundBadgeRatio, 0);
        auto square = content->heightAnchor().constraintEqualTo(content->widthAnchor());
        // Below required, so an owner's own width and height win without a conflict.
        square->setPriority(platform::LayoutPriority::DefaultHigh);
        platform::LayoutConstraint::activate({
            flameWidth,
            flame->heightAnchor().constraintEqualTo(flame->widthAnchor()),
            middle->centerXAnchor().constraintEqualTo(content->centerXAnchor()),
            middle->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
            std::make_shared<platform::LayoutConstraint>(text, platform::LayoutAttribute::Width, platform::LayoutRelation::LessThanOrEqual,
                                                         content, platform::LayoutAttribute::Width, streakTextWidthShare, 0),
            trailing,
            number->bottomAnchor().constraintEqualTo(content->bottomAnchor()),
            ratio,
            shadow->topAnchor().constraintEqualTo(number->topAnchor()),
            shadow->leadingAnchor().constraintEqualTo(number->leadingAnchor()),
            shadow->trailingAnchor().constraintEqualTo(number->trailingAnchor()),
            shadow->bottomAnchor().constraintEqualTo(number->bottomAnchor()),
            square,
        });

        build.outlet("imageView", flame);
        build.outlet("progressLabel", text);
        build.outlet("numberLabelShadowView", shadow);
        build.outlet("numberLabel", number);
        build.outlet("imageViewWidthConstriant", flameWidth);
        build.outlet("aspectRatioConstraint", ratio);
        build.outlet("numberBadgeTrailingConstraint", trailing);
    });
}

void StreakProgressView::awakeFromNib() { loadContents(); }

// A view made in code has no layout to wake from: it loads its contents once it is used.
void StreakProgressView::didMoveToSuperview() {
    View::didMoveToSuperview();
    loadContents();
}

void StreakProgressView::loadContents() {
    // Making, waking, joining a superview, configuring and animating all come here. The flag is
    // set before the work starts, so a call made during loading returns at once.
    if (loaded_) return;
    loaded_ = true;
    if (!platform::LayoutResource::exists(LayoutName)) registerLayout();
    // The outlets are filled by this load, so the styling below has to follow it. The view must
    // already be owned by a shared pointer.
    contentView_ = loadPinnedLayoutContent(LayoutName, std::static_pointer_cast<View>(shared_from_this()));
    if (auto number = numberLabel()) {
        number->setUsesRoundedCorners(true);
        number->setClipsToBounds(true);
    }
    if (auto text = progressLabel()) {
        // The text's font is set only here. applyStyle leaves it alone and the label follows later
        // text size changes itself.
        text->setFont(streakRoundedFont(12, platform::TextStyle::Caption2, category()));
        text->setAdjustsFontForContentSizeCategory(true);
    }
}

platform::ContentSizeCategory StreakProgressView::category() const { return ViewHelpers::contentSizeCategory(*this); }

// ---- Configuring and styling ----------------------------------------------------------------------

void StreakProgressView::configure(ProgressType type, const std::string& progressText, bool showFlame, std::int64_t number,
                                   std::int64_t levelCount) {
    // Loads first, since every outlet used below is empty until then.
    loadContents();
    levelCount_ = levelCount;
    // The level and the form must be stored before applyStyle, which reads both to choose colours
    // and measures.
    currentLevel_ = StreakLevelConfigs::fromLevelCount(levelCount);
    progressType_ = type;
    applyStyle();
    if (auto text = progressLabel()) text->setText(progressText);
    auto badge = numberLabel();
    auto shadow = numberLabelShadowView();
    // Zero and negative counts hide the badge and its shadow. The label then keeps its old text,
    // which does no harm as the describing and measuring code checks isHidden first.
    const bool badgeShown = number >= 1;
    if (badge) badge->setHidden(!badgeShown);
    if (shadow) shadow->setHidden(!badgeShown);
    if (badge && badgeShown) badge->setText(std::to_string(number));
    if (auto flame = imageView()) {
        flame->setHidden(!showFlame);
        // A fresh symbol replaces the copy tinted for the earlier progress. With the tint reset
        // below, the flame has no colour of its own until animateProgress chooses one.
        flame->setImage(showFlame ? platform::systemImageNamed(FlameSymbolName) : nullptr);
    }
    flameTint_.reset();
    // Again, so the badge is measured with its new text.
    applyStyle();
}

// Brings everything that depends on the form, level, text size or appearance up to date. It
// changes neither the arc's length nor the flame's tint, so it can run at any time between two
// animations.
void StreakProgressView::applyStyle() {
    const auto size = category();
    if (auto width = imageViewWidthConstriant()) width->setConstant(flameWidth(progressType_, size));
    updateRings();
    auto text = progressLabel();
    if (text) text->setHidden(progressType_ != ProgressType::detailedCell);
    auto badge = numberLabel();
    // Set before the badge is measured below, because the font decides its size.
    if (badge) badge->setFont(numberFont(progressType_, size));
    if (text) text->setTextColor(platform::SystemColor::secondaryLabel());
    // A hidden badge is skipped here; configure unhides it and calls again, so it is measured
    // then.
    if (badge && !badge->isHidden()) {
        applyBadgePadding();
        updateNumberBadge();
    }
    // The badge's new shape is known after the next pass, which brings its shadow along.
    setNeedsLayout();
}

// PaddingLabel grows its frame on every setInsets; the same padding again would only push the
// badge out of place until the next pass.
void StreakProgressView::applyBadgePadding() {
    auto badge = numberLabel();
    if (!badge) return;
    const double padding = badgePadding(progressType_, category());
    const auto& insets = badge->insets();
    // Exact comparison works because the same form and text size always give the same computed
    // padding.
    if (insets.top == padding && insets.bottom == padding && insets.left == padding && insets.right == padding) return;
    badge->setInsets(padding, padding, padding, padding);
}

// Rebuilds the path for the current bounds and sets colour and width on both layers. It leaves
// strokeEnd and any running animation alone, so a layout pass halfway through a fill does not
// restart it.
void StreakProgressView::updateRings() {
    const double lineWidth = ringLineWidth(progressType_, category());
    const auto ring = streakRingPath(bounds());
    const auto traits = traitCollection();
    circleLayer_->path = ring;
    // The layer is given a colour fixed for the current traits, so a change of appearance has to
    // come through here again.
    circleLayer_->strokeColor = platform::SystemColor::systemGray4().resolved(traits);
    circleLayer_->lineWidth = lineWidth;
    circleLayer_->displayChanged();
    progressLayer_->path = ring;
    progressLayer_->strokeColor = StreakLevelConfigs::ringColor(currentLevel_).resolved(traits);
    progressLayer_->lineWidth = lineWidth;
    progressLayer_->displayChanged();
}

void StreakProgressView::updateNumberBadge() {
    auto badge = numberLabel();
    if (!badge) return;
    const auto text = badge->text().value_or("");
    // "7" and "42" keep the ratio at 1. "100" has three characters and takes 16:9, so a badge 18
    // high becomes 32 wide.
    const double wanted = platform::Text::utf16Length(text) <= 2 ? RoundBadgeRatio : WideBadgeRatio;
    auto shadow = numberLabelShadowView();
    if (auto ratio = aspectRatioConstraint(); ratio && ratio->multiplier() != wanted) {
        auto replaced = ConstraintHelpers::withMultiplier(*ratio, wanted);
        // The old ratio goes off before the new one comes on, as two required ratios active
        // together would contradict each other.
        ratio->setActive(false);
        replaced->setActive(true);
        // aspectRatioConstraint_ is weak, so this strong reference keeps the replacement alive. A
        // later change of shape swaps it out in the same way.
        ownedAspectRatio_ = replaced;
        aspectRatioConstraint_ = replaced;
    }
    if (shadow) {
        auto layer = shadow->layer();
        // From the badge's bounds on every pass: when the ratio has just changed they are still
        // the old shape's, and the pass that follows brings the new one.
        const auto area = badge->bounds();
        // A corner radius of half the height gives a circle for the round badge and a pill for the
        // wide one.
        layer->setShadowPath(platform::Path::roundedRect(area, area.height() / 2));
        layer->setShadowColor(platform::Color::black());
        layer->setShadowOffset({1, 1});
        layer->setShadowRadius(3);
        layer->setShadowOpacity(0.1f);
    }
    // Set outside the ratio check, because the form can change while the badge keeps its shape.
    if (auto trailing = numberBadgeTrailingConstraint()) trailing->setConstant(numberBadgeTrailing(progressType_));
}

// ---- Drawing the progress -------------------------------------------------------------------------

void StreakProgressView::drawProgress(double strokeEnd) {
    // Starts from new layers, so no earlier animation or strokeEnd carries over. The container is
    // kept and only taken out and put back.
    circles_->removeFromSuperlayer();
    circleLayer_->removeFromSuperlayer();
    progressLayer_->removeFromSuperlayer();
    circleLayer_ = std::make_shared<platform::ShapeLayer>();
    progressLayer_ = std::make_shared<platform::ShapeLayer>();
    for (const auto& shape : {circleLayer_, progressLayer_}) {
        shape->fillColor = platform::Color::clear();
        shape->lineCap = platform::ShapeLayer::LineCap::Round;
    }
    // Only the arc is shortened; the track keeps its full circle.
    progressLayer_->strokeEnd = strokeEnd;
    // Must come after the new layers are assigned, since it writes the path, colour and width into
    // whichever layers the members hold.
    updateRings();
    // The track goes in first so the arc is drawn over it.
    circles_->addSublayer(circleLayer_);
    circles_->addSublayer(progressLayer_);
    // Under every subview, so the flame and the badge draw over the rings.
    layer()->insertSublayer(circles_, 0);
}

// Needs the level from configure. It may be called repeatedly; each call drops the earlier fill
// and draws the ring anew.
void StreakProgressView::animateProgress(bool animated, double progress) {
    loadContents();
    progress_ = progress;
    progressLayer_->animations().removeAll();
    if (animated) {
        // The layer's own strokeEnd stays 0 throughout, so the ring looks empty during the delay.
        drawProgress(0);
        auto fill = platform::BasicAnimation::withKeyPath("strokeEnd");
        fill->toValue = progress;
        fill->duration = AnimationDuration;
        fill->timingFunction = platform::TimingFunction::easeOut();
        // Together with removedOnCompletion this holds the arc at its final length. Without them
        // it would fall back to the layer's own 0 once the fill ends.
        fill->fillForwards = true;
        fill->removedOnCompletion = false;
        // With a delay and a duration of 1 second each, the arc starts moving 1 second after the
        // call and stops at 2.
        fill->beginTime = platform::Animation::currentMediaTime() + AnimationDelay;
        progressLayer_->animations().add(fill, ProgressAnimationKey);
    } else {
        drawProgress(progress);
    }
    auto flame = imageView();
    // Without a flame image there is nothing to tint, and flameTint_ stays as configure left it.
    if (!flame || !flame->image()) return;
    // Only a full ring lights the flame: 0.99 gives grey, while 1 and anything above gives the
    // level's colour.
    flameTint_ = progress < 1 ? platform::SystemColor::systemGray4() : StreakLevelConfigs::flameColor(currentLevel_);
    tintFlame();
}

// A copy drawn in its own colours, so the image view does not tint it again.
void StreakProgressView::tintFlame() {
    // The stored tint stays adaptive and is resolved only for this copy, so the same tint can be
    // drawn again after an appearance change.
    auto flame = imageView();
    if (!flame || !flame->image() || !flameTint_) return;
    flame->setImage(flame->image()->withTintColor(flameTint_->resolved(traitCollection())));
}

// ---- Layout and traits ----------------------------------------------------------------------------

void StreakProgressView::layoutSubviews() {
    View::layoutSubviews();
    // The badge lies two levels down: its bounds are final only once the content is laid out.
    if (contentView_) contentView_->layoutIfNeeded();
    // Text size and bounds may both have changed since the last pass, so the flame's width and the
    // ring paths are worked out afresh.
    if (auto width = imageViewWidthConstriant()) width->setConstant(flameWidth(progressType_, category()));
    updateRings();
    if (auto badge = numberLabel(); badge && !badge->isHidden()) {
        // Padding goes first because it changes the badge's frame, from which the shadow path is
        // then taken.
        applyBadgePadding();
        updateNumberBadge();
    }
}

void StreakProgressView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    applyStyle();
    // The flame is an image with its colour drawn in, so applyStyle does not reach it. Other trait
    // changes leave its colour valid and need no new copy.
    if (previous.userInterfaceStyle != traitCollection().userInterfaceStyle) tintFlame();
}

void StreakProgressView::describeInto(platform::DescribeNode& node) const {
    View::describeInto(node);
    node.addWord("level=" + std::to_string(StreakLevelConfigs::rawValue(currentLevel_)));
    if (progressType_ == ProgressType::detailedCell) node.addWord("detailed");
    // The badge's text is reported rather than a stored number, so the word shows what is on
    // screen and is left out while the badge is hidden.
    if (auto badge = numberLabel(); badge && !badge->isHidden() && badge->text()) node.addWord("streak=" + *badge->text());
    char fraction[32];
    // Two decimals round the value for reading only: 0.996 prints as 1.00 although the flame is
    // still grey.
    std::snprintf(fraction, sizeof fraction, "progress=%.2f", progress_);
    node.addWord(fraction);
    if (auto flame = imageView(); flame && !flame->isHidden() && flame->image()) node.addWord("flame");
}

}  // namespace zova
