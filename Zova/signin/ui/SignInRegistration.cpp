/*
 * Holds the sign-in screen's layout and the calls that make the sign-in screens known to the app.
 * Layouts are registered under class names, screens under storyboard identifiers in the main
 * scene, and the segue joins two of those identifiers. The views built here reach their controller
 * only through the outlet and action names at the end of buildSignInLayout().
 */
#include "Zova/signin/ui/SignInRegistration.hpp"

#include <memory>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/signin/ui/ForceUpdateViewController.hpp"
#include "Zova/signin/ui/NUVLoginViewController.hpp"
#include "Zova/signin/ui/NUVUserNotProvisionedViewController.hpp"

namespace zova {

namespace {

using platform::Button;
using platform::LayoutConstraint;
using platform::View;

constexpr const char* LogoImageName = "ZovaLogo";
// Spoken for the logo, which is a picture without text of its own.
constexpr const char* LogoLabel = "ZOVA";
// The logo and button widths are preferred sizes that yield on a narrow screen; the button height
// is a minimum.
constexpr double LogoMaximumWidth = 240;
constexpr double SigninButtonWidth = 280;
constexpr double SigninButtonHeight = 50;
constexpr double LinksBottomGap = 24;

// Makes the help and the about link alike. No title is set here, and the label may wrap over as
// many lines as it needs.
std::shared_ptr<Button> linkButton(platform::LayoutBuilder& build) {
    auto link = build.make<Button>(Button::Type::System);
    link->titleLabel()->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Subheadline));
    link->titleLabel()->setNumberOfLines(0);
    link->titleLabel()->setTextAlignment(platform::TextAlignment::Center);
    link->setContentEdgeInsets({6, 4, 6, 4});
    return link;
}

// The logo in the upper half, the sign-in button below the middle and the two links at the
// bottom of the safe area; the separator between the links is one point wide at first.
void buildSignInLayout(platform::LayoutBuilder& build) {
    auto root = build.makeTopLevel<View>();

    auto logo = build.make<platform::ImageView>(platform::Image::named(LogoImageName));
    logo->setContentMode(platform::ContentMode::ScaleAspectFit);
    // An image view is passed over by a screen reader unless it is made an accessibility element,
    // so the label alone would not be enough.
    logo->setIsAccessibilityElement(true);
    logo->setAccessibilityLabel(std::string(LogoLabel));
    logo->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(logo);

    auto signin = build.make<Button>(Button::Type::Custom);
    signin->setBackgroundColor(NUVColorAdditions::globalTintColor());
    signin->setTitleColor(platform::Color::white());
    signin->titleLabel()->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Headline));
    signin->setContentEdgeInsets({12, 16, 12, 16});
    signin->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(signin);

    auto help = linkButton(build);
    auto about = linkButton(build);
    auto separator = build.make<View>();
    separator->setBackgroundColor(platform::SystemColor::separator());
    // The array order is the order on screen: help, separator, about.
    auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<View>>{help, separator, about});
    stack->setAxis(platform::LayoutAxis::Horizontal);
    stack->setAlignment(platform::StackView::Alignment::Center);
    // Spacing and separator width come from the login controller's constants, so the layout and
    // the controller share one set of numbers.
    stack->setSpacing(NUVLoginViewController::SideBySideLinksSpacing);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(stack);

    // Kept in a variable because it is used twice: activated with the others below, and handed out
    // as an outlet so that its constant can be changed later.
    auto separatorWidth = separator->widthAnchor().constraintEqualToConstant(NUVLoginViewController::SeparatorWidth);
    auto readable = root->readableContentGuide();
    auto safe = root->safeAreaLayoutGuide();
    auto logoWidth = logo->widthAnchor().constraintEqualToConstant(LogoMaximumWidth);
    // Both preferred widths rank below the required readable-width limits. With 260 readable
    // points the logo keeps its 240 while the button shrinks from 280 to 260; at 220 both become
    // 220.
    logoWidth->setPriority(platform::LayoutPriority::DefaultHigh);
    auto signinWidth = signin->widthAnchor().constraintEqualToConstant(SigninButtonWidth);
    signinWidth->setPriority(platform::LayoutPriority::DefaultHigh);
    // The logo's centre lies 80 points above the safe area's centre, and the button follows 64
    // points under the logo, so moving the logo moves the button too. The links hang from the
    // bottom edge instead, at least 24 points below the button. The separator is half as tall as
    // the help link: 16 points beside a link of 32. Offsets from a bottom edge are negative to
    // point upwards.
    LayoutConstraint::activate({
        logo->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        logo->centerYAnchor().constraintEqualTo(safe->centerYAnchor(), -80),
        logoWidth,
        logo->widthAnchor().constraintLessThanOrEqualTo(readable->widthAnchor()),
        logo->topAnchor().constraintGreaterThanOrEqualTo(safe->topAnchor(), 16),
        signin->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        signin->topAnchor().constraintEqualTo(logo->bottomAnchor(), 64),
        signinWidth,
        signin->widthAnchor().constraintLessThanOrEqualTo(readable->widthAnchor()),
        signin->heightAnchor().constraintGreaterThanOrEqualToConstant(SigninButtonHeight),
        separatorWidth,
        separator->heightAnchor().constraintEqualTo(help->heightAnchor(), 0.5, 0),
        stack->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        stack->widthAnchor().constraintLessThanOrEqualTo(readable->widthAnchor()),
        stack->topAnchor().constraintGreaterThanOrEqualTo(signin->bottomAnchor(), 24),
        stack->bottomAnchor().constraintEqualTo(safe->bottomAnchor(), -LinksBottomGap),
    });

    // The names are the only link to the login controller, so a change here needs the same change
    // there. The last outlet is a constraint, not a view.
    build.outlet("zovaLogoImageView", logo);
    build.outlet("signinButton", signin);
    build.outlet("needHelpButton", help);
    build.outlet("aboutButton", about);
    build.outlet("separatorView", separator);
    build.outlet("linksStackView", stack);
    build.outlet("separatorViewWidthConstraint", separatorWidth);
    // These action names carry no trailing colon, unlike those of the not-provisioned screen; the
    // string has to match as a whole.
    build.action(signin, "signinButtonTapped", platform::ControlEvent::TouchUpInside);
    build.action(help, "needHelpButtonTapped", platform::ControlEvent::TouchUpInside);
    build.action(about, "aboutButtonPressed", platform::ControlEvent::TouchUpInside);
}

}  // namespace

// Registers the layouts alone, without touching a scene. The force-update layout is included
// although registerSignInScreens() adds no scene screen for it.
void registerSignInLayouts() {
    platform::LayoutResource::registerLayout("NUVLoginViewController", buildSignInLayout);
    ForceUpdateViewController::registerLayout();
    NUVUserNotProvisionedViewController::registerLayout();
}

// The order matters to a reader as much as to the scene: layouts first, then the two screens, then
// the segue that refers to both by identifier. The main scene must already be registered. Each
// screen is given as a factory that makes a new controller on every call, so no state is carried
// over from an earlier showing.
void registerSignInScreens() {
    registerSignInLayouts();
    constexpr const char* Main = NUVStoryboardAdditions::MainStoryboardName;
    (void)NUVStoryboardAdditions::addScreen(Main, NUVLoginViewController::StoryboardIdentifier,
                                            [] { return std::make_shared<NUVLoginViewController>(); });
    (void)NUVStoryboardAdditions::addScreen(Main, NUVUserNotProvisionedViewController::StoryboardIdentifier,
                                            [] { return std::make_shared<NUVUserNotProvisionedViewController>(); });
    // Full screen: the learner cannot swipe it away, only sign out.
    (void)NUVStoryboardAdditions::addSegue(Main, NUVLoginViewController::StoryboardIdentifier,
                                           NUVLoginViewController::UserNotProvisionedSegue,
                                           NUVUserNotProvisionedViewController::StoryboardIdentifier,
                                           platform::Segue::Kind::Present, true);
}

}  // namespace zova
