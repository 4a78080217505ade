// The Discover screen's collection view: how it is made and registered, its layout and the sizes
// the section builders share.

#include <cctype>
#include <memory>
#include <string>
#include <string_view>

#include "Platform/foundation/CapitalizedWords.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/discover/tab/CompactFeaturedCollectionViewCell.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/discover/tab/LargeFeaturedCollectionViewCell.hpp"
#include "Zova/discover/tab/SpotlightSupplementaryView.hpp"
#include "Zova/discover/ui/CollectionWrapperCell.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/kit/GradientBackgroundDecorationView.hpp"
#include "Zova/kit/NoResultsView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/cells/OptInProgramCell.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/shortvideo/ui/ZOVAPlusCell.hpp"

namespace zova {

namespace {

// Creates the grid and its compositional layout, and supplies the widths, spacings, cell choice
// and header texts that the section builders read. setupCollectionView gives the grid the layout
// from makeLayout; for a section index that layout calls back into makeSection, which looks the
// index up in sections_ and picks a builder. The size helpers store nothing: they read
// layoutTraits on each call, so a new text size or width class takes effect at the next pass.
// Widths come from the bounds of collectionView_, so the grid has to be set before they mean
// anything.
std::string layoutText(const std::string& key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Every word's first letter upper case, its other letters lower case; the white space as it was.
std::string layoutCapitalized(std::string_view text) { return platform::Text::capitalizedWords(text); }

}  // namespace

bool DiscoverViewController::isRegularWidth(const platform::TraitCollection& traits) {
    return traits.horizontalSizeClass == platform::SizeClass::Regular;
}

// Asks for the view only if it is already loaded; until then the current trait collection answers.
platform::TraitCollection DiscoverViewController::layoutTraits() const {
    if (auto root = viewIfLoaded()) return root->traitCollection();
    return platform::TraitCollection::current();
}

// availableWidth subtracts this twice and the builders use it as left and right content inset, so
// measured and laid out widths agree.
double DiscoverViewController::sideInset() const { return isRegularWidth(layoutTraits()) ? RegularSideInset : CompactSideInset; }

// makeLayout reads this once for the gap between sections, while the collections and programs
// shelves read it on each pass as their item spacing.
double DiscoverViewController::layoutSpacing() const {
    return isRegularWidth(layoutTraits()) ? RegularSectionSpacing : CompactSectionSpacing;
}

void DiscoverViewController::setupCollectionView() {
    auto root = view();
    // On a repeated call the old grid leaves the view first, otherwise two grids would lie on top
    // of each other.
    if (collectionView_) collectionView_->removeFromSuperview();
    auto grid = std::make_shared<platform::GridView>(root->bounds(), makeLayout());
    // Stored before the grid joins the view and gets its data source, so a layout pass that
    // follows finds its width in availableWidth instead of 0.
    setCollectionView(grid);
    grid->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
    grid->setBackgroundColor(platform::Color::clear());

    // Each layout name doubles as the reuse identifier, so code that dequeues a cell has to ask
    // with the same LayoutName.
    for (const char* cell : {LargeFeaturedCollectionViewCell::LayoutName, CompactFeaturedCollectionViewCell::LayoutName,
                             ZOVAPlusCell::LayoutName, CollectionWrapperCell::LayoutName, OptInProgramCell::LayoutName})
        grid->registerCellResource(cell, cell);
    // Three identifiers share one layout file: the headers differ in what fills them, not in their
    // view.
    for (const char* identifier : {ZovaPlusHeaderReuseIdentifier, CollectionsHeaderReuseIdentifier, ProgramsHeaderReuseIdentifier})
        grid->registerSupplementaryResource(SectionHeaderElementKind, identifier, TitleSupplementaryView::LayoutName);
    grid->registerSupplementaryView<SpotlightSupplementaryView>(SectionFooterElementKind,
                                                                SpotlightSupplementaryView::ReuseIdentifier);

    root->addSubview(grid);
    auto self = std::static_pointer_cast<DiscoverViewController>(shared_from_this());
    grid->setDelegate(self);
    grid->setDataSource(self);

    refreshControl_->setAttributedTitle(refreshControlTitle());
    // The screen holds the refresh control and the control's action would hold the screen, so a
    // strong capture here would keep both alive.
    std::weak_ptr<DiscoverViewController> weak = self;
    refreshControl_->addTarget(self,
                               platform::Action(RefreshTabAction,
                                                [weak](platform::Object*, const platform::Event*) {
                                                    if (auto screen = weak.lock()) screen->refreshTab();
                                                }),
                               platform::ControlEvent::ValueChanged);
    refreshControl_->setTintColor(NUVColorAdditions::namedColor(RefreshTintColorName));
    grid->setRefreshControl(refreshControl_);

    noResultsView_ = NoResultsView::make(grid->bounds());
    if (auto title = noResultsView_->titleLabel()) title->setText(layoutText(NoContentTitleKey));
    if (auto subtitle = noResultsView_->subtitleLabel()) subtitle->setText(layoutText(NoContentSubtitleKey));
    // Stays hidden until applyDatasourceChanges finds every kind of section empty, so the message
    // does not show before the first data is in.
    noResultsView_->setHidden(true);
    noResultsView_->setBackgroundColor(platform::SystemColor::systemBackground());
    grid->setBackgroundView(noResultsView_);
}

// The screen holds the grid and the grid its layout, so the section callback keeps only a weak
// reference. Once the screen is gone it answers with no section.
std::shared_ptr<platform::CompositionalLayout> DiscoverViewController::makeLayout() {
    platform::CompositionalConfiguration configuration;
    configuration.interSectionSpacing = layoutSpacing();
    std::weak_ptr<DiscoverViewController> weak = std::static_pointer_cast<DiscoverViewController>(shared_from_this());
    auto layout = std::make_shared<platform::CompositionalLayout>(
        [weak](std::size_t section, const platform::LayoutEnvironment&) -> std::optional<platform::LayoutSection> {
            auto screen = weak.lock();
            if (!screen) return std::nullopt;
            return screen->makeSection(section);
        },
        configuration);
    // makeShelfSection asks for its background by this element kind, so the registration and the
    // decoration item have to use the same constant.
    layout->registerDecorationView<GradientBackgroundDecorationView>(SectionBackgroundElementKind);
    return layout;
}

// An index past the end of sections_ gives no section instead of reading out of range. The switch
// has no default, so a compiler can warn when a new SectionKind is not handled.
std::optional<platform::LayoutSection> DiscoverViewController::makeSection(std::size_t section) {
    if (section >= sections_.size()) return std::nullopt;
    switch (sections_[section]) {
        case SectionKind::spotlight: return makeSpotlightSection();
        case SectionKind::zovaPlus: return makeZovaPlusSection();
        case SectionKind::collections: return makeCollectionsSection();
        case SectionKind::programs: return makeProgramsSection();
    }
    return std::nullopt;
}

double DiscoverViewController::availableWidth() const {
    if (!collectionView_) return 0;
    return collectionView_->bounds().width() - 2 * sideInset();
}

// Columns have one gap fewer than their number: 360 points in 2 columns with a spacing of 20 give
// (360 - 20) / 2 = 170. Zero or one column takes the whole width, which also keeps the division
// away from zero.
double DiscoverViewController::itemWidth(std::size_t columns, double spacing) const {
    double width = availableWidth();
    if (columns < 2) return width;
    return (width - double(columns - 1) * spacing) / double(columns);
}

// The largest sizes are tested first because they are accessibility categories too; with the tests
// swapped they would get 140 instead of 160.
double DiscoverViewController::zovaPlusItemWidth() const {
    auto category = layoutTraits().preferredContentSizeCategory;
    if (category >= platform::ContentSizeCategory::AccessibilityExtraLarge) return 160;
    if (platform::isAccessibilityCategory(category)) return 140;
    return 120;
}

// Uses the same order of tests as zovaPlusItemWidth, with a value for each width class: ordinary
// text gives 195 in compact width and 250 in regular.
double DiscoverViewController::wrapperItemWidth() const {
    auto traits = layoutTraits();
    bool regular = isRegularWidth(traits);
    auto category = traits.preferredContentSizeCategory;
    if (category >= platform::ContentSizeCategory::AccessibilityExtraLarge) return regular ? 420 : 340;
    if (platform::isAccessibilityCategory(category)) return regular ? 375 : 250;
    return regular ? 250 : 195;
}

// The staging choice wins and makes each item large. Otherwise regular width has items 0 and 1
// large, which fills the first row of two columns, and none at accessibility text sizes; compact
// width has only item 0 large. makeSpotlightSection picks its column count by the same conditions,
// so change both together.
bool DiscoverViewController::usesLargeCell(const platform::IndexPath& path) const {
    auto& session = NUVAppSession::sharedSession();
    if (session.isStagingOn())
        if (auto selection = session.userSelectedAudiences(); selection && selection->showSpotlightsAsPrimary) return true;
    auto traits = layoutTraits();
    if (isRegularWidth(traits)) return !platform::isAccessibilityCategory(traits.preferredContentSizeCategory) && path.item() < 2;
    return path.item() == 0;
}

TitleSupplementaryView::Configuration DiscoverViewController::titleHeaderConfiguration(const std::string& key,
                                                                                       bool isSeeAllHidden) const {
    TitleSupplementaryView::Configuration configuration;
    configuration.title = layoutCapitalized(layoutText(key));
    configuration.isSeeAllHidden = isSeeAllHidden;
    // In compact width makeShelfSection stretches the header left by CompactSideInset; the same
    // inset here brings the title back in line with the items.
    configuration.leadingInset = isRegularWidth(layoutTraits()) ? 0 : CompactSideInset;
    configuration.trailingInset = 0;
    return configuration;
}

TitleSupplementaryView::Configuration DiscoverViewController::zovaPlusHeaderConfiguration() const {
    TitleSupplementaryView::Configuration configuration = titleHeaderConfiguration(ZovaPlusTitleKey, false);
    // Puts back the text as localized, because capitalizing lowers the letters after the first of
    // each word.
    configuration.title = layoutText(ZovaPlusTitleKey);
    return configuration;
}

// makeShelfSection measures the header of each shelf with this configuration, so a change here
// also moves the other shelves.
TitleSupplementaryView::Configuration DiscoverViewController::collectionsHeaderConfiguration() const {
    return titleHeaderConfiguration(CollectionsTitleKey, false);
}

TitleSupplementaryView::Configuration DiscoverViewController::programsHeaderConfiguration() const {
    return titleHeaderConfiguration(ProgramsTitleKey, true);
}

}  // namespace zova
