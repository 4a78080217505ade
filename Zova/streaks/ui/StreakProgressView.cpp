#include "Zova/streaks/ui/StreakProgressView.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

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
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/PaddingLabel.hpp"
#include "Zova/kit/ViewHelpers.hpp"

namespace zova {

namespace {

constexpr double streakRingPi = 3.14159265358979323846;

// Scaled for the style at the view's text size, never below the base value.
double streakScaled(const platform::View& view, double base, platform::TextStyle style) {
    return std::max(base, platform::FontMetrics(style).scaledValue(base, ViewHelpers::contentSizeCategory(view)));
}

double streakRingLineWidth(const platform::View& view, StreakProgressView::ProgressType type) {
    return streakScaled(view, type == StreakProgressView::ProgressType::detailedCell ? 10 : 5, platform::TextStyle::Body);
}

double streakFlameWidth(const platform::View& view, StreakProgressView::ProgressType type) {
    return streakScaled(view, type == StreakProgressView::ProgressType::detailedCell ? 40 : 20, platform::TextStyle::Body);
}

// A full circle from 12 o'clock clockwise, over the view's width.
platform::Path streakRingPath(const platform::Rect& bounds) {
    platform::Path ring;
    ring.addArc({bounds.width() / 2, bounds.height() / 2}, bounds.width() / 2, -streakRingPi / 2, 3 * streakRingPi / 2, true);
    return ring;
}

void registerStreakProgressViewClass() {
    auto& registry = platform::ClassRegistry::shared();
    if (!registry.contains("StreakProgressView")) registry.registerClass("StreakProgressView", "View");
}

}  // namespace

StreakProgressView::StreakProgressView() : StreakProgressView(platform::Rect{}) {}

StreakProgressView::StreakProgressView(platform::Rect frame) : View(frame) {
    registerStreakProgressViewClass();
    circles_ = std::make_shared<platform::Layer>();
    circleLayer_ = nullptr;
    progressLayer_ = nullptr;
    setupViews();
    applyStyle();
}

void StreakProgressView::setupViews() {
    imageView_ = std::make_shared<platform::ImageView>();
    imageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
    addSubview(imageView_);

    numberLabel_ = std::make_shared<PaddingLabel>();
    numberLabel_->setUsesRoundedCorners(true);
    numberLabel_->setClipsToBounds(true);
    numberLabel_->setTextAlignment(platform::TextAlignment::Center);
    numberLabel_->setBackgroundColor(platform::SystemColor::systemBackground());
    numberLabel_->setTextColor(platform::SystemColor::label());
    numberLabel_->setInsets(2, 2, 2, 2);
    numberLabel_->setHidden(true);
    addSubview(numberLabel_);

    progressLabel_ = std::make_shared<platform::Label>();
    progressLabel_->setTextAlignment(platform::TextAlignment::Center);
    progressLabel_->setNumberOfLines(0);
    addSubview(progressLabel_);

}

void StreakProgressView::configure(ProgressType type, const std::string& progressText, bool showFlame, std::int64_t number,
                                   std::int64_t levelCount) {
    levelCount_ = levelCount;
    progressType_ = type;
    progressLabel_->setText(progressText);
    if (number < 1) {
        numberLabel_->setHidden(true);
    } else {
        numberLabel_->setHidden(false);
        numberLabel_->setText(std::to_string(number));
    }
    if (showFlame) {
        imageView_->setHidden(false);
        imageView_->setImage(platform::systemImageNamed(FlameSymbolName));
    } else {
        imageView_->setHidden(true);
        imageView_->setImage(nullptr);
    }
    applyStyle();
}

void StreakProgressView::applyStyle() {
    updateRings();
    setNeedsLayout();
    progressLabel_->setHidden(progressType_ != ProgressType::detailedCell);
    const auto category = ViewHelpers::contentSizeCategory(*this);
    numberLabel_->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Caption2, platform::FontWeight::Bold, true, category)
                              .withSize(12 * platform::FontMetrics(platform::TextStyle::Caption2).scaledValue(1, category)));
    progressLabel_->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Caption2, platform::FontWeight::Bold, true, category));
    progressLabel_->setTextColor(platform::SystemColor::secondaryLabel());
}

void StreakProgressView::updateRings() {
    const double lineWidth = streakRingLineWidth(*this, progressType_);
    const auto ring = streakRingPath(bounds());
    if (circleLayer_) {
        circleLayer_->path = ring;
        circleLayer_->strokeColor = platform::SystemColor::systemGray4().resolved(traitCollection());
        circleLayer_->lineWidth = lineWidth;
        circleLayer_->displayChanged();
    }
    if (progressLayer_) {
        progressLayer_->path = ring;
        progressLayer_->strokeColor = tintColor().resolved(traitCollection());
        progressLayer_->lineWidth = lineWidth;
        progressLayer_->displayChanged();
    }
}

void StreakProgressView::drawProgress(double strokeEnd) {
    circles_->removeFromSuperlayer();
    if (circleLayer_) circleLayer_->removeFromSuperlayer();
    if (progressLayer_) progressLayer_->removeFromSuperlayer();
    circleLayer_ = std::make_shared<platform::ShapeLayer>();
    progressLayer_ = std::make_shared<platform::ShapeLayer>();
    for (const auto& shape : {circleLayer_, progressLayer_}) {
        shape->fillColor = platform::Color::clear();
        shape->lineCap = platform::ShapeLayer::LineCap::Round;
    }
    progressLayer_->strokeEnd = strokeEnd;
    updateRings();
    circles_->addSublayer(circleLayer_);
    circles_->addSublayer(progressLayer_);
    // Behind the flame and the badge.
    layer()->insertSublayer(circles_, 0);
}

void StreakProgressView::animateProgress(bool animated, double progress) {
    progress_ = progress;
    if (progressLayer_) progressLayer_->animations().removeAll();
    if (animated) {
        drawProgress(0);
        auto fill = platform::BasicAnimation::withKeyPath("strokeEnd");
        fill->toValue = progress;
        fill->duration = AnimationDuration;
        fill->timingFunction = platform::TimingFunction::easeOut();
        fill->fillForwards = true;
        fill->removedOnCompletion = false;
        fill->beginTime = platform::Animation::currentMediaTime() + AnimationDelay;
        progressLayer_->animations().add(fill, ProgressAnimationKey);
    } else {
        drawProgress(progress);
    }
}

// Frames of our own: the flame centred at its width, the badge over the ring's lower trailing
// edge (at least as wide as tall), the detailed form's text under the ring.
void StreakProgressView::layoutSubviews() {
    View::layoutSubviews();
    const auto box = bounds();
    const double flame = streakFlameWidth(*this, progressType_);
    imageView_->setFrame({box.midX() - flame / 2, box.midY() - flame / 2, flame, flame});
    const auto badge = numberLabel_->intrinsicContentSize();
    const double badgeWidth = std::max(badge.width, badge.height);
    const double trailing = progressType_ == ProgressType::detailedCell ? -5 : 5;
    numberLabel_->setFrame({box.maxX() + trailing - badgeWidth, box.maxY() - badge.height, badgeWidth, badge.height});
    const auto text = progressLabel_->sizeThatFits({box.width() * 2, 1000});
    progressLabel_->setFrame({box.midX() - text.width / 2, box.maxY() + 8, text.width, text.height});
    updateRings();
}

void StreakProgressView::tintColorDidChange() {
    View::tintColorDidChange();
    updateRings();
}

void StreakProgressView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    applyStyle();
}

void StreakProgressView::describeInto(platform::DescribeNode& node) const {
    View::describeInto(node);
    if (!numberLabel_->isHidden() && numberLabel_->text()) node.addWord("streak=" + *numberLabel_->text());
    char fraction[32];
    std::snprintf(fraction, sizeof fraction, "progress=%.2f", progress_);
    node.addWord(fraction);
    if (!imageView_->isHidden() && imageView_->image()) node.addWord("flame");
}

}  // namespace zova
