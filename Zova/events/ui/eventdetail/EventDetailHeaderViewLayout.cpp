// The event detail header as its layout lays it out: the picture across the top, then one column of
// sections: kind, title, badge, place, dates and calendar button; the online link; the schedule
// row; the instruction; the completed mark; the description; the map.

#include <memory>
#include <vector>

#include "Platform/maps/MapView.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/ui/eventdetail/EventDetailHeaderView.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Builds the event detail header's view tree in code and registers the builder under the header's
// layout name. The builder makes the leaf views first, nests them in stacks, hangs the picture and
// the root stack on the header, ties them with constraints, and last binds views to the header's
// outlets by name. One unbroken vertical chain of constraints runs from the header's top to its
// bottom, so the content decides the height. Almost no text is set here; event texts and the dot's
// visibility are filled in when the screen configures the header.
constexpr double HeaderSide = 16;
// Serves three places: between the root stack's sections, between picture and root stack, and
// below the root stack.
constexpr double SectionSpacing = 16;
constexpr double OnlineIconSide = 22;
constexpr double RedDotSide = 8;

using Views = std::vector<std::shared_ptr<platform::View>>;

// Regular text takes the style's preferred font as it is. Another weight borrows only that font's
// point size and builds a system font from it, so a semibold caption is as large as a regular one.
std::shared_ptr<platform::Label> headerLabel(platform::LayoutBuilder& build, platform::TextStyle style, platform::Color colour,
                                             platform::FontWeight weight = platform::FontWeight::Regular) {
    auto label = build.make<platform::Label>();
    const auto font = platform::Font::preferredFont(style);
    label->setFont(weight == platform::FontWeight::Regular ? font : platform::Font::systemFont(font.pointSize(), weight));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(colour);
    // Zero means no line limit: long text wraps and makes the header taller instead of being cut
    // off.
    label->setNumberOfLines(0);
    return label;
}

// The order of the arranged views is their order on screen, from leading to trailing or from top
// to bottom.
std::shared_ptr<platform::StackView> headerStack(platform::LayoutBuilder& build, Views arranged, platform::LayoutAxis axis, double spacing,
                                                 platform::StackView::Alignment alignment) {
    auto stack = build.make<platform::StackView>(std::move(arranged));
    stack->setAxis(axis);
    stack->setSpacing(spacing);
    stack->setAlignment(alignment);
    return stack;
}

void buildEventDetailHeader(platform::LayoutBuilder& build) {
    // Only a starting frame; the constraints below give the height that the content really needs.
    auto header = build.makeTopLevel<EventDetailHeaderView>(platform::Rect{0, 0, 375, 760});
    header->setBackgroundColor(platform::SystemColor::systemBackground());

    auto image = build.make<platform::ImageView>();
    image->setContentMode(platform::ContentMode::ScaleAspectFill);
    // Aspect fill scales the picture until it covers the view, so one dimension can overshoot.
    // Without clipping the excess would be drawn over the sections below.
    image->setClipsToBounds(true);
    image->setBackgroundColor(platform::SystemColor::systemGray5());
    // The picture is placed by the constraints below; constraints derived from its autoresizing
    // mask would conflict with them.
    image->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The picture's own size never counts: a large download would stretch the header.
    for (auto axis : {platform::LayoutAxis::Horizontal, platform::LayoutAxis::Vertical}) {
        image->setContentHuggingPriority(200, axis);
        image->setContentCompressionResistancePriority(200, axis);
    }

    auto kind = headerLabel(build, platform::TextStyle::Caption1, platform::SystemColor::secondaryLabel(), platform::FontWeight::Semibold);
    auto title = headerLabel(build, platform::TextStyle::Title2, platform::SystemColor::label());
    auto badge = build.make<platform::Button>(platform::Button::Type::Custom);
    badge->setContentEdgeInsets(platform::EdgeInsets{3, 6, 3, 6});
    auto statusRow = headerStack(build, {badge}, platform::LayoutAxis::Horizontal, 8, platform::StackView::Alignment::Leading);
    auto address = build.make<platform::Button>(platform::Button::Type::System);
    address->setTitleColor(NUVColorAdditions::globalTintColor());
    // The title label may be missing, so the font and the one-line limit are set only when there
    // is one.
    if (auto label = address->titleLabel()) {
        label->setFont(platform::Font::preferredFont(platform::TextStyle::Subheadline));
        label->setNumberOfLines(1);
    }
    address->setContentEdgeInsets(platform::EdgeInsets{0, 0, 0, 0});
    auto date = headerLabel(build, platform::TextStyle::Subheadline, platform::SystemColor::label());
    auto calendar = build.make<platform::Button>(platform::Button::Type::System);
    if (auto label = calendar->titleLabel()) label->setFont(platform::Font::preferredFont(platform::TextStyle::Subheadline));
    // Leading alignment keeps the badge and buttons at their own width, while the root stack's
    // Fill alignment stretches whole sections.
    auto main = headerStack(build, {kind, title, statusRow, address, date, calendar}, platform::LayoutAxis::Vertical, 0,
                            platform::StackView::Alignment::Leading);

    auto onlineIcon = build.make<platform::ImageView>();
    onlineIcon->setImage(platform::systemImageNamed("network"));
    onlineIcon->setContentMode(platform::ContentMode::ScaleAspectFit);
    onlineIcon->setTintColor(NUVColorAdditions::globalTintColor());
    auto onlineText = headerLabel(build, platform::TextStyle::Body, platform::SystemColor::label());
    // The icon and text form an inner stack of their own inside the full row, and both stacks are
    // outlets, so the header can reach the pair apart from the row.
    auto onlineSelection = headerStack(build, {onlineIcon, onlineText}, platform::LayoutAxis::Horizontal, 8, platform::StackView::Alignment::Center);
    auto online = headerStack(build, {onlineSelection}, platform::LayoutAxis::Horizontal, 0, platform::StackView::Alignment::Center);

    auto scheduleText = headerLabel(build, platform::TextStyle::Body, platform::SystemColor::label());
    // Hugs its text far more strongly than the spacer's 1, which keeps the red dot right beside
    // the words.
    scheduleText->setContentHuggingPriority(750, platform::LayoutAxis::Horizontal);
    auto redDot = build.make<platform::ImageView>();
    redDot->setImage(platform::systemImageNamed("circle.fill"));
    redDot->setTintColor(platform::SystemColor::systemRed());
    redDot->setContentMode(platform::ContentMode::ScaleAspectFit);
    redDot->setAccessibilityLabel(NUVLocalization::sharedLocalizer().localizedValueForKey(EventDetailHeaderView::RedDotAccessibilityKey));
    // Starts hidden; configureHeader in the view controller decides again on each pass whether it
    // shows.
    redDot->setHidden(true);
    auto scheduleSpacer = build.make<platform::View>(platform::Rect{});
    // Takes up the row's spare width and so pushes the chevron to the trailing edge. In a 375 wide
    // header the row gets 375 - 2 * 16 = 343; less three gaps of 8, the dot's 8 and the chevron's
    // 10, 301 remain for text and spacer. While the dot is hidden the stack drops it and one gap,
    // leaving 317.
    scheduleSpacer->setContentHuggingPriority(1, platform::LayoutAxis::Horizontal);
    auto chevron = build.make<platform::ImageView>();
    chevron->setImage(platform::systemImageNamed("chevron.right"));
    chevron->setTintColor(platform::SystemColor::tertiaryLabel());
    chevron->setContentMode(platform::ContentMode::ScaleAspectFit);
    auto schedule = headerStack(build, {scheduleText, redDot, scheduleSpacer, chevron}, platform::LayoutAxis::Horizontal, 8,
                                platform::StackView::Alignment::Center);

    auto instruction = headerLabel(build, platform::TextStyle::Subheadline, platform::SystemColor::secondaryLabel());
    auto completed = headerLabel(build, platform::TextStyle::Subheadline, platform::SystemColor::systemGreen(), platform::FontWeight::Semibold);

    auto caption = headerLabel(build, platform::TextStyle::Headline, platform::SystemColor::label());
    auto description = headerLabel(build, platform::TextStyle::Subheadline, platform::SystemColor::systemGray());
    auto descriptionStack = headerStack(build, {caption, description}, platform::LayoutAxis::Vertical, 6, platform::StackView::Alignment::Fill);

    auto map = build.make<platform::MapView>();
    auto mapStack = headerStack(build, {map}, platform::LayoutAxis::Vertical, 0, platform::StackView::Alignment::Fill);

    // A section that is hidden leaves this stack together with its gap, so the remaining sections
    // close up without changes to the constraints.
    auto root = headerStack(build, {main, online, schedule, instruction, completed, descriptionStack, mapStack}, platform::LayoutAxis::Vertical,
                            SectionSpacing, platform::StackView::Alignment::Fill);
    root->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Both views must be in the header before the constraints are activated, since a constraint
    // needs a common ancestor for its two views.
    header->addSubview(image);
    header->addSubview(root);

    // One step below required (1000), so the picture's height gives way while the header's frame,
    // such as the initial 760, differs from what the content needs. A required height would make
    // the constraints unsatisfiable in that moment.
    auto imageHeight = image->heightAnchor().constraintEqualToConstant(EventDetailHeaderView::ImageHeight);
    imageHeight->setPriority(999);
    // Header height is ImageHeight + 16 + root height + 16; a root stack of 500 gives ImageHeight
    // + 532. Trailing and bottom pins name the header first so that their insets stay positive.
    platform::LayoutConstraint::activate({
        image->topAnchor().constraintEqualTo(header->topAnchor()),
        image->leadingAnchor().constraintEqualTo(header->leadingAnchor()),
        header->trailingAnchor().constraintEqualTo(image->trailingAnchor()),
        imageHeight,
        root->topAnchor().constraintEqualTo(image->bottomAnchor(), SectionSpacing),
        root->leadingAnchor().constraintEqualTo(header->leadingAnchor(), HeaderSide),
        header->trailingAnchor().constraintEqualTo(root->trailingAnchor(), HeaderSide),
        header->bottomAnchor().constraintEqualTo(root->bottomAnchor(), SectionSpacing),
        onlineIcon->widthAnchor().constraintEqualToConstant(OnlineIconSide),
        onlineIcon->heightAnchor().constraintEqualToConstant(OnlineIconSide),
        redDot->widthAnchor().constraintEqualToConstant(RedDotSide),
        redDot->heightAnchor().constraintEqualToConstant(RedDotSide),
        chevron->widthAnchor().constraintEqualToConstant(10),
        chevron->heightAnchor().constraintEqualToConstant(16),
        schedule->heightAnchor().constraintGreaterThanOrEqualToConstant(44),
        map->heightAnchor().constraintEqualToConstant(EventDetailHeaderView::MapHeight),
    });

    // In the order the header declares them.
    build.outlet(header, "eventImageView", image);
    // The strings link these views to the header and the compiler does not check them, so renaming
    // an outlet means changing both sides. The spacer and the chevron have no outlet.
    build.outlet(header, "eventType", kind);
    build.outlet(header, "eventTitleLabel", title);
    build.outlet(header, "eventStatusButton", badge);
    build.outlet(header, "addressLabelButton", address);
    build.outlet(header, "eventDateTimeLabel", date);
    build.outlet(header, "addToCalendarButton", calendar);
    build.outlet(header, "mainHeaderstackView", main);
    // Despite its name this outlet is only the row around the badge; the column of title, place
    // and dates is the outlet above.
    build.outlet(header, "eventStackView", statusRow);
    build.outlet(header, "rootStackView", root);
    build.outlet(header, "onlineStackView", online);
    build.outlet(header, "onlineSelectionStackView", onlineSelection);
    build.outlet(header, "onlineImageView", onlineIcon);
    build.outlet(header, "onlineLabel", onlineText);
    build.outlet(header, "scheduleStackView", schedule);
    build.outlet(header, "scheduleLabel", scheduleText);
    build.outlet(header, "scheduleRedDot", redDot);
    build.outlet(header, "instructionLabel", instruction);
    build.outlet(header, "completedLabel", completed);
    build.outlet(header, "eventDescriptionStackView", descriptionStack);
    build.outlet(header, "descriptionCaptionLabel", caption);
    build.outlet(header, "eventDescriptionLabel", description);
    build.outlet(header, "locationMapStackView", mapStack);
    build.outlet(header, "locationMap", map);
}

}  // namespace

// Has to run before the layout is loaded by name; setUpHeaderView calls it when the name is not
// yet registered.
void EventDetailHeaderView::registerLayout() { platform::LayoutResource::registerLayout(LayoutName, buildEventDetailHeader); }

}  // namespace zova
