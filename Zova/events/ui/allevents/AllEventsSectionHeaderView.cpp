/*
 * Builds the header from code as a loadable layout, fills its segments on waking, and turns taps
 * into two callbacks for whoever owns it. The constructor declares outlets and actions by name,
 * build connects the created views to those names, and awakeFromNib then sets up segments, sort
 * label and starting order. A segment change goes through segmentControlChanged to
 * eventFilterChangedBlock, a label tap through showSortByOptions to showSortOptionsBlock. The
 * header sorts nothing itself: it keeps selectedSortOption, which its owner must update before
 * calling setSortLabel.
 */
#include "Zova/events/ui/allevents/AllEventsSectionHeaderView.hpp"

#include <optional>
#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/controls/SegmentPicker.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/gestures/TapGesture.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/StringListAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

std::string headerText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

}  // namespace

// The outlet and action names used here must match those declared in the constructor. When the
// header is a load's top-level object it has to be created first, because loadFromLayout takes the
// front object.
std::shared_ptr<AllEventsSectionHeaderView> AllEventsSectionHeaderView::build(platform::LayoutBuilder& build, bool topLevel) {
    auto header = topLevel ? build.makeTopLevel<AllEventsSectionHeaderView>() : build.make<AllEventsSectionHeaderView>();
    header->setFrame({0, 0, 375, 92});
    header->setBackgroundColor(platform::SystemColor::systemBackground());
    auto segments = build.make<platform::SegmentPicker>();
    auto label = build.make<platform::Label>();
    label->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Subheadline, platform::FontWeight::Semibold));
    label->setAdjustsFontForContentSizeCategory(true);
    label->setTextColor(NUVColorAdditions::globalTintColor());
    auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{segments, label});
    stack->setAxis(platform::LayoutAxis::Vertical);
    stack->setSpacing(12);
    stack->setAlignment(platform::StackView::Alignment::Fill);
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto separator = build.make<platform::View>();
    separator->setBackgroundColor(platform::SystemColor::separator());
    separator->setTranslatesAutoresizingMaskIntoConstraints(false);
    header->addSubview(stack);
    header->addSubview(separator);
    // The stack sits 12 from the top and 12 from the bottom, so the header's height follows from
    // its contents and heightForHeader can fit it. The sides follow the readable guide, while the
    // separator runs the full width.
    platform::LayoutConstraint::activate({
        stack->topAnchor().constraintEqualTo(header->topAnchor(), 12),
        stack->leadingAnchor().constraintEqualTo(header->readableContentGuide()->leadingAnchor()),
        header->readableContentGuide()->trailingAnchor().constraintEqualTo(stack->trailingAnchor()),
        header->bottomAnchor().constraintEqualTo(stack->bottomAnchor(), 12),
        segments->heightAnchor().constraintEqualToConstant(platform::SegmentPicker::Height),
        separator->leadingAnchor().constraintEqualTo(header->leadingAnchor()),
        separator->trailingAnchor().constraintEqualTo(header->trailingAnchor()),
        separator->bottomAnchor().constraintEqualTo(header->bottomAnchor()),
        separator->heightAnchor().constraintEqualToConstant(0.5),
    });
    build.outlet(header, "segmentedControl", segments);
    build.outlet(header, "sortByLabel", label);
    build.outlet(header, "bottomSeparator", separator);
    build.action(segments, AllEventsSectionHeaderView::SegmentChangedAction, platform::ControlEvent::ValueChanged, header);
    return header;
}

AllEventsSectionHeaderView::AllEventsSectionHeaderView() {
    declareOutlet("segmentedControl", segmentedControl_);
    declareOutlet("sortByLabel", sortByLabel_);
    declareOutlet("bottomSeparator", bottomSeparator_);
    declareAction(SegmentChangedAction, [this](platform::Object*, const platform::Event*) { segmentControlChanged(); });
    // A recognizer as sender counts only in its Ended state, so one tap opens the choices once. A
    // sender that is not a recognizer, or is null, fails the cast and goes straight through.
    declareAction(ShowSortAction, [this](platform::Object* sender, const platform::Event*) {
        auto* recognizer = dynamic_cast<platform::GestureRecognizer*>(sender);
        if (recognizer && recognizer->state() != platform::GestureRecognizerState::Ended) return;
        showSortByOptions();
    });
}

void AllEventsSectionHeaderView::registerLayout() { platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& builder) { (void)build(builder, true); }); }

std::shared_ptr<AllEventsSectionHeaderView> AllEventsSectionHeaderView::loadFromLayout() {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, nullptr);
    // An empty load and a front object of another type both give null, so callers have one failure
    // case to check.
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<AllEventsSectionHeaderView>(objects.front());
}

void AllEventsSectionHeaderView::awakeFromNib() {
    if (auto segments = segmentedControl()) {
        // Segments are rebuilt with each filter's raw value as its index, since
        // segmentControlChanged turns the selected index back into a filter the same way. This
        // needs allCases to run in raw value order from 0, or an insert would land past the end.
        segments->removeAllSegments();
        for (EventFilter filter : eventfilter::allCases)
            segments->insertSegment(eventfilter::title(filter), static_cast<std::size_t>(eventfilter::rawValue(filter)), false);
    }
    // The view is not in a window yet: the key window's width class is the one it will show in.
    auto sizeClass = traitCollection().horizontalSizeClass;
    if (sizeClass == platform::SizeClass::Unspecified) sizeClass = platform::TraitCollection::current().horizontalSizeClass;
    // At regular width the label gets no tap gesture and is hidden with the separator; the screen
    // offers a Sort button there instead. Any other width class makes the label tappable.
    if (sizeClass == platform::SizeClass::Regular) {
        if (auto label = sortByLabel()) label->setHidden(true);
        if (auto separator = bottomSeparator()) separator->setHidden(true);
    } else if (auto label = sortByLabel()) {
        label->setUserInteractionEnabled(true);
        label->addGestureRecognizer(platform::GestureRecognizer::make<platform::TapGesture>(shared_from_this(), ShowSortAction));
    }
    // Set before the label text, because setSortLabel reads the chevron's direction from this
    // field and not from its argument.
    selectedSortOption = EventSortByType::EventDateAscending;
    setSortLabel(eventsort::sortedByText(selectedSortOption));
}

// Draws the text with a chevron and gives VoiceOver the direction as a word, since the chevron is
// only an image. Only the text comes from the caller; the direction comes from selectedSortOption,
// so a caller that changes the order must set that field first.
void AllEventsSectionHeaderView::setSortLabel(const std::string& text) {
    auto label = sortByLabel();
    if (!label) return;
    const bool descending = eventsort::isDescending(selectedSortOption);
    auto image = platform::systemImageNamed(descending ? "chevron.down" : "chevron.up");
    std::optional<std::string> direction;
    // The direction word is looked up only when the symbol exists. Without it, direction stays
    // empty and the spoken label is the text alone.
    if (image) {
        image = image->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
        direction = headerText(descending ? DescendingKey : AscendingKey);
    }
    platform::AttributedString shown(text);
    shown.append(platform::AttributedString(" "));
    platform::TextAttachment chevron;
    chevron.image = image;
    // The attachment takes the symbol's own size, from origin 0,0; without an image the bounds
    // keep their default.
    if (image) chevron.bounds = platform::Rect{0, 0, image->size().width, image->size().height};
    shown.append(platform::AttributedString::withAttachment(chevron));
    label->setAttributedText(shown);
    std::string spoken;
    // The comma goes in only once something has been added: text "T" with direction "D" is spoken
    // as "T, D", and "T" alone has no trailing comma.
    for (const auto& part : StringListAdditions::nonBlankStrings({text, direction})) spoken += (spoken.empty() ? "" : ", ") + part;
    label->setAccessibilityLabel(spoken);
}

void AllEventsSectionHeaderView::segmentControlChanged() {
    auto segments = segmentedControl();
    if (!segments) return;
    // No selection (-1) and anything past the three sections is ignored.
    auto filter = eventfilter::fromRawValue(segments->selectedSegmentIndex());
    if (!filter) return;
    // Stored before the callback runs, so a receiver that reads the header back sees the new
    // section. The order is passed along unchanged, which keeps the current sorting when the user
    // switches sections.
    selectedEventFilter = *filter;
    if (eventFilterChangedBlock) eventFilterChangedBlock(selectedEventFilter, selectedSortOption);
}

void AllEventsSectionHeaderView::showSortByOptions() {
    if (showSortOptionsBlock) showSortOptionsBlock();
}

// Adds the section and the order to the base description, for example "filter=Invited
// order=EventDateAscending" for a new header.
void AllEventsSectionHeaderView::describeInto(platform::DescribeNode& node) const {
    View::describeInto(node);
    node.addWord(std::string("filter=") + eventfilter::name(selectedEventFilter));
    node.addWord(std::string("order=") + eventsort::name(selectedSortOption));
}

}  // namespace zova
