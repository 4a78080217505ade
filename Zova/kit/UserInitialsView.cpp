/*
 * Draws a round badge with a person's initials over a gradient, or a person symbol cut out of that
 * gradient when there is no text. The content comes from a registered layout whose outlets fill
 * the label and gradient view, so registerLayout has to run before a view is built. Building
 * happens once, from make or on waking from a layout file. After that, layout passes keep the
 * corners, gradient and default font in step with the size, while the setters store their value
 * and update the label if it exists.
 */
#include "Zova/kit/UserInitialsView.hpp"

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/kit/ButtonHelpers.hpp"
#include "Zova/kit/LayoutContent.hpp"

namespace zova {

namespace {
constexpr double LayoutSide = 40;

platform::Font initialsFont(double side) {
    // The font grows with the badge's side, and the rounded system font stands in when the named
    // one is unavailable.
    double size = side * UserInitialsView::FontScale;
    return platform::Font::named(ButtonHelpers::InitialsFontName, size).value_or(platform::Font::roundedSystemFont(size));
}
}  // namespace

using platform::Label;
using platform::View;

std::shared_ptr<UserInitialsView> UserInitialsView::make(platform::Rect frame) {
    auto view = std::make_shared<UserInitialsView>(frame);
    // Building is a separate step because it calls shared_from_this, which throws inside a
    // constructor, before any shared_ptr owns the view.
    view->build();
    return view;
}

UserInitialsView::UserInitialsView() : UserInitialsView(platform::Rect{}) {}

UserInitialsView::UserInitialsView(platform::Rect frame)
    : View(frame), gradientLayer_(std::make_shared<platform::GradientLayer>()), textColor_(platform::SystemColor::systemBackground()) {
    // Outlets are matched by name, so these strings must equal those in registerLayout, and they
    // must be declared before build loads the layout.
    declareOutlet("initialsLabel", initialsLabel_);
    declareOutlet("gradientView", gradientView_);
}

void UserInitialsView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto content = build.makeTopLevel<View>();
        content->setFrame({0, 0, LayoutSide, LayoutSide});

        auto gradient = build.make<View>();
        gradient->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(gradient);

        auto label = build.make<Label>();
        label->setFont(initialsFont(LayoutSide));
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(label);

        platform::LayoutConstraint::activate({
            gradient->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
            gradient->trailingAnchor().constraintEqualTo(content->trailingAnchor()),
            gradient->topAnchor().constraintEqualTo(content->topAnchor()),
            gradient->bottomAnchor().constraintEqualTo(content->bottomAnchor()),
            label->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
            label->trailingAnchor().constraintEqualTo(content->trailingAnchor()),
            label->centerYAnchor().constraintEqualTo(content->centerYAnchor()),
        });
        build.outlet("initialsLabel", label);
        build.outlet("gradientView", gradient);
    });
}

void UserInitialsView::build() {
    if (built_) return;
    // Set before loading, so a second call returns at once, even when the first one found no
    // content or outlets.
    built_ = true;
    contentView_ = loadPinnedLayoutContent(LayoutName, std::static_pointer_cast<View>(shared_from_this()));
    auto gradient = gradientView();
    if (!contentView_ || !gradient || !initialsLabel()) return;
    // Half the side makes a circle: 40 points high gives a radius of 20. These are starting values
    // that each layout pass replaces.
    contentView_->layer()->setCornerRadius(contentView_->frame().height() * 0.5);
    layer()->setCornerRadius(bounds().width() * 0.5);
    contentView_->setClipsToBounds(true);

    platform::Rect area = gradient->bounds();
    gradientLayer_->setBounds({0, 0, area.width(), area.height()});
    gradientLayer_->setPosition(area.center());
    gradientLayer_->colors = ButtonHelpers::initialsGradientColors();
    // Index 0 puts the gradient beneath any other sublayer of its view.
    gradient->layer()->insertSublayer(gradientLayer_, 0);
    gradient->setUserInteractionEnabled(false);
    // A colour set before building was only stored, so it is applied here.
    initialsLabel()->setTextColor(textColor_);
}

void UserInitialsView::awakeFromNib() {
    build();
    // Clears whatever text the layout left in the label, so that none shows before setText is
    // called.
    if (auto label = initialsLabel()) label->setText(std::nullopt);
}

void UserInitialsView::layoutSublayersOfLayer(platform::Layer& layer) {
    View::layoutSublayersOfLayer(layer);
    // Only this view's own layer is of interest; a call for another layer must not resize the
    // gradient or the corners.
    if (&layer != this->layer().get()) return;
    platform::Rect area = bounds();
    gradientLayer_->setBounds({0, 0, area.width(), area.height()});
    gradientLayer_->setPosition(area.center());
    // The disc stays round at any size, and the initials follow it unless a font was given.
    layer.setCornerRadius(area.width() * 0.5);
    if (contentView_) contentView_->layer()->setCornerRadius(area.height() * 0.5);
    // A given font wins over the scaled one, and the height test avoids asking for a font of size
    // zero before the view has been laid out.
    if (auto label = initialsLabel(); label && !font_ && area.height() > 0) label->setFont(initialsFont(area.height()));
}

void UserInitialsView::setFont(std::optional<platform::Font> font) {
    font_ = std::move(font);
    // Passing nullopt leaves the label's font as it is for now; the next layout pass with a height
    // above zero goes back to the scaled one.
    if (auto label = initialsLabel(); label && font_) label->setFont(*font_);
}

void UserInitialsView::setText(std::optional<std::string> text) {
    text_ = std::move(text);
    setInitials();
}

void UserInitialsView::setTextColor(platform::Color color) {
    textColor_ = color;
    if (auto label = initialsLabel()) label->setTextColor(color);
}

// Switches between the two looks. Building does not call this, so the symbol appears only after
// setText, which may be given nullopt. A text that is present but empty still counts as initials
// and shows the plain gradient.
void UserInitialsView::setInitials() {
    auto label = initialsLabel();
    auto gradient = gradientView();
    if (!label || !gradient) return;
    if (text_) {
        label->setText(*text_);
        // The mask has to go, or the gradient behind the initials would stay cut to the symbol's
        // shape.
        gradient->setMaskView(nullptr);
        return;
    }
    label->setText(std::nullopt);
    gradient->setMaskView(ButtonHelpers::personSymbolMask(bounds()));
}

void UserInitialsView::describeInto(platform::DescribeNode& node) const {
    node.addWord(text_ ? "initials" : "symbol");
}

}  // namespace zova
