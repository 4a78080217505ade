// The not-provisioned screen's layout resource: the logo above the message in the middle, the
// sign-out button above the support and about links at the bottom of the safe area.
#include <memory>
#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/signin/ui/NUVUserNotProvisionedViewController.hpp"

namespace zova {

namespace {

using platform::Button;
using platform::LayoutConstraint;
using platform::View;

constexpr const char* NotProvisionedLogoName = "ZovaLogo";
// A wish, not a fixed size: the constraint built from it has less than required priority.
constexpr double NotProvisionedLogoWidth = 200;
constexpr double NotProvisionedButtonHeight = 50;

// Capped, so that the message and the three ways out stay on one phone screen at every text size.
platform::Font cappedFont(platform::TextStyle style, platform::FontWeight weight, double largest) {
    // The base size is read at the fixed Large category, because scaledFont() does the growing.
    // Read at the learner's own category, the size would be scaled twice. With a base of 15 and a
    // cap of 24, the font starts from 15 and stops at 24 however large the text setting is.
    double size = platform::Font::preferredFont(style, platform::ContentSizeCategory::Large).pointSize();
    return platform::FontMetrics(style).scaledFont(platform::Font::systemFont(size, weight), largest);
}

// Makes a text-only button for support or about. It has no title yet: viewDidLoad() sets that
// through the outlet.
std::shared_ptr<Button> notProvisionedLink(platform::LayoutBuilder& build) {
    auto link = build.make<Button>(Button::Type::System);
    link->titleLabel()->setFont(cappedFont(platform::TextStyle::Subheadline, platform::FontWeight::Regular, 24));
    // Lets the font follow a text size changed while the screen is up, still under the cap given
    // above.
    link->titleLabel()->setAdjustsFontForContentSizeCategory(true);
    // Zero means no line limit, so a long title wraps instead of being cut.
    link->titleLabel()->setNumberOfLines(0);
    link->titleLabel()->setTextAlignment(platform::TextAlignment::Center);
    link->setContentEdgeInsets({6, 4, 6, 4});
    return link;
}

// Builds the tree from the top down, then the constraints, then the names the controller binds to.
// Each view must be under the root before the constraints are activated, since a constraint needs
// a common ancestor for its two ends.
void buildNotProvisionedLayout(platform::LayoutBuilder& build) {
    auto root = build.makeTopLevel<View>();
    root->setBackgroundColor(platform::SystemColor::systemBackground());

    auto logo = build.make<platform::ImageView>(platform::Image::named(NotProvisionedLogoName));
    logo->setContentMode(platform::ContentMode::ScaleAspectFit);
    // The constraints below place the logo; ones derived from its frame would conflict with them.
    // The message and the bottom stack need the same.
    logo->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(logo);

    auto message = build.make<platform::Label>();
    message->setFont(cappedFont(platform::TextStyle::Title3, platform::FontWeight::Regular, 30));
    message->setAdjustsFontForContentSizeCategory(true);
    message->setTextColor(platform::SystemColor::label());
    message->setTextAlignment(platform::TextAlignment::Center);
    message->setNumberOfLines(0);
    message->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(message);

    auto signOut = build.make<Button>(Button::Type::Custom);
    // The custom type brings no look of its own, so background, title colour and corners are all
    // set here.
    signOut->setBackgroundColor(NUVColorAdditions::globalTintColor());
    signOut->setTitleColor(platform::Color::white());
    signOut->titleLabel()->setFont(cappedFont(platform::TextStyle::Headline, platform::FontWeight::Semibold, 26));
    signOut->titleLabel()->setAdjustsFontForContentSizeCategory(true);
    signOut->titleLabel()->setNumberOfLines(0);
    signOut->titleLabel()->setTextAlignment(platform::TextAlignment::Center);
    signOut->setContentEdgeInsets({12, 16, 12, 16});
    signOut->layer()->setCornerRadius(8);
    auto support = notProvisionedLink(build);
    auto about = notProvisionedLink(build);
    auto links = build.make<platform::StackView>(std::vector<std::shared_ptr<View>>{support, about});
    // One above the other: side by side, the largest text sizes cut the titles short.
    links->setAxis(platform::LayoutAxis::Vertical);
    links->setAlignment(platform::StackView::Alignment::Center);
    links->setSpacing(0);
    // The two links count as one item here. That gives 16 points between the sign-out button and
    // the pair, while the links' own stack keeps 0 between them.
    auto bottom = build.make<platform::StackView>(std::vector<std::shared_ptr<View>>{signOut, links});
    bottom->setAxis(platform::LayoutAxis::Vertical);
    bottom->setAlignment(platform::StackView::Alignment::Center);
    bottom->setSpacing(16);
    bottom->setTranslatesAutoresizingMaskIntoConstraints(false);
    root->addSubview(bottom);

    auto safe = root->safeAreaLayoutGuide();
    auto readable = root->readableContentGuide();
    auto logoWidth = logo->widthAnchor().constraintEqualToConstant(NotProvisionedLogoWidth);
    // Below required, so the logo gives way to the readable width, which is a required limit. With
    // 320 readable points it is 200 wide; with 180 it shrinks to 180.
    logoWidth->setPriority(platform::LayoutPriority::DefaultHigh);
    // The message sits in the middle of the safe area and carries the logo 32 points above it,
    // while the bottom stack hangs 24 points above the safe area's lower edge. The gaps over the
    // logo (16) and under the message (24) are minimums that take up the spare height. The stack
    // centres its items, so the sign-out button needs its own width constraint to fill the stack.
    // Its height may grow past 50 when the title wraps.
    LayoutConstraint::activate({
        logo->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        logo->topAnchor().constraintGreaterThanOrEqualTo(safe->topAnchor(), 16),
        logoWidth,
        logo->widthAnchor().constraintLessThanOrEqualTo(readable->widthAnchor()),
        message->topAnchor().constraintEqualTo(logo->bottomAnchor(), 32),
        message->centerYAnchor().constraintEqualTo(safe->centerYAnchor()),
        message->leadingAnchor().constraintEqualTo(readable->leadingAnchor()),
        message->trailingAnchor().constraintEqualTo(readable->trailingAnchor()),
        bottom->topAnchor().constraintGreaterThanOrEqualTo(message->bottomAnchor(), 24),
        bottom->centerXAnchor().constraintEqualTo(root->centerXAnchor()),
        bottom->widthAnchor().constraintLessThanOrEqualTo(readable->widthAnchor()),
        bottom->bottomAnchor().constraintEqualTo(safe->bottomAnchor(), -24),
        signOut->widthAnchor().constraintEqualTo(bottom->widthAnchor()),
        signOut->heightAnchor().constraintGreaterThanOrEqualToConstant(NotProvisionedButtonHeight),
    });

    // These names must equal those declared in the controller's constructor.
    build.outlet("zovaLogoImageView", logo);
    build.outlet("messageLabel", message);
    build.outlet("signOutButton", signOut);
    build.outlet("supportButton", support);
    build.outlet("aboutButton", about);
    // Each action name ends in a colon, as declared there.
    build.action(signOut, "signOutAction:", platform::ControlEvent::TouchUpInside);
    build.action(support, "supportButtonTapped:", platform::ControlEvent::TouchUpInside);
    build.action(about, "aboutButtonTapped:", platform::ControlEvent::TouchUpInside);
}

}  // namespace

// The key has to stay equal to className(), since the layout is found under the class name.
void NUVUserNotProvisionedViewController::registerLayout() {
    platform::LayoutResource::registerLayout("NUVUserNotProvisionedViewController", buildNotProvisionedLayout);
}

}  // namespace zova
