// The forced-update screen's layout resource: the logo, the three texts and the current version
// in a column inside a scroll view, the update button and the remind-later link under it.
#include <memory>
#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/signin/ui/ForceUpdateViewController.hpp"

namespace zova {

namespace {

using platform::Button;
using platform::Label;
using platform::LayoutConstraint;
using platform::View;

constexpr const char* ForceUpdateLogoName = "ZovaLogo";
// Used for the height only. The column stretches the logo to its full width, and the aspect-fit
// mode keeps the picture's proportions inside that wider box.
constexpr double ForceUpdateLogoSide = 96;
constexpr double ForceUpdateButtonHeight = 50;
constexpr double ForceUpdateButtonCornerRadius = 8;
// Room under the buttons for the home indicator when the content fills the screen.
constexpr double safeBottomGap = 34;

// Makes the labels shared by the whole column. Zero lines means no limit, so long translations and
// large text sizes wrap instead of being cut off.
std::shared_ptr<Label> columnLabel(platform::LayoutBuilder& build, platform::TextStyle style,
                                   const platform::Color& colour) {
    auto label = build.make<Label>();
    label->setFont(FontHelpers::preferredFontForTextStyle(style));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(colour);
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setNumberOfLines(0);
    return label;
}

// Builds the tree from the outside in, then activates the constraints, then publishes outlets and
// actions. Views join their parents before the constraints that tie them together are activated.
// The labels and buttons get no text here; the screen sets it in viewDidLoad.
void buildForceUpdateLayout(platform::LayoutBuilder& build) {
    auto root = build.makeTopLevel<View>();
    root->setBackgroundColor(platform::SystemColor::systemBackground());

    auto scroll = build.make<platform::ScrollView>();
    // Turned off for each view placed by the constraints below; otherwise the constraints derived
    // from its frame would compete with them.
    scroll->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(scroll);
    auto content = build.make<View>();
    content->setTranslatesAutoresizingMaskIntoConstraints(false);
    scroll->addSubview(content);

    auto logo = build.make<platform::ImageView>(platform::Image::named(ForceUpdateLogoName));
    logo->setContentMode(platform::ContentMode::ScaleAspectFit);
    logo->setTintColor(NUVColorAdditions::globalTintColor());
    logo->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto headline = columnLabel(build, platform::TextStyle::Title2, platform::SystemColor::label());
    auto subhead = columnLabel(build, platform::TextStyle::Headline, platform::SystemColor::label());
    auto body = columnLabel(build, platform::TextStyle::Body, platform::SystemColor::secondaryLabel());
    auto status = columnLabel(build, platform::TextStyle::Footnote, platform::SystemColor::secondaryLabel());
    // The order in this list is the order on screen, from top to bottom.
    auto column = build.make<platform::StackView>(std::vector<std::shared_ptr<View>>{logo, headline, subhead, body, status});
    column->setAxis(platform::LayoutAxis::Vertical);
    column->setAlignment(platform::StackView::Alignment::Fill);
    column->setSpacing(16);
    column->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(column);

    auto action = build.make<Button>(Button::Type::Custom);
    action->setBackgroundColor(NUVColorAdditions::globalTintColor());
    action->setTitleColor(platform::Color::white());
    action->titleLabel()->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Headline));
    action->titleLabel()->setNumberOfLines(0);
    action->titleLabel()->setTextAlignment(platform::TextAlignment::Center);
    // The insets keep the title off the button's edges: 12 above and below, 16 at the sides. The
    // minimum height of 50 further down still lets the button be taller when its title wraps.
    action->setContentEdgeInsets({12, 16, 12, 16});
    action->layer()->setCornerRadius(ForceUpdateButtonCornerRadius);
    action->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto later = build.make<Button>(Button::Type::System);
    later->titleLabel()->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Body));
    later->titleLabel()->setNumberOfLines(0);
    later->titleLabel()->setTextAlignment(platform::TextAlignment::Center);
    later->setContentEdgeInsets({8, 8, 8, 8});
    later->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Hiding the remind-later button on a mandatory screen needs no constraint change, because a
    // stack view closes the room of a hidden view.
    auto buttons = build.make<platform::StackView>(std::vector<std::shared_ptr<View>>{action, later});
    buttons->setAxis(platform::LayoutAxis::Vertical);
    buttons->setAlignment(platform::StackView::Alignment::Fill);
    buttons->setSpacing(8);
    buttons->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(buttons);

    // The screen pins the scroll view inside the readable guide; the safe area holds it until then.
    auto safe = root->safeAreaLayoutGuide();
    // Below required priority, so it can give way. If the safe area starts at 59 and the readable
    // guide at 67, the screen's required constraint moves the top to 67 and this one yields
    // without a conflict.
    auto scrollTop = scroll->topAnchor().constraintEqualTo(safe->topAnchor());
    scrollTop->setPriority(platform::LayoutPriority::DefaultHigh);
    // The content is at least the scroll view's height less the bottom gap: 800 gives 766. With
    // short texts the buttons therefore sit at the bottom, 16 above the content's end; with long
    // texts the minimum distance of 32 under the column pushes them down and the content grows
    // past the screen. Neither the content's sides nor its bottom are tied here: the screen pins
    // the sides to the readable guide and sets the scrollable size after each layout pass.
    LayoutConstraint::activate({
        scrollTop,
        scroll->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
        scroll->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
        scroll->bottomAnchor().constraintEqualTo(root->bottomAnchor()),
        content->topAnchor().constraintEqualTo(scroll->topAnchor()),
        content->heightAnchor().constraintGreaterThanOrEqualTo(scroll->heightAnchor(), -safeBottomGap),
        column->topAnchor().constraintEqualTo(content->topAnchor(), 32),
        column->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
        column->trailingAnchor().constraintEqualTo(content->trailingAnchor()),
        logo->heightAnchor().constraintEqualToConstant(ForceUpdateLogoSide),
        buttons->topAnchor().constraintGreaterThanOrEqualTo(column->bottomAnchor(), 32),
        buttons->leadingAnchor().constraintEqualTo(content->leadingAnchor()),
        buttons->trailingAnchor().constraintEqualTo(content->trailingAnchor()),
        buttons->bottomAnchor().constraintEqualTo(content->bottomAnchor(), -16),
        action->heightAnchor().constraintGreaterThanOrEqualToConstant(ForceUpdateButtonHeight),
    });

    // The names must match those declared in the screen's constructor. The screen keeps these
    // views by weak pointer only, so it does not own them: once they leave the view tree, its
    // getters may return null.
    build.outlet("headlineLabel", headline);
    build.outlet("subheadLabel", subhead);
    build.outlet("bodyLabel", body);
    build.outlet("zovaLogoImageView", logo);
    build.outlet("scrollView", scroll);
    build.outlet("contentView", content);
    build.outlet("actionButton", action);
    build.outlet("inactionButton", later);
    build.outlet("statusLabel", status);
    // The strings are the action names the screen declares, colon included; the event fires when
    // the finger lifts inside the button.
    build.action(action, "actionButtonPressed:", platform::ControlEvent::TouchUpInside);
    build.action(later, "inactionButtonPressed:", platform::ControlEvent::TouchUpInside);
}

}  // namespace

void ForceUpdateViewController::registerLayout() {
    // The name must equal the screen's className, under which its layout is looked up, and the
    // registration must run before the first such screen loads its view.
    platform::LayoutResource::registerLayout("ForceUpdateViewController", buildForceUpdateLayout);
}

}  // namespace zova
