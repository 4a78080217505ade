// The older course detail's table header: the event picture across the top, then one stack of
// the title with the completion check, the date, the status with the add-to-calendar button, the
// location row, the venue notes, the register button, a separator and the description. Hidden
// rows of the stack take no room; the header's height is the stack's plus the picture's.

#include "Zova/events/ui/coursedetail/NUVCourseDetailLayout.hpp"

#include <memory>
#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/ui/coursedetail/NUVCourseDetailViewController.hpp"
#include "Zova/events/ui/coursedetail/NUVCourseLocationView.hpp"

namespace zova::coursedetail {

namespace {

// Registers a builder that creates the header's views, nests its rows in one vertical stack, pins
// the picture and the stack with constraints, and hands the parts to the owner. The owner receives
// the parts as named outlets and the button taps as named actions, so both sets of names must
// match those NUVCourseDetailViewController declares in its constructor. The heights that change
// later are handed out as constraints. Nothing ties the stack's bottom to the header, so the
// controller has to work out the header's height and set it.
constexpr double Side = 16;
// The starting height of the picture. The controller replaces it through the outlet on larger
// devices and adds it to the stack's height when it sizes the header.
constexpr double PhoneImageHeight = 190;
constexpr double LocationRowHeight = 32;
constexpr double ButtonHeight = 44;

// Makes a label for use under constraints or in a stack. A line count of 0 means no limit, so such
// a label grows with its text, while 1 cuts the text to a single line.
std::shared_ptr<platform::Label> headerLabel(platform::LayoutBuilder& build, const platform::Font& font, platform::Color colour,
                                             int lines) {
    auto label = build.make<platform::Label>();
    label->setFont(font);
    label->setTextColor(colour);
    label->setNumberOfLines(lines);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

void buildHeader(platform::LayoutBuilder& build) {
    auto header = build.makeTopLevel<platform::View>();
    // Only a starting size: viewDidLoad replaces the width with the list's, and resizeTableHeader
    // replaces the height with the measured one.
    header->setFrame({0, 0, 375, 600});
    header->setBackgroundColor(platform::SystemColor::systemBackground());

    auto image = build.make<platform::ImageView>();
    image->setContentMode(platform::ContentMode::ScaleAspectFill);
    // Aspect fill scales the picture until it covers the view, so one edge can overhang. Without
    // clipping it would be drawn over the rows below.
    image->setClipsToBounds(true);
    image->setBackgroundColor(platform::SystemColor::systemGray6());
    image->setTranslatesAutoresizingMaskIntoConstraints(false);

    auto title = headerLabel(build, platform::Font::boldSystemFont(22), platform::SystemColor::label(), 0);
    auto check = build.make<platform::ImageView>(
        platform::systemImageNamed("checkmark.circle.fill", platform::SymbolConfiguration::withPointSize(18)));
    check->setTintColor(NUVColorAdditions::globalTintColor());
    check->setContentMode(platform::ContentMode::ScaleAspectFit);
    // The check is made invisible by alpha, not hidden. It therefore keeps its 22 points in the
    // title row, and the title does not wrap differently when the course becomes completed.
    check->setAlpha(0);
    check->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto titleRow = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, check});
    titleRow->setAxis(platform::LayoutAxis::Horizontal);
    titleRow->setAlignment(platform::StackView::Alignment::Leading);
    titleRow->setSpacing(8);

    auto date = headerLabel(build, platform::Font::systemFont(15), platform::SystemColor::secondaryLabel(), 0);
    auto status = headerLabel(build, platform::Font::boldSystemFont(13), platform::SystemColor::label(), 1);
    auto calendar = build.make<platform::Button>(platform::Button::Type::System);
    calendar->setTitleColor(NUVColorAdditions::globalTintColor());
    // The high hugging priority holds the button at the width of its title, so the status label
    // takes the width left over in the row.
    calendar->setContentHuggingPriority(751, platform::LayoutAxis::Horizontal);
    calendar->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The action is looked up by name on the owner, so this text must equal the name the
    // controller declares.
    build.action(calendar, "didTapAddToCalendarButton:", platform::ControlEvent::TouchUpInside);
    auto statusRow = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{status, calendar});
    statusRow->setAxis(platform::LayoutAxis::Horizontal);
    statusRow->setAlignment(platform::StackView::Alignment::Center);
    statusRow->setSpacing(8);

    auto location = build.make<NUVCourseLocationView>();
    location->setBackgroundColor(platform::SystemColor::secondarySystemBackground());
    location->layer()->setCornerRadius(5);
    location->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The bundled icon face has no pin: the row leads with its text.
    auto pin = build.make<platform::ImageView>();
    pin->setTintColor(platform::SystemColor::secondaryLabel());
    pin->setContentMode(platform::ContentMode::ScaleAspectFit);
    pin->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto locationTitle = headerLabel(build, platform::Font::systemFont(15), platform::SystemColor::label(), 1);
    auto chevron = build.make<platform::ImageView>(
        platform::systemImageNamed("chevron.right", platform::SymbolConfiguration::withPointSize(13)));
    chevron->setTintColor(platform::SystemColor::tertiaryLabel());
    chevron->setContentMode(platform::ContentMode::ScaleAspectFit);
    chevron->setTranslatesAutoresizingMaskIntoConstraints(false);
    // These three are plain subviews and not stack rows, so their places come only from the
    // constraints below.
    location->addSubview(pin);
    location->addSubview(locationTitle);
    location->addSubview(chevron);

    auto notes = headerLabel(build, platform::Font::systemFont(14), platform::SystemColor::secondaryLabel(), 0);
    // Labels take no touches by default. Links in the notes, and those in the description further
    // down, can be tapped only with this on.
    notes->setUserInteractionEnabled(true);

    auto registration = build.make<platform::Button>(platform::Button::Type::Custom);
    registration->setBackgroundColor(NUVColorAdditions::globalTintColor());
    registration->setTitleColor(platform::Color::white());
    registration->layer()->setCornerRadius(8);
    registration->setTranslatesAutoresizingMaskIntoConstraints(false);
    build.action(registration, "didTapRegisterButton:", platform::ControlEvent::TouchUpInside);

    auto hairLine = build.make<platform::View>();
    hairLine->setBackgroundColor(platform::SystemColor::separator());
    hairLine->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto description = headerLabel(build, platform::Font::systemFont(15), platform::SystemColor::systemGray(), 0);
    description->setUserInteractionEnabled(true);

    // The order of this list is the order on screen, from top to bottom.
    auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{
        titleRow, date, statusRow, location, notes, registration, hairLine, description});
    stack->setAxis(platform::LayoutAxis::Vertical);
    stack->setAlignment(platform::StackView::Alignment::Fill);
    stack->setSpacing(10);
    // The date sits closer to the title than the other rows sit to each other: 4 points instead of
    // 10.
    stack->setCustomSpacing(4, titleRow);
    stack->setLayoutMarginsRelativeArrangement(true);
    // The margins run top, left, bottom, right. With a header 375 wide the rows get 375 - 16 - 16
    // = 343 points. layoutHeader subtracts the same 32 when it has to estimate the description's
    // width, so a change to Side has to be made there too.
    stack->setLayoutMargins({14, Side, 16, Side});
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);

    header->addSubview(image);
    header->addSubview(stack);

    // These three constraints are kept in variables because they are also outlets: the controller
    // or the location row can then change the constant without building the constraint again.
    auto imageHeight = image->heightAnchor().constraintEqualToConstant(PhoneImageHeight);
    auto locationHeight = location->heightAnchor().constraintEqualToConstant(LocationRowHeight);
    // Zero until layoutHeader measures the text and sets the real height.
    auto descriptionHeight = description->heightAnchor().constraintEqualToConstant(0);
    // Under the picture while it is there, else at the top.
    auto stackTop = stack->topAnchor().constraintEqualTo(header->topAnchor());
    // At 250 this constraint gives way to the required one that pins the stack to the picture's
    // bottom. When layoutHeader removes the picture, the picture's constraints go with it, and
    // this one alone pulls the stack up to the header's top.
    stackTop->setPriority(250);
    // Constraints between two views need a common ancestor, so this runs after all the subviews
    // are added. In a location row 343 wide, the title starts at 8 + 0 + 4 = 12 and ends at 343 -
    // 26 = 317. The chevron covers 325 to 335, which leaves 8 points between them.
    platform::LayoutConstraint::activate({
        image->topAnchor().constraintEqualTo(header->topAnchor()),
        image->leadingAnchor().constraintEqualTo(header->leadingAnchor()),
        image->trailingAnchor().constraintEqualTo(header->trailingAnchor()),
        imageHeight,
        stack->topAnchor().constraintEqualTo(image->bottomAnchor()),
        stackTop,
        stack->leadingAnchor().constraintEqualTo(header->leadingAnchor()),
        stack->trailingAnchor().constraintEqualTo(header->trailingAnchor()),
        check->widthAnchor().constraintEqualToConstant(22),
        check->heightAnchor().constraintEqualToConstant(22),
        locationHeight,
        pin->leadingAnchor().constraintEqualTo(location->leadingAnchor(), 8),
        pin->centerYAnchor().constraintEqualTo(location->centerYAnchor()),
        pin->widthAnchor().constraintEqualToConstant(0),
        pin->heightAnchor().constraintEqualToConstant(16),
        locationTitle->leadingAnchor().constraintEqualTo(pin->trailingAnchor(), 4),
        locationTitle->topAnchor().constraintEqualTo(location->topAnchor()),
        locationTitle->bottomAnchor().constraintEqualTo(location->bottomAnchor()),
        location->trailingAnchor().constraintEqualTo(locationTitle->trailingAnchor(), 26),
        location->trailingAnchor().constraintEqualTo(chevron->trailingAnchor(), 8),
        chevron->centerYAnchor().constraintEqualTo(location->centerYAnchor()),
        chevron->widthAnchor().constraintEqualToConstant(10),
        chevron->heightAnchor().constraintEqualToConstant(14),
        registration->heightAnchor().constraintEqualToConstant(ButtonHeight),
        hairLine->heightAnchor().constraintEqualToConstant(1),
        descriptionHeight,
    });

    // Each name must match a declareOutlet call in the controller's constructor.
    build.outlet("headerView", header);
    build.outlet("headerStackView", stack);
    build.outlet("eventImageView", image);
    build.outlet("eventImageViewHeightConstraint", imageHeight);
    build.outlet("courseCompletionCheckMark", check);
    build.outlet("courseTitleLabel", title);
    build.outlet("courseDatetimeLabel", date);
    build.outlet("statusLabel", status);
    build.outlet("addToCalendarButton", calendar);
    build.outlet("locationView", location);
    // With a view as first argument, the outlet belongs to that view. These four therefore land on
    // the location row, and the controller reaches the title through courseLocationTitleLabel.
    build.outlet(location, "courseLocationTitleLabel", locationTitle);
    build.outlet(location, "chevron", chevron);
    build.outlet(location, "mapIconPin", pin);
    build.outlet(location, "heightConstraint", locationHeight);
    build.outlet("venueNotesLabel", notes);
    build.outlet("registerButton", registration);
    build.outlet("hairLineSeparatorView", hairLine);
    build.outlet("courseDescription", description);
    build.outlet("courseDescriptionHeightConstraint", descriptionHeight);
}

}  // namespace

// Stores the builder under the name the controller later loads. The views are built at load time,
// when there is an owner to connect them to.
void registerHeaderLayout() { platform::LayoutResource::registerLayout(NUVCourseDetailViewController::HeaderLayoutName, buildHeader); }

}  // namespace zova::coursedetail
