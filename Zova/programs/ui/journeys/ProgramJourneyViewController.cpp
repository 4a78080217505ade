/*
 * Builds the journey screen's grid from `journeyDetails`, which is read afresh on each call and
 * never cached. `sections()` decides which section kinds exist and in what order; the layout
 * provider, the counts, the cells, the header and the selection handler all look their index up in
 * it, so they agree as long as the details do not change between a reload and the calls that
 * follow it. `visibleLevels()` plays the same part for the rows. `viewDidLoad` must register the
 * views before it installs the compositional layout. Taps in the Manage section all end in
 * `leaveProgram`.
 */
#include "Zova/programs/ui/journeys/ProgramJourneyViewController.hpp"

#include <algorithm>
#include <utility>

#include "Platform/runtime/Fatal.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationBar.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/core/ReusableView.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/kit/GradientProgressView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/layouts/LayoutSection.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/kit/AppViewControllerHelpers.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/MultiLineButton.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/cells/ProgramJourneyCell.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/ui/dashboard/ProgramTaskSectionBackgroundDecorationView.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardActionCell.hpp"
#include "Zova/kit/ReadableSideMargin.hpp"

namespace zova {

namespace {

using platform::LayoutDimension;
using platform::LayoutGroup;
using platform::LayoutItem;
using platform::LayoutSection;

// Near a level row's height: an estimate of one point would place (and measure) every level at
// once, the hundredth as well as the first.
platform::LayoutSize journeyEstimatedSize() {
    // Used for both the item and its group, so each group holds one full-width row. Only the
    // height is an estimate; the row's own content settles it.
    return {LayoutDimension::fractionalWidth(1.0), LayoutDimension::estimated(ProgramJourneyViewController::EstimatedRowHeight)};
}

// Serves fixed keys only. The Leave title goes through `leaveTitle` instead, because its key is
// put together at run time.
std::string journeyText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Missing details, a missing program and an opt-out flag that was never set all count as no. This
// one test makes the Manage section appear, while `leaveProgram` checks the flag again for itself
// at the tap.
bool allowsLeaving(const std::optional<ProgramJourneyDetails>& details) {
    return details && details->program && details->program->optOutEnabled().value_or(false);
}

}  // namespace

// One static array, built at the first call, so the returned reference stays good for the life of
// the program. A new kind must be added here too, or `sectionKindFromRawValue` will not find it.
const std::array<ProgramJourneyViewController::SectionKind, 2>& ProgramJourneyViewController::allSectionKinds() {
    static const std::array<SectionKind, 2> kinds{SectionKind::journey, SectionKind::manage};
    return kinds;
}

// Compares against the known kinds rather than casting, so a number outside the enum never becomes
// a SectionKind: 1 gives manage, 2 gives none.
std::optional<ProgramJourneyViewController::SectionKind> ProgramJourneyViewController::sectionKindFromRawValue(std::int64_t raw) {
    for (SectionKind kind : allSectionKinds())
        if (static_cast<std::int64_t>(kind) == raw) return kind;
    return std::nullopt;
}

ProgramJourneyViewController::ProgramJourneyViewController(std::shared_ptr<platform::GridLayout> layout)
    : platform::GridViewController(std::move(layout)) {
    // Actions are found by name: the bar button made in `viewWillAppear` carries only the
    // CloseAction string, so the name declared here and the one given there must stay the same
    // constant.
    declareAction(CloseAction, [this](platform::Object*, const platform::Event*) { close(); });
    declareAction(LeaveAction, [this](platform::Object*, const platform::Event*) { didTapLeaveButton(); });
}

// The nib name is ignored. The plain GridLayout only gives the base class something to start with;
// `viewDidLoad` puts the compositional one in its place.
std::shared_ptr<ProgramJourneyViewController> ProgramJourneyViewController::initWithNibName(const std::optional<std::string>&) {
    return std::make_shared<ProgramJourneyViewController>(std::make_shared<platform::GridLayout>());
}

std::shared_ptr<ProgramJourneyViewController> ProgramJourneyViewController::initWithCoder() {
    return std::make_shared<ProgramJourneyViewController>(std::make_shared<platform::GridLayout>());
}

ProgramJourneyViewController::~ProgramJourneyViewController() = default;

// Needs a shared_ptr to own the controller already, so it cannot be called from the constructor.
// The static cast is sound because the object is this very class.
std::shared_ptr<ProgramJourneyViewController> ProgramJourneyViewController::self() {
    return std::static_pointer_cast<ProgramJourneyViewController>(shared_from_this());
}

// The position in this vector is the grid's section index. With leaving allowed, index 1 is
// manage; without it there is no index 1, which is why callers check the bounds before they look
// up a kind.
std::vector<ProgramJourneyViewController::SectionKind> ProgramJourneyViewController::sections() const {
    if (allowsLeaving(journeyDetails)) return {SectionKind::journey, SectionKind::manage};
    return {SectionKind::journey};
}

// None means there are no details or no program, while an empty vector means that no level passed
// the filter. `numberOfItems` shows zero rows for both.
std::optional<std::vector<std::shared_ptr<NUVProgramLevel>>> ProgramJourneyViewController::visibleLevels() const {
    if (!journeyDetails || !journeyDetails->program) return std::nullopt;
    std::vector<std::shared_ptr<NUVProgramLevel>> levels;
    for (const auto& level : journeyDetails->program->levels().objects())
        if (level && !level->isDeleted() && !level->hidden().value_or(false)) levels.push_back(level);
    // Descending, so levels stored at positions 1, 3, 2 come out as 3, 2, 1 and the learner's
    // climb runs from the bottom row up. A level without a position sorts as 0. The sort has to be
    // stable, or levels with equal positions could change places between two calls and a row would
    // no longer match its cell.
    std::stable_sort(levels.begin(), levels.end(), [](const auto& a, const auto& b) {
        return a->displayPosition().value_or(0) > b->displayPosition().value_or(0);
    });
    return levels;
}

// Worked out at each call because it depends on the view's current traits and size. Both sections
// and the header measurement use it, which keeps their edges in line.
double ProgramJourneyViewController::horizontalMargin() { return readableSideMargin(*view(), CompactMargin); }

// Measures a throwaway header, since the layout wants an absolute height before any real header is
// dequeued. A header that cannot be loaded stops the app, as no height could be given without it.
double ProgramJourneyViewController::manageHeaderHeight(SectionKind kind) {
    if (kind != SectionKind::manage) return 0;
    auto header = TitleSupplementaryView::loadFromLayout(shared_from_this());
    if (!header) platform::detail::fatal(HeaderFailure);
    TitleSupplementaryView::Configuration configuration;
    configuration.title = ManageMeasureTitle;
    configuration.isSeeAllHidden = true;
    configuration.leadingInset = HeaderLeadingInset;
    header->configure(configuration);
    // Hidden here as it is in `viewForSupplementaryElement`, so the measured header has the same
    // parts as the shown one.
    if (auto seeAll = header->seeAllButton()) seeAll->setHidden(true);
    const double margin = horizontalMargin();
    // For a list 390 wide with margins of 20 the header is fitted to 350. The clamp to zero below
    // covers a list narrower than its two margins, which would otherwise ask for a negative width.
    const double width = isViewLoaded() ? gridView()->bounds().width() - margin - margin : 0;
    const double height = header->systemLayoutSizeFitting({std::max(0.0, width), 0}, 1000, 50).height;
    header->prepareForReuse();
    return height;
}

// The program's title is part of the key: a program called "Store leaders" is looked up as "Leave
// Store leaders". Since an unknown key comes back unchanged, a program no table knows still gets a
// readable English title.
std::string ProgramJourneyViewController::leaveTitle() const {
    std::string title;
    if (journeyDetails && journeyDetails->program) title = journeyDetails->program->title().value_or(std::string());
    // The localizer answers the key itself when no table has it.
    return NUVLocalization::sharedLocalizer().localizedValueForKey(LeaveKeyPrefix + title);
}

std::shared_ptr<platform::CompositionalLayout> ProgramJourneyViewController::makeLayout() {
    platform::CompositionalConfiguration configuration;
    configuration.scrollDirection = platform::CompositionalConfiguration::ScrollDirection::Vertical;
    // Weak, because the controller's grid holds the layout and the layout holds this closure; a
    // strong reference would close the circle and keep the screen alive for good.
    std::weak_ptr<ProgramJourneyViewController> weak = self();
    auto layout = std::make_shared<platform::CompositionalLayout>(
        [weak](std::size_t index, const platform::LayoutEnvironment&) -> std::optional<LayoutSection> {
            auto screen = weak.lock();
            if (!screen) return std::nullopt;
            // Asked anew each time the layout wants a section, so a change in `journeyDetails`
            // shows after an invalidation without building another layout. An index past the end
            // gets no section.
            const auto kinds = screen->sections();
            if (index >= kinds.size()) return std::nullopt;
            return kinds[index] == SectionKind::journey ? screen->journeySection() : screen->manageSection();
        },
        configuration);
    layout->registerDecorationView<ProgramTaskSectionBackgroundDecorationView>(ProgramTaskSectionBackgroundDecorationView::ElementKind);
    return layout;
}

// One row to a group, so the spacing between groups is the gap between levels. The background
// decoration takes the same side margin as the rows but no top or bottom inset, where the rows
// have 20.
LayoutSection ProgramJourneyViewController::journeySection() {
    LayoutSection section(LayoutGroup::vertical(journeyEstimatedSize(), {LayoutItem::withSize(journeyEstimatedSize())}));
    const double margin = horizontalMargin();
    section.contentInsets = {JourneyVerticalInset, margin, JourneyVerticalInset, margin};
    section.interGroupSpacing = JourneyGroupSpacing;
    section.decorationItems.push_back({ProgramTaskSectionBackgroundDecorationView::ElementKind, {0, margin, 0, margin}, -1});
    return section;
}

// A single row holding the Leave cell, below a header pinned to the section's top edge. The header
// height is absolute, so it is measured again whenever the layout asks for this section.
LayoutSection ProgramJourneyViewController::manageSection() {
    LayoutSection section(LayoutGroup::horizontal(journeyEstimatedSize(), {LayoutItem::withSize(journeyEstimatedSize())}));
    const double margin = horizontalMargin();
    section.contentInsets = {0, margin, 0, margin};
    section.boundarySupplementaryItems.push_back({{LayoutDimension::fractionalWidth(1.0),
                                                   LayoutDimension::absolute(manageHeaderHeight(SectionKind::manage))},
                                                  HeaderKind,
                                                  platform::BoundarySupplementaryItem::Alignment::Top,
                                                  {},
                                                  1});
    return section;
}

void ProgramJourneyViewController::registerViews() {
    auto grid = gridView();
    grid->setBackgroundColor(NUVColorAdditions::namedColor(BackgroundColorName));
    // The two layouts are registered under their names before the grid is told to make cells and
    // headers from those names. The action cell is registered by its class and needs no layout.
    ProgramJourneyCell::registerLayout();
    TitleSupplementaryView::registerLayout();
    grid->registerCellResource(ProgramJourneyCell::ReuseIdentifier, ProgramJourneyCell::LayoutName);
    grid->registerCell<ProgramDashboardActionCell>(ProgramDashboardActionCell::ReuseIdentifier);
    grid->registerSupplementaryResource(HeaderKind, HeaderIdentifier, TitleSupplementaryView::LayoutName);
}

void ProgramJourneyViewController::viewDidLoad() {
    platform::GridViewController::viewDidLoad();
    // Registered first: the new layout may place rows at once.
    registerViews();
    // Replaces the layout passed to the constructor. From here on the provider may call back into
    // `sections()` and the margin methods.
    gridView()->setCollectionViewLayout(makeLayout());
    setTitle(journeyText(TitleKey));
}

// Done at each appearance rather than once at load, because whether the screen is presented
// modally is known only when it is put on show. A pushed screen gets no Close button here.
void ProgramJourneyViewController::viewWillAppear(bool animated) {
    platform::GridViewController::viewWillAppear(animated);
    auto item = navigationItem();
    if (AppViewControllerHelpers::isPresentedModally(*this))
        item->setRightBarButtonItem(std::make_shared<platform::BarButtonItem>(
            journeyText(CloseTitleKey), platform::BarButtonItem::Style::Done, shared_from_this(), platform::Action(CloseAction)));
    configureSplitViewControllerDisplayModeButtonItem(*this);
    item->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
}

void ProgramJourneyViewController::viewWillDisappear(bool animated) {
    platform::GridViewController::viewWillDisappear(animated);
    // Outside a navigation controller there is no bar to restore, so the rest is skipped.
    auto navigation = navigationController();
    if (!navigation) return;
    auto bar = navigation->navigationBar();
    bar->setTintColor(platform::SystemColor::systemBackground());
    // No shadow of our own: the bar's standard line again.
    auto appearance = bar->standardAppearance();
    // `appearance` is a local copy, so clearing its shadow colour changes nothing on the bar until
    // it is set back on the next line.
    appearance.shadowColor.reset();
    bar->setStandardAppearance(appearance);
}

void ProgramJourneyViewController::viewWillTransitionToSize(platform::Size size,
                                                            const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    platform::GridViewController::viewWillTransitionToSize(size, coordinator);
    // The transition may finish after the screen has gone, so the closure holds it weakly and also
    // checks that the view is loaded before touching the grid.
    std::weak_ptr<ProgramJourneyViewController> weak = self();
    auto rebuild = [weak](const platform::TransitionCoordinator&) {
        auto screen = weak.lock();
        if (!screen || !screen->isViewLoaded()) return;
        // Both steps are needed: the invalidation makes the provider work out margins and header
        // height for the new width, and the reload fills the cells again.
        if (auto layout = screen->gridView()->collectionViewLayout()) layout->invalidateLayout();
        screen->gridView()->reloadData();
    };
    // The rebuild is passed as the second closure, the one for completion, with nothing to animate
    // alongside. Without a coordinator, or when it turns the request down, the rebuild runs at
    // once so the new size is never missed.
    if (!coordinator || !coordinator->animateAlongsideTransition({}, rebuild)) rebuild(platform::TransitionCoordinator(0));
}

void ProgramJourneyViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    platform::GridViewController::traitCollectionDidChange(previous);
    // The header's font is scaled for the content size category only when the header is handed
    // out, so a change of text size needs a reload to show.
    if (isViewLoaded()) gridView()->reloadData();
}

std::size_t ProgramJourneyViewController::numberOfSections(platform::GridView&) { return sections().size(); }

// Must agree with `cellForItem`, which indexes the same `visibleLevels()` list. Manage always has
// its one Leave cell.
std::size_t ProgramJourneyViewController::numberOfItems(platform::GridView&, std::size_t section) {
    const auto kinds = sections();
    if (section >= kinds.size()) return 0;
    if (kinds[section] == SectionKind::manage) return 1;
    const auto levels = visibleLevels();
    return levels ? levels->size() : 0;
}

std::shared_ptr<platform::GridCell> ProgramJourneyViewController::cellForItem(platform::GridView& grid, const platform::IndexPath& path) {
    const auto kinds = sections();
    if (path.section < kinds.size() && kinds[path.section] == SectionKind::manage) {
        auto cell = grid.dequeueReusableCell(ProgramDashboardActionCell::ReuseIdentifier, path);
        if (auto action = std::dynamic_pointer_cast<ProgramDashboardActionCell>(cell)) {
            // The grid keeps the cell and the cell keeps this handler, so a strong reference would
            // tie the screen to its own grid.
            std::weak_ptr<ProgramJourneyViewController> weak = self();
            const std::string title = leaveTitle();
            action->configure(title, [weak] {
                if (auto screen = weak.lock()) screen->leaveProgram();
            });
            if (auto button = action->button()) button->setTitle(title);
            action->layer()->setCornerRadius(ManageCornerRadius);
            action->layer()->setMasksToBounds(true);
        }
        return cell;
    }

    auto cell = grid.dequeueReusableCell(ProgramJourneyCell::ReuseIdentifier, path);
    auto row = std::dynamic_pointer_cast<ProgramJourneyCell>(cell);
    const auto levels = visibleLevels().value_or(std::vector<std::shared_ptr<NUVProgramLevel>>{});
    // A path beyond the current levels returns the dequeued cell unfilled. The check also keeps
    // the count above zero for the division further down.
    if (!row || path.item() >= levels.size()) return cell;
    const auto count = static_cast<std::int64_t>(levels.size());
    const auto r = static_cast<std::int64_t>(path.item());
    // Without a current level, or with one that has no position, this stays 0: the bottom row is
    // open and the row above it carries the progress.
    std::int64_t current = 0;
    if (journeyDetails && journeyDetails->currentLevel) current = journeyDetails->currentLevel->displayPosition().value_or(0);
    // Counted from the bottom row, which is 0; locking and progress go by the row, not the level's position.
    const std::int64_t position = count - (r + 1);
    // With four levels and the current one at 1, rows 0 to 3 get positions 3, 2, 1, 0 and
    // percentages 0.75, 0.5, 0.25, 0. Positions 3 and 2 are locked, and row 1, at position 2,
    // shows the progress towards the next level.
    row->setPercentage(static_cast<double>(position) / static_cast<double>(count));
    row->configureWithLevel(levels[path.item()], current < position);
    if (position == current + 1)
        if (auto bar = row->gradientProgressView()) bar->setProgress(journeyDetails ? journeyDetails->currentLevelProgress : 0.0f);
    // The bottom row has nothing below it to lead to, so its progress holder gives way to the
    // spacer. Both flags are set for every filled row, because a reused cell brings along the
    // state of its former row.
    const bool last = r == count - 1;
    if (auto holder = row->progressViewHolder()) holder->setHidden(last);
    if (auto spacer = row->imageStackViewSpacer()) spacer->setHidden(!last);
    return cell;
}

std::shared_ptr<platform::ReusableView> ProgramJourneyViewController::viewForSupplementaryElement(platform::GridView& grid,
                                                                                                  const std::string& kind,
                                                                                                  const platform::IndexPath& path) {
    // Any other kind or section gets a bare view rather than null, and so does a header of an
    // unexpected class.
    const auto kinds = sections();
    if (kind != HeaderKind || path.section >= kinds.size() || kinds[path.section] != SectionKind::manage)
        return std::make_shared<platform::ReusableView>();
    auto header = std::dynamic_pointer_cast<TitleSupplementaryView>(grid.dequeueReusableSupplementaryView(kind, HeaderIdentifier, path));
    if (!header) return std::make_shared<platform::ReusableView>();
    if (auto seeAll = header->seeAllButton()) seeAll->setHidden(true);
    if (auto title = header->titleLabel()) {
        title->setText(journeyText(ManageTextKey));
        // The size category is taken from the header's own traits, so the font follows the text
        // size in force where the header is shown.
        title->setFont(FontHelpers::scaledSystemFont(platform::TextStyle::Title3, platform::FontWeight::Semibold, true,
                                                     header->traitCollection().preferredContentSizeCategory));
    }
    return header;
}

// Covers a tap on the Leave cell outside its button, which has its own handler. Selecting a level
// does nothing.
void ProgramJourneyViewController::didSelectItem(platform::GridView&, const platform::IndexPath& path) {
    const auto kinds = sections();
    if (path.section < kinds.size() && kinds[path.section] == SectionKind::manage) leaveProgram();
}

void ProgramJourneyViewController::close() { dismiss(true); }

// A second way into the same `leaveProgram`, reached by action name instead of through the cell's
// closure.
void ProgramJourneyViewController::didTapLeaveButton() { leaveProgram(); }

}  // namespace zova
