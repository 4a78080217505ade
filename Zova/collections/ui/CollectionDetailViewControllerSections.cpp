// The collection screen's body: the snapshot of sections and rows, the section headers (expandable
// for a sectioned collection, blank otherwise), the hairline under each section, and expanding and
// collapsing a section.

#include <string>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/collections/ui/CollectionSectionHeaderView.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// Turns the screen's section list into what the table shows, with each section's `isExpanded` flag
// deciding whether its rows are listed. The table's header and footer callbacks build views from
// the same list by index. A tap on an expandable header goes back through the data source to the
// section object, flips its flag, brings the header into line and applies a new snapshot. Model
// flag and header flag are separate copies, so configuring a header before it can be tapped is
// what keeps them equal.
const CollectionDetailViewController::Sections& collectionSectionsNone() {
    // A static empty list lets the caller get a reference that stays valid after the return, even
    // when the screen has no sections.
    static const CollectionDetailViewController::Sections none;
    return none;
}

// The title area speaks the title label's text as its label and takes it as its only input label.
void collectionSectionsRenewTitleAccessibility(CollectionSectionHeaderView& header, bool expanded) {
    auto titleView = header.sectionTitleView();
    if (!titleView) return;
    auto titleLabel = header.sectionTitleLabel();
    auto spoken = titleLabel ? titleLabel->accessibilityLabel() : std::nullopt;
    titleView->setAccessibilityLabel(spoken);
    // Without a spoken label the list is left empty instead of holding one empty string.
    titleView->setAccessibilityUserInputLabels(spoken ? std::vector<std::string>{*spoken} : std::vector<std::string>{});
    titleView->setAccessibilityValue(NUVLocalization::sharedLocalizer().localizedValueForKey(
        expanded ? CollectionDetailViewController::ExpandedValueKey : CollectionDetailViewController::CollapsedValueKey));
}

// A list not yet in a window has no width class: the key window's is the one it will show in.
bool collectionSectionsRegularWidth(const platform::View& view) {
    auto traits = view.traitCollection();
    // `traits` is a copy, so the fallback changes nothing on the view. With no application or key
    // window it stays Unspecified, and the result is false.
    if (traits.horizontalSizeClass == platform::SizeClass::Unspecified)
        if (auto app = platform::Application::shared())
            if (auto window = app->keyWindow()) traits = window->traitCollection();
    return traits.horizontalSizeClass == platform::SizeClass::Regular;
}

}  // namespace

// Callers can loop without a null check. The reference points into `sections` when that is set, so
// it must not be kept across a replacement of the list.
const CollectionDetailViewController::Sections& CollectionDetailViewController::currentSections() const {
    return sections ? *sections : collectionSectionsNone();
}

std::shared_ptr<CollectionSection> CollectionDetailViewController::sectionAt(std::size_t index) const {
    const auto& all = currentSections();
    return index < all.size() ? all[index] : nullptr;
}

// Builds the whole snapshot anew on each call and leaves the differences to the data source. With
// sections of 4, 2 and 3 entries and the second collapsed, it holds three section keys and 7 rows.
// Does nothing until the data source exists.
void CollectionDetailViewController::applySnapshot(bool animatingDifferences) {
    if (!dataSource) return;
    Snapshot snapshot;
    std::vector<CollectionSection::Key> keys;
    for (const auto& section : currentSections()) keys.push_back({section});
    // Sections go in before any items, since appendItems() below names a section that must already
    // be in the snapshot. Collapsed sections are included too, which keeps their headers on screen
    // to be tapped open again.
    snapshot.appendSections(keys);
    for (const auto& section : currentSections()) {
        if (!section->isExpanded || !section->entities) continue;
        std::vector<ZOVAEntity::Key> rows;
        rows.reserve(section->entities->size());
        for (const auto& entry : *section->entities) rows.push_back({entry});
        snapshot.appendItems(rows, CollectionSection::Key{section});
    }
    dataSource->setDefaultRowAnimation(platform::RowAnimation::Top);
    dataSource->apply(snapshot, animatingDifferences);
}

// Header creation and height estimate both ask this, so they agree on which kind of header is in
// use. An unset sectionEnabled() counts as false.
bool CollectionDetailViewController::showsExpandableSectionHeaders() const {
    if (recommendationType != RecommendationType::Collection || !collection) return false;
    auto metaData = collection->guidedLearningMetaData();
    return metaData && metaData->sectionEnabled().value_or(false);
}

// Fills a dequeued header, which may still carry another section's content, so absent texts are
// cleared too. An index past the end leaves the header as it was.
void CollectionDetailViewController::configureSectionHeader(CollectionSectionHeaderView& header, std::size_t index) {
    auto section = sectionAt(index);
    if (!section) return;
    if (auto title = header.sectionTitleLabel())
        title->setText(section->title ? std::optional<std::string>(platform::Text::uppercased(*section->title)) : std::nullopt);
    // The tap handler has only the header to go by and reads this index back to find the section.
    header.setSectionIndex(static_cast<int>(index));
    // Copied from the model before the steps below that depend on it: the description's visibility
    // reads the header's own flag, and a later tap inverts that flag independently of the
    // section's.
    header.setIsExpanded(section->isExpanded);
    header.updateChevron();
    if (auto content = header.contentView()) content->setBackgroundColor(platform::SystemColor::systemBackground());
    // Must follow the setting of the title text, because it reads the title label back.
    collectionSectionsRenewTitleAccessibility(header, section->isExpanded);
    if (auto criteria = header.completionCriteriaLabel()) criteria->setText(section->sectionHeaderTitle().value_or(""));
    if (auto description = header.sectionDescriptionView()) description->setHidden(!header.isExpanded());
}

std::shared_ptr<platform::View> CollectionDetailViewController::makeBlankSectionHeader() {
    // The field holds a single blank header, so the former one is taken out of the table before
    // its reference is overwritten.
    if (blankFirstSectionHeaderView) blankFirstSectionHeaderView->removeFromSuperview();
    blankFirstSectionHeaderView = std::make_shared<platform::View>();
    blankFirstSectionHeaderView->setBackgroundColor(platform::SystemColor::systemBackground());
    return blankFirstSectionHeaderView;
}

std::shared_ptr<platform::View> CollectionDetailViewController::viewForHeader(platform::ListView& list, std::size_t section) {
    if (!showsExpandableSectionHeaders()) return makeBlankSectionHeader();
    auto header = std::dynamic_pointer_cast<CollectionSectionHeaderView>(list.dequeueReusableHeaderFooterView(SectionHeaderIdentifier));
    if (!header) return nullptr;
    configureSectionHeader(*header, section);
    // The handler is stored in the header, so it holds the screen weakly: a header does not keep
    // the screen alive, and a tap after the screen is gone does nothing.
    std::weak_ptr<CollectionDetailViewController> weak = weakSelf();
    header->setTitleTapHandler([weak](CollectionSectionHeaderView& tapped) {
        if (auto screen = weak.lock()) screen->sectionTappedWithRecognizer(&tapped);
    });
    return header;
}

std::optional<double> CollectionDetailViewController::heightForHeader(platform::ListView&, std::size_t) {
    // Both kinds size themselves: the expandable header to its content, the blank one to nothing.
    return platform::ListView::AutomaticDimension;
}

// Fills a header just as viewForHeader() does and reads its frame height. This is only the
// estimate; heightForHeader() asks for automatic sizing.
double CollectionDetailViewController::estimatedHeightForHeader(platform::ListView& list, std::size_t section) {
    if (!showsExpandableSectionHeaders()) return 0;
    auto header = std::dynamic_pointer_cast<CollectionSectionHeaderView>(list.dequeueReusableHeaderFooterView(SectionHeaderIdentifier));
    if (!header) return 0;
    configureSectionHeader(*header, section);
    return header->frame().size.height;
}

std::shared_ptr<platform::View> CollectionDetailViewController::viewForFooter(platform::ListView& list, std::size_t) {
    auto container = std::make_shared<platform::View>(platform::Rect{0, 0, list.bounds().size.width, SectionFooterHeight});
    container->setBackgroundColor(platform::SystemColor::systemBackground());
    auto line = std::make_shared<platform::View>();
    line->setBackgroundColor(platform::SystemColor::separator());
    // Otherwise the constraints made from the autoresizing mask would conflict with the ones
    // activated below.
    line->setTranslatesAutoresizingMaskIntoConstraints(false);
    container->addSubview(line);
    // In regular width the line keeps to the readable column; in any other it runs from edge to
    // edge.
    const bool regular = collectionSectionsRegularWidth(list);
    auto guide = container->readableContentGuide();
    platform::LayoutConstraint::activate({
        line->topAnchor().constraintEqualTo(container->topAnchor()),
        line->bottomAnchor().constraintEqualTo(container->bottomAnchor()),
        line->leadingAnchor().constraintEqualTo(regular ? guide->leadingAnchor() : container->leadingAnchor()),
        line->trailingAnchor().constraintEqualTo(regular ? guide->trailingAnchor() : container->trailingAnchor()),
    });
    return container;
}

std::optional<double> CollectionDetailViewController::heightForFooter(platform::ListView&, std::size_t) {
    return SectionFooterHeight;
}

void CollectionDetailViewController::sectionTappedWithRecognizer(platform::View* tapped) {
    auto* header = dynamic_cast<CollectionSectionHeaderView*>(tapped);
    // The negative check comes before the cast to an unsigned type, where -1 would turn into a
    // huge index.
    if (!header || !header->sectionIndex() || !dataSource || *header->sectionIndex() < 0) return;
    // Looked up in the data source, not in `sections`, so the index is read against the snapshot
    // the table was given.
    auto key = dataSource->sectionIdentifier(static_cast<std::size_t>(*header->sectionIndex()));
    if (!key || !key->section) return;
    auto section = key->section;
    // The key shares the section object, so the snapshot applied at the end sees the new flag. For
    // an open section with 5 entries it becomes false, and those 5 rows drop out while the section
    // key stays.
    section->isExpanded = !section->isExpanded;
    // The description's visibility below reads the header's flag, so it relies on this block
    // having run by then.
    platform::View::animate(ExpandCollapseDuration, [header] {
        header->setIsExpanded(!header->isExpanded());
        header->updateChevron();
    });
    if (auto criteria = header->completionCriteriaLabel()) criteria->setText(section->sectionHeaderTitle().value_or(""));
    if (auto description = header->sectionDescriptionView()) description->setHidden(!header->isExpanded());
    collectionSectionsRenewTitleAccessibility(*header, section->isExpanded);
    applySnapshot(true);
}

}  // namespace zova
