/*
 * Builds, styles and fills the header at the top of a session screen, and reports its two taps. A
 * layout builder is registered under a name, and loading that name hands back a header whose views
 * arrive through named outlets. Waking applies fonts, spacing and the hidden defaults, then one of
 * two configure paths puts data on top of them, so the order is register, load, configure. The
 * outlets are weak and may be empty, so each lookup is tested before use. Taps end in closures
 * that the screen supplies.
 */
#include "Zova/events/ui/session/SessionDetailHeaderView.hpp"

#include <cctype>
#include <vector>

#include "Platform/foundation/DateIntervalFormatter.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/AttributedText.hpp"
#include "Zova/kit/AttributedTextHelpers.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/String.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Gap above and below the root stack; the sides follow the readable content guide instead.
constexpr double HeaderInset = 16;
constexpr double MarkCornerRadius = 4;

std::string headerText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Works byte by byte. The cast to unsigned char is needed because toupper is undefined for
// negative values, which the bytes of accented UTF-8 letters have where char is signed. In the
// default C locale those bytes stay as they are, so "é" is not capitalised.
std::string upperCased(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The caller must place the returned label in a stack, because the header's own reference to it is
// weak and will not keep it alive.
std::shared_ptr<platform::Label> headerLabel(platform::LayoutBuilder& build, platform::TextStyle style, platform::Color color) {
    auto label = build.make<platform::Label>();
    label->setFont(FontHelpers::preferredFontForTextStyle(style));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(color);
    label->setNumberOfLines(0);
    return label;
}

// A button serving as a coloured badge, so it takes no touches. Its title, font and rounded
// corners come later, from setUpAppearance.
std::shared_ptr<platform::Button> statusMark(platform::LayoutBuilder& build, platform::Color background) {
    auto mark = build.make<platform::Button>(platform::Button::Type::Custom);
    mark->setBackgroundColor(background);
    mark->setTitleColor(platform::Color::white());
    mark->setContentEdgeInsets({3, 8, 3, 8});
    mark->setUserInteractionEnabled(false);
    return mark;
}

// An unconnected view counts as hidden. This reads the view's own flag, so a view inside a hidden
// row can still report as shown.
bool hidden(const std::shared_ptr<platform::View>& view) { return !view || view->isHidden(); }

}  // namespace

SessionDetailHeaderView::SessionDetailHeaderView() {
    // Each name must match the one given to build.outlet in registerLayout exactly, including the
    // lower-case s in mainHeaderstackView. An outlet left unconnected makes its accessor return
    // null.
    declareOutlet("sessionTitleLabel", sessionTitleLabel_);
    declareOutlet("addressLabel", addressLabel_);
    declareOutlet("sessionDateTimeLabel", sessionDateTimeLabel_);
    declareOutlet("addToCalendarButton", addToCalendarButton_);
    declareOutlet("mainHeaderstackView", mainHeaderstackView_);
    declareOutlet("sessionDescriptionStackView", sessionDescriptionStackView_);
    declareOutlet("rootStackView", rootStackView_);
    declareOutlet("statusStackView", statusStackView_);
    declareOutlet("completedStatusButton", completedStatusButton_);
    declareOutlet("noShowStatusButton", noShowStatusButton_);
    declareOutlet("descriptionCaptionLabel", descriptionCaptionLabel_);
    declareOutlet("sessionDescriptionLabel", sessionDescriptionLabel_);
    declareOutlet("sessionUnavailableLabel", sessionUnavailableLabel_);
    declareAction(AddToCalendarAction, [this](platform::Object*, const platform::Event*) { addToCalendarTapped(); });
    declareAction(ShowEventAction, [this](platform::Object* sender, const platform::Event*) {
        auto* recognizer = dynamic_cast<platform::GestureRecognizer*>(sender);
        // A recogniser can report several states for one touch, so just the Ended one opens the
        // event. For a sender that is null or not a recogniser the cast yields null, and the call
        // goes straight on to showEvent.
        if (recognizer && recognizer->state() != platform::GestureRecognizerState::Ended) return;
        showEvent();
    });
}

void SessionDetailHeaderView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto header = build.makeTopLevel<SessionDetailHeaderView>();
        header->setFrame({0, 0, 375, 240});
        header->setBackgroundColor(platform::SystemColor::systemBackground());

        auto title = headerLabel(build, platform::TextStyle::Title2, platform::SystemColor::label());
        auto address = headerLabel(build, platform::TextStyle::Subheadline, platform::SystemColor::secondaryLabel());
        auto time = headerLabel(build, platform::TextStyle::Subheadline, platform::SystemColor::secondaryLabel());
        auto completed = statusMark(build, platform::SystemColor::systemGreen());
        auto noShow = statusMark(build, platform::SystemColor::systemRed());
        auto statusStack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{completed, noShow});
        statusStack->setAxis(platform::LayoutAxis::Horizontal);
        statusStack->setSpacing(8);
        statusStack->setAlignment(platform::StackView::Alignment::Leading);
        auto calendar = build.make<platform::Button>(platform::Button::Type::System);
        // Its own row keeps the button at its natural width on the leading side.
        auto calendarRow = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{calendar, build.make<platform::View>()});
        calendarRow->setAxis(platform::LayoutAxis::Horizontal);
        calendarRow->setAlignment(platform::StackView::Alignment::Center);
        auto caption = headerLabel(build, platform::TextStyle::Footnote, platform::SystemColor::label());
        caption->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Footnote, platform::FontWeight::Semibold));
        auto description = headerLabel(build, platform::TextStyle::Subheadline, platform::SystemColor::systemGray());
        auto descriptionStack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{caption, description});
        descriptionStack->setAxis(platform::LayoutAxis::Vertical);
        descriptionStack->setSpacing(4);
        auto unavailable = headerLabel(build, platform::TextStyle::Subheadline, platform::SystemColor::label());

        auto main = build.make<platform::StackView>(
            std::vector<std::shared_ptr<platform::View>>{title, address, time, statusStack, calendarRow, descriptionStack, unavailable});
        main->setAxis(platform::LayoutAxis::Vertical);
        main->setAlignment(platform::StackView::Alignment::Fill);
        // The default gap. setUpAppearance overrides it after the title, address and time, so 12
        // applies from the status row downwards.
        main->setSpacing(12);
        auto root = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{main});
        root->setAxis(platform::LayoutAxis::Vertical);
        root->setTranslatesAutoresizingMaskIntoConstraints(false);
        header->addSubview(root);
        auto readable = header->readableContentGuide();
        // The trailing and bottom pairs start from the outer edge so that the inset stays a
        // positive number. Top and bottom together let the content set the height: a root stack
        // 200 high gives a header of 16 + 200 + 16 = 232.
        platform::LayoutConstraint::activate({
            root->topAnchor().constraintEqualTo(header->topAnchor(), HeaderInset),
            root->leadingAnchor().constraintEqualTo(readable->leadingAnchor()),
            readable->trailingAnchor().constraintEqualTo(root->trailingAnchor()),
            header->bottomAnchor().constraintEqualTo(root->bottomAnchor(), HeaderInset),
        });

        build.outlet(header, "sessionTitleLabel", title);
        build.outlet(header, "addressLabel", address);
        build.outlet(header, "sessionDateTimeLabel", time);
        build.outlet(header, "addToCalendarButton", calendar);
        build.outlet(header, "mainHeaderstackView", main);
        build.outlet(header, "sessionDescriptionStackView", descriptionStack);
        build.outlet(header, "rootStackView", root);
        build.outlet(header, "statusStackView", statusStack);
        build.outlet(header, "completedStatusButton", completed);
        build.outlet(header, "noShowStatusButton", noShow);
        build.outlet(header, "descriptionCaptionLabel", caption);
        build.outlet(header, "sessionDescriptionLabel", description);
        build.outlet(header, "sessionUnavailableLabel", unavailable);
        // The show-event action is not wired here; configure attaches it, and then just to a note
        // that carries a link.
        build.action(calendar, AddToCalendarAction, platform::ControlEvent::TouchUpInside, header);
    });
}

std::shared_ptr<SessionDetailHeaderView> SessionDetailHeaderView::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    // registerLayout has to have run first. Until then the result is null, and callers must cope
    // with that.
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<SessionDetailHeaderView>(objects.front());
}

void SessionDetailHeaderView::awakeFromNib() {
    setUpAppearance();
}

// Sets the defaults that both configure paths rely on. The marks and the note start hidden, so a
// path that does not mention them leaves them out; configureUnavailable, for instance, does not
// touch the marks.
void SessionDetailHeaderView::setUpAppearance() {
    if (auto main = mainHeaderstackView()) {
        // Each number is the gap after the named view: 10 below the title, 4 between address and
        // time, 11 below the time.
        if (auto title = sessionTitleLabel()) main->setCustomSpacing(10, title);
        if (auto address = addressLabel()) main->setCustomSpacing(4, address);
        if (auto time = sessionDateTimeLabel()) main->setCustomSpacing(11, time);
    }
    const auto markFont = FontHelpers::preferredFontForTextStyle(platform::TextStyle::Caption2, platform::FontWeight::Semibold);
    for (const auto& mark : {noShowStatusButton(), completedStatusButton()}) {
        if (!mark) continue;
        if (auto label = mark->titleLabel()) {
            label->setFont(markFont);
            label->setAdjustsFontForContentSizeCategory(true);
        }
        mark->layer()->setCornerRadius(MarkCornerRadius);
        mark->setClipsToBounds(true);
        mark->setHidden(true);
    }
    if (auto noShow = noShowStatusButton()) noShow->setTitle(headerText(NoShowKey));
    if (auto completed = completedStatusButton()) completed->setTitle(upperCased(headerText(CompletedKey)));
    if (auto title = sessionTitleLabel()) {
        // Overrides the font set by headerLabel, so a weight chosen there would not reach the
        // title.
        title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Title2, platform::FontWeight::Bold));
        title->setAdjustsFontForContentSizeCategory(true);
    }
    if (auto calendar = addToCalendarButton()) {
        if (auto label = calendar->titleLabel()) label->setAdjustsFontForContentSizeCategory(true);
        calendar->setTitle(headerText(AddToCalendarKey));
    }
    if (auto note = sessionUnavailableLabel()) note->setHidden(true);
    // The caption and text stop being separate accessibility elements and their stack becomes one,
    // so a screen reader gets a single phrase, which configure composes.
    if (auto caption = descriptionCaptionLabel()) caption->setIsAccessibilityElement(false);
    if (auto description = sessionDescriptionLabel()) description->setIsAccessibilityElement(false);
    if (auto block = sessionDescriptionStackView()) {
        block->setIsAccessibilityElement(true);
        block->setAccessibilityTraits(platform::AccessibilityTrait::StaticText);
    }
}

// Both ends are needed, so a session with just a start gives an empty string. Going through double
// loses nothing for present-day values: about 1.7 trillion milliseconds is far below 2 to the
// power 53, up to which a double holds whole numbers exactly.
std::string SessionDetailHeaderView::timeRangeText(std::optional<std::int64_t> startMilliseconds,
                                                   std::optional<std::int64_t> endMilliseconds) {
    if (!startMilliseconds || !endMilliseconds) return {};
    return platform::DateIntervalFormatter(TimeTemplate)
        .string(NUVDateAdditions::dateFromTimeStamp(double(*startMilliseconds)),
                NUVDateAdditions::dateFromTimeStamp(double(*endMilliseconds)));
}

// Expects a header fresh from the layout. Some steps go one way: the address and description block
// are hidden but not shown again, and a linked note gains a recogniser on each call, so another
// session needs a new header.
void SessionDetailHeaderView::configure(const NUVTrainingSession& session) {
    if (auto title = sessionTitleLabel()) title->setText(session.title());
    auto address = addressLabel();
    auto time = sessionDateTimeLabel();
    if (address) address->setText(std::string());
    if (time) time->setText(std::string());
    auto caption = descriptionCaptionLabel();
    if (caption) caption->setText(headerText(DescriptionCaptionKey));

    std::optional<platform::AttributedString> description;
    if (auto html = session.titleDesc()) description = String::htmlAttributedString(*html);
    if (auto block = sessionDescriptionStackView()) {
        if (description) {
            AttributedText::applyingDynamicTypeFonts(*description, platform::TextStyle::Subheadline, platform::SystemColor::systemGray());
            if (auto label = sessionDescriptionLabel()) label->setAttributedText(*description);
            std::string spoken;
            // Joins the parts that are not blank: a caption "About" and a text "Safety walk"
            // become "About, Safety walk". With a blank caption the text stands alone, because the
            // separator is added just when something precedes it.
            for (const auto& part : StringListAdditions::nonBlankStrings({caption ? caption->text() : std::nullopt, description->string()}))
                spoken += (spoken.empty() ? "" : ", ") + part;
            block->setAccessibilityLabel(spoken);
        } else {
            block->setHidden(true);
        }
    }

    if (address) {
        if (auto place = session.location()) address->setText(*place);
        else address->setHidden(true);
    }
    if (time) time->setText(timeRangeText(session.startDate(), session.endDate()));
    // Completion comes from the session and the no-show mark from its event, so the two are
    // decided independently.
    if (auto completed = completedStatusButton()) completed->setHidden(!session.isSessionCompleted());

    auto event = session.event();
    // Classroom merely fills the variable when there is no event; the uses of type below sit
    // behind an event check.
    const EventType type = event ? eventtype::typeOf(event->type()) : EventType::Classroom;
    if (event) {
        const EventStatus status = eventtype::statusOf(event->status());
        // Shown for a challenge in any status but Invited: a registered challenge shows the
        // button, while an invited one or a classroom event hides it. Without an event the button
        // keeps its state from the layout.
        setCalendarHidden(type != EventType::Challenge || status == EventStatus::Invited);
        if (auto noShow = noShowStatusButton()) noShow->setHidden(status != EventStatus::NoShow);
    }

    auto course = session.course();
    auto note = sessionUnavailableLabel();
    if (!note) return;
    if (!course || course->isAccessible()) {
        note->setHidden(true);
        return;
    }
    note->setHidden(false);
    if (!event) return;
    // The order decides the wording. A challenge gets its own text even when showLinkToEvent is
    // set, other events get the plain text when no link is wanted, and whatever passes both tests
    // becomes a linked note.
    if (type == EventType::Challenge) return showNote(headerText(ChallengeRegistrationKey));
    if (!showLinkToEvent) return showNote(headerText(RegistrationKey));

    // The range covers the event title from 0 to its full length before it is inserted, so the
    // tint marks the title and not the sentence around it.
    platform::TextAttributes tinted;
    tinted.foregroundColor = NUVColorAdditions::globalTintColor();
    platform::AttributedString eventTitle(event->title().value_or(std::string()));
    eventTitle.addAttributes(tinted, {0, eventTitle.length()});
    note->setAttributedText(AttributedTextHelpers::formatWithAttributedArguments(platform::AttributedString(headerText(LinkedRegistrationKey)),
                                                                                 {eventTitle}));
    // The recogniser sits on the label, so a tap anywhere on the note counts, not just on the
    // tinted title. shared_from_this requires the header to be held by a shared_ptr already, as
    // one from loadFromLayout is.
    note->setUserInteractionEnabled(true);
    note->addGestureRecognizer(platform::GestureRecognizer::make<platform::TapGesture>(shared_from_this(), platform::Action(ShowEventAction)));
    noteLinked_ = true;
}

void SessionDetailHeaderView::setCalendarHidden(bool hide) {
    auto calendar = addToCalendarButton();
    if (!calendar) return;
    // The button is hidden itself and not just through its row, since describeInto reads the
    // button's own flag. The row is left alone if it is the main stack, because hiding that would
    // blank the header.
    calendar->setHidden(hide);
    // The button's row goes with it, so the stack leaves no gap.
    if (auto row = calendar->superview(); row && row != mainHeaderstackView()) row->setHidden(hide);
}

// Sets the text alone; the caller decides whether the note is visible.
void SessionDetailHeaderView::showNote(const std::string& text) {
    if (auto note = sessionUnavailableLabel()) note->setText(text);
}

// There is no event or course to consult on this path, so the calendar button is hidden and the
// note shown whatever the record holds.
void SessionDetailHeaderView::configureUnavailable(const UnavailableSession& session) {
    if (auto title = sessionTitleLabel()) title->setText(session.title.value_or(std::string()));
    if (auto description = sessionDescriptionLabel()) {
        description->setText(session.titleDesc.value_or(std::string()));
        // An empty line would only leave a gap in the stack.
        description->setHidden(!session.titleDesc);
    }
    setCalendarHidden(true);
    if (auto note = sessionUnavailableLabel()) note->setHidden(false);
    showNote(headerText(session.isChallengeCourse ? ChallengeRegistrationKey : NotInvitedKey));
}

// The closure is optional, and calling an empty std::function throws, hence the test here and in
// showEvent.
void SessionDetailHeaderView::addToCalendarTapped() {
    if (addToCalendarBlock) addToCalendarBlock();
}

void SessionDetailHeaderView::showEvent() {
    if (showEventBlock) showEventBlock();
}

// The calendar word is written in both states, the others just when their view is shown. A
// registered challenge with an accessible course and no completion adds calendar=shown and nothing
// more.
void SessionDetailHeaderView::describeInto(platform::DescribeNode& node) const {
    View::describeInto(node);
    node.addWord(std::string("calendar=") + (hidden(addToCalendarButton()) ? "hidden" : "shown"));
    if (!hidden(completedStatusButton())) node.addWord("completed");
    if (!hidden(noShowStatusButton())) node.addWord("noShow");
    if (!hidden(sessionUnavailableLabel())) node.addWord(noteLinked_ ? "note=linked" : "note=plain");
}

}  // namespace zova
