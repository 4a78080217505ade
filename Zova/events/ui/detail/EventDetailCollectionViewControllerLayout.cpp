// The event detail's layout: one full-width column, most sections on a rounded card; the
// description and instruction rows measured on a sizing cell, the map as high as the text size
// makes it.

#include <algorithm>
#include <memory>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/events/ui/cells/EventDetailDescriptionCell.hpp"
#include "Zova/events/ui/cells/JoinEventCell.hpp"
#include "Zova/events/ui/coursework/EventMapCell.hpp"
#include "Zova/events/ui/detail/EventDetailCollectionViewController.hpp"
#include "Zova/events/ui/detail/EventDetailProgrammingError.hpp"
#include "Zova/kit/RoundedRectDecorationView.hpp"

namespace zova {

namespace {

using platform::DecorationItem;
using platform::EdgeInsets;
using platform::LayoutDimension;
using platform::LayoutGroup;
using platform::LayoutItem;
using platform::LayoutSection;
using platform::LayoutSize;

// Both messages go to eventDetailProgrammingError. The code after each report still returns
// something usable, so the layout does not depend on that call ending the program.
constexpr const char* CellSizingFailure = "Cannot create new cell for height estimates";
constexpr const char* UnknownLayoutSectionFailure = "Section cannot be determined for the event detail layout";
// Serves three times: as the estimate for an unknown section, as the height reported when no
// sizing cell could be made, and as the starting frame height of a sizing cell before it is
// measured.
constexpr double FallbackEstimate = 44;

// One full-width item of that height in a vertical group of one.
LayoutSection oneItemSection(LayoutDimension itemHeight, LayoutDimension groupHeight) {
    // Item and group heights are separate because some callers let them differ: a schedule row is
    // estimated at 35 inside a group estimated at 1, while the map passes the same absolute height
    // for both.
    const LayoutItem item = LayoutItem::withSize({LayoutDimension::fractionalWidth(1.0), itemHeight});
    return LayoutSection(LayoutGroup::vertical({LayoutDimension::fractionalWidth(1.0), groupHeight}, {item}));
}

// The insets are the card's own, apart from the section's content insets; the difference between
// the two is the padding seen between card edge and cell.
DecorationItem card(EdgeInsets insets) {
    auto decoration = DecorationItem::background(EventDetailCollectionViewController::RoundedRectElementKind);
    decoration.contentInsets = insets;
    return decoration;
}

// The sizing cell of a layout: the last object the layout makes, with the screen as its owner.
template <class Cell>
std::shared_ptr<Cell> sizingCell(const char* layoutName, const std::shared_ptr<platform::Object>& owner) {
    // Stays null when the layout is not registered, makes no objects, or ends with an object of
    // another class. Callers must therefore check the result even though the failure has been
    // reported.
    std::shared_ptr<Cell> made;
    if (platform::LayoutResource::exists(layoutName)) {
        auto objects = platform::LayoutResource::load(layoutName, owner);
        if (!objects.empty()) made = std::dynamic_pointer_cast<Cell>(objects.back());
    }
    if (!made) eventDetailProgrammingError(CellSizingFailure);
    return made;
}

}  // namespace

std::shared_ptr<platform::CompositionalLayout> EventDetailCollectionViewController::makeLayout() {
    platform::CompositionalConfiguration configuration;
    configuration.interSectionSpacing = InterSectionSpacing;
    // The layout keeps this closure, and a strong capture would close a cycle once the screen's
    // own collection view holds the layout.
    auto weak = weakSelf();
    auto layout = std::make_shared<platform::CompositionalLayout>(
        [weak](std::size_t index, const platform::LayoutEnvironment&) -> std::optional<LayoutSection> {
            auto screen = weak.lock();
            if (!screen) return std::nullopt;
            return screen->sectionLayout(index);
        },
        configuration);
    // Must be registered under the same kind that card() puts on its decoration items, or the
    // sections' cards have no view class to draw them.
    layout->registerDecorationView<RoundedRectDecorationView>(RoundedRectElementKind);
    return layout;
}

double EventDetailCollectionViewController::horizontalInset() {
    auto root = view();
    const auto traits = root->traitCollection();
    // Everything but the regular width class takes the fixed 20 points, an unspecified class
    // included; only regular width goes on to the readable guide.
    if (traits.horizontalSizeClass != platform::SizeClass::Regular) return CompactSideInset;
    auto navigation = navigationController();
    // The guide is read from the navigation controller's view when that is loaded, otherwise from
    // the screen's own, so the inset is a distance from the left edge of whichever view was
    // chosen.
    auto holder = navigation && navigation->isViewLoaded() ? navigation->view() : root;
    const auto guide = holder->readableContentGuide()->layoutFrame();
    if (guide.width() > 0) return guide.minX();
    // The guide has a frame only once a constraint uses it; else its edge by the toolkit's rule.
    return platform::LayoutGuide::readableContentInsets(holder->bounds().width(), holder->layoutMargins(),
                                                        traits.preferredContentSizeCategory)
        .left;
}

std::optional<LayoutSection> EventDetailCollectionViewController::sectionLayout(std::size_t index) {
    // Indexes are positions in `sections`, so that vector has to match the section count the
    // collection view works with when the layout is asked.
    if (index >= sections.size()) {
        eventDetailProgrammingError(UnknownLayoutSectionFailure);
        return fullWidthSection(LayoutDimension::estimated(FallbackEstimate));
    }
    switch (sections[index]) {
        case SectionKind::banner: return fullWidthSection(LayoutDimension::estimated(1));
        // The same value as EventImageCell::ImageSide, written out here; the two have to change
        // together.
        case SectionKind::image: return fullWidthSection(LayoutDimension::absolute(393));
        case SectionKind::description: return descriptionSection();
        case SectionKind::join: return joinSection();
        case SectionKind::schedule: return scheduleSection();
        case SectionKind::instruction: return instructionSection();
        case SectionKind::map: return mapSection();
        case SectionKind::unregister: return unregisterSection();
    }
    // Reached only if the stored value is none of the kinds handled above.
    return std::nullopt;
}

// No content insets are set, so the banner and the picture run from edge to edge, unlike the
// sections inset by horizontalInset().
LayoutSection EventDetailCollectionViewController::fullWidthSection(LayoutDimension height) {
    return oneItemSection(height, LayoutDimension::estimated(1));
}

LayoutSection EventDetailCollectionViewController::descriptionSection() {
    const double s = horizontalInset();
    const double height = measuredDescriptionHeight();
    const bool imageShown = std::find(sections.begin(), sections.end(), SectionKind::image) != sections.end();
    auto section = oneItemSection(LayoutDimension::estimated(height), LayoutDimension::estimated(height));
    // The card starts 20 points above the text in both cases: 20 - 0 below a picture, 30 - 10
    // without one. Only the outer gap above the card changes, by 10 points.
    section.contentInsets = {imageShown ? 20.0 : 30.0, s, 20, s};
    section.decorationItems = {card({imageShown ? 0.0 : 10.0, s, 0, s})};
    section.orthogonalScrolling = LayoutSection::OrthogonalScrolling::None;
    return section;
}

LayoutSection EventDetailCollectionViewController::joinSection() {
    const double s = horizontalInset();
    const bool compact = view()->traitCollection().horizontalSizeClass == platform::SizeClass::Compact;
    auto section = oneItemSection(LayoutDimension::estimated(1), LayoutDimension::estimated(1));
    // Card padding above the content is 10 points either way (20 - 10 in compact width, 10 - 0
    // otherwise); compact width adds 10 points outside the card.
    section.contentInsets = {compact ? 20.0 : 10.0, s, 10, s};
    section.decorationItems = {card({compact ? 10.0 : 0.0, s, 0, s})};
    section.orthogonalScrolling = LayoutSection::OrthogonalScrolling::None;
    return section;
}

LayoutSection EventDetailCollectionViewController::scheduleSection() {
    const double s = horizontalInset();
    auto section = oneItemSection(LayoutDimension::estimated(35), LayoutDimension::estimated(1));
    section.contentInsets = {0, s, 0, s};
    // The card belongs to the section, not to a row, so all course-work rows lie on one continuous
    // card.
    section.decorationItems = {card({0, s, 0, s})};
    return section;
}

LayoutSection EventDetailCollectionViewController::instructionSection() {
    const double s = horizontalInset();
    const double height = measuredInstructionHeight();
    auto section = oneItemSection(LayoutDimension::estimated(height), LayoutDimension::estimated(height));
    section.contentInsets = {10, s, 10, s};
    section.decorationItems = {card({0, s, 0, s})};
    section.orthogonalScrolling = LayoutSection::OrthogonalScrolling::None;
    return section;
}

LayoutSection EventDetailCollectionViewController::mapSection() {
    const double s = horizontalInset();
    const double height = mapHeight();
    // An absolute height does not follow the cell, so a new text size takes effect here only when
    // the section is built again. Until then the cell's own height constraint, at priority 999,
    // gives way to the frame.
    auto section = oneItemSection(LayoutDimension::absolute(height), LayoutDimension::absolute(height));
    section.contentInsets = {10, s, 0, s};
    section.orthogonalScrolling = LayoutSection::OrthogonalScrolling::None;
    return section;
}

LayoutSection EventDetailCollectionViewController::unregisterSection() {
    const double s = horizontalInset();
    auto section = oneItemSection(LayoutDimension::estimated(1), LayoutDimension::estimated(1));
    section.contentInsets = {10, s, 20, s};
    section.orthogonalScrolling = LayoutSection::OrthogonalScrolling::None;
    return section;
}

double EventDetailCollectionViewController::mapHeight() const {
    // Scales the same 135 points with the same body metrics as EventMapCell, but reads the current
    // trait collection where the cell reads its own text size.
    return platform::FontMetrics(platform::TextStyle::Body)
        .scaledValue(EventMapCell::MapHeight, platform::TraitCollection::current().preferredContentSizeCategory);
}

double EventDetailCollectionViewController::measuredDescriptionHeight() {
    // Each call loads a new cell, so the cost recurs whenever the description section is built.
    // shared_from_this() requires the screen to be owned by a shared_ptr already.
    auto cell = sizingCell<EventDetailDescriptionCell>(EventDetailDescriptionCell::LayoutName, shared_from_this());
    if (!cell) return FallbackEstimate;
    if (event) cell->configure(event);
    // A collection 390 points wide with insets of 20 gives 390 - 40 = 350. Without a collection
    // view, or when the insets exceed its width, the result is 0 and never negative.
    const double width = std::max(0.0, collectionView_ ? collectionView_->bounds().width() - 2 * horizontalInset() : 0);
    // A fresh cell has no size yet: it is given the target width before it measures its content.
    cell->setFrame({0, 0, width, FallbackEstimate});
    cell->layoutIfNeeded();
    // Priority 1000 holds the width while 50 lets the height grow from the target of 0 to what the
    // content needs.
    const double height = cell->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
    cell->prepareForReuse();
    return height;
}

double EventDetailCollectionViewController::measuredInstructionHeight() {
    auto cell = sizingCell<JoinEventCell>(JoinEventCell::LayoutName, shared_from_this());
    if (!cell) return FallbackEstimate;
    // The instruction note uses the join cell's layout, filled through configureInstruction, so a
    // change to that layout also alters this height. Without an event the cell is measured as
    // loaded.
    if (event) cell->configureInstruction(event);
    const double width = std::max(0.0, collectionView_ ? collectionView_->bounds().width() - 2 * horizontalInset() : 0);
    cell->setFrame({0, 0, width, FallbackEstimate});
    cell->layoutIfNeeded();
    return cell->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
}

}  // namespace zova
