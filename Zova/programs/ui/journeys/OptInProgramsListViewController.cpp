/*
 * Shows the programs as a single column of self-measured cards and opens one on a tap. viewDidLoad
 * installs a compositional layout whose section provider calls back into makeSection; that
 * measures a prototype card per program and turns the heights into layout items. The item count,
 * the cells and the tap handler read the same programs list by index, so measured heights and
 * cards match only while that list keeps its order and size. A trait change updates the layout's
 * spacing and has the sections made again. A tap passes through selectProgram, which follows the
 * chain from program to stored asset before it pushes the viewer.
 */
#include "Zova/programs/ui/journeys/OptInProgramsListViewController.hpp"

#include "Platform/foundation/CapitalizedWords.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/cells/OptInProgramListCell.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

namespace {

bool isRegular(const platform::TraitCollection& traits) {
    return traits.horizontalSizeClass == platform::SizeClass::Regular;
}

}  // namespace

// The flow layout only stands in until viewDidLoad: makeLayout calls shared_from_this, which
// cannot work while the object is still being constructed.
OptInProgramsListViewController::OptInProgramsListViewController()
    : platform::GridViewController(std::make_shared<platform::FlowLayout>()) {}

void OptInProgramsListViewController::viewDidLoad() {
    GridViewController::viewDidLoad();
    auto grid = gridView();
    grid->registerCellResource(OptInProgramListCell::ReuseIdentifier, OptInProgramListCell::LayoutName);
    grid->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
    // The cell resource is registered first, so the grid can dequeue cards as soon as it lays out.
    grid->setCollectionViewLayout(makeLayout());
    navigationItem()->setLargeTitleDisplayMode(platform::NavigationItem::LargeTitleDisplayMode::Never);
    setTitle(platform::Text::capitalizedWords(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey)));
}

void OptInProgramsListViewController::viewWillAppear(bool animated) {
    GridViewController::viewWillAppear(animated);
    configureSplitViewControllerDisplayModeButtonItem(*this);
}

void OptInProgramsListViewController::traitCollectionDidChange(const platform::TraitCollection& previous) {
    GridViewController::traitCollectionDidChange(previous);
    // The view's traits arrive once it is on screen, after the layout was made: the spacing follows them.
    auto layout = std::dynamic_pointer_cast<platform::CompositionalLayout>(gridView()->collectionViewLayout());
    // The cast fails while the constructor's flow layout is still in place, and then there is no
    // spacing to update.
    if (!layout) return;
    // This is a copy, so the new spacing counts only once setConfiguration hands it back.
    auto configuration = layout->configuration();
    configuration.interSectionSpacing = isRegular(view()->traitCollection()) ? RegularSpacing : CompactSpacing;
    layout->setConfiguration(configuration);
    // The configuration holds only the gap between sections. The gap between cards is chosen in
    // makeSection, so the section has to be made again.
    layout->invalidateLayout();
}

std::shared_ptr<platform::CompositionalLayout> OptInProgramsListViewController::makeLayout() {
    // The grid owns the layout and the layout owns this provider, so a strong capture would form a
    // cycle that keeps the screen alive.
    std::weak_ptr<OptInProgramsListViewController> weak = std::static_pointer_cast<OptInProgramsListViewController>(shared_from_this());
    platform::CompositionalConfiguration configuration;
    // Before the view is loaded there are no traits to ask, and the compact spacing of 10 applies
    // until traitCollectionDidChange corrects it.
    configuration.interSectionSpacing = isViewLoaded() && isRegular(view()->traitCollection()) ? RegularSpacing : CompactSpacing;
    return std::make_shared<platform::CompositionalLayout>(
        [weak](std::size_t, const platform::LayoutEnvironment& environment) -> std::optional<platform::LayoutSection> {
            auto screen = weak.lock();
            if (!screen) return std::nullopt;
            return screen->makeSection(environment);
        },
        configuration);
}

// Gives the left edge only; makeSection uses it on both sides. In a grid 800 wide with the guide
// starting at 64, the cards are 800 - 2 * 64 = 672 wide.
double OptInProgramsListViewController::readableInset() {
    auto grid = gridView();
    // The guide has a frame only once a constraint uses it; else its edge by the toolkit's rule.
    const auto guide = grid->readableContentGuide()->layoutFrame();
    if (guide.width() > 0) return guide.minX();
    return platform::LayoutGuide::readableContentInsets(grid->bounds().width(), grid->layoutMargins(),
                                                        grid->traitCollection().preferredContentSizeCategory)
        .left;
}

platform::LayoutSection OptInProgramsListViewController::makeSection(const platform::LayoutEnvironment& environment) {
    const double inset = isViewLoaded() ? readableInset() : 0;
    const double width = isViewLoaded() ? gridView()->bounds().width() - 2 * inset : 0;
    const bool regular = isRegular(environment.traits);
    std::vector<platform::LayoutElement> items;
    double total = 0;
    // value_or returns a copy that lives as long as the loop; an unset list gives a section
    // without items.
    for (const auto& program : programs.value_or(std::vector<std::shared_ptr<NUVProgram>>{})) {
        auto prototype = OptInProgramListCell::loadFromLayout(shared_from_this());
        if (!prototype) continue;
        prototype->configureWithProgram(program);
        // The width is binding and the height of 0 is only a weak wish, so the card grows to the
        // height its wrapped text needs.
        const double height = prototype->systemLayoutSizeFitting({width, 0}, platform::LayoutPriority::Required,
                                                                 platform::LayoutPriority::FittingSizeLevel)
                                  .height;
        items.emplace_back(platform::LayoutItem::withSize(
            {platform::LayoutDimension::fractionalWidth(1), platform::LayoutDimension::absolute(height)}));
        // The sum leaves out the gaps, which is enough for an estimated group height: three cards
        // of 100 give 300, though with compact spacing they take 320.
        total += height;
        prototype->prepareForReuse();
    }
    auto group = platform::LayoutGroup::vertical(
        {platform::LayoutDimension::fractionalWidth(1), platform::LayoutDimension::estimated(total)}, std::move(items));
    group.interItemSpacing = regular ? RegularSpacing : CompactSpacing;
    platform::LayoutSection section(std::move(group));
    // The side insets must equal the inset taken off the measuring width above; otherwise text
    // would wrap differently on screen than in the prototype and the absolute heights would no
    // longer fit.
    section.contentInsets = {VerticalInset, inset, VerticalInset, inset};
    section.orthogonalScrolling = platform::LayoutSection::OrthogonalScrolling::None;
    return section;
}

std::size_t OptInProgramsListViewController::numberOfItems(platform::GridView&, std::size_t) {
    return programs ? programs->size() : 0;
}

std::shared_ptr<platform::GridCell> OptInProgramsListViewController::cellForItem(platform::GridView& grid,
                                                                                const platform::IndexPath& path) {
    auto cell = grid.dequeueReusableCell(OptInProgramListCell::ReuseIdentifier, path);
    // An index outside the list leaves the card unfilled, but the cell is still returned because
    // the grid needs one for the path.
    if (auto card = std::dynamic_pointer_cast<OptInProgramListCell>(cell); card && programs && path.item() < programs->size())
        card->configureWithProgram((*programs)[path.item()]);
    return cell;
}

void OptInProgramsListViewController::didSelectItem(platform::GridView&, const platform::IndexPath& path) {
    selectProgram(path.item());
}

void OptInProgramsListViewController::selectProgram(std::size_t index) {
    if (!programs || index >= programs->size() || !(*programs)[index]) return;
    const auto& program = (*programs)[index];
    auto sublevel = program->currentSublevel();
    if (!sublevel) return;
    auto entities = sublevel->entities();
    // The array pointer reaches into the local entities value, which therefore has to stay alive
    // until the id is read.
    const platform::Array* list = entities ? entities->array() : nullptr;
    if (!list || list->empty()) return;
    // Only the first entity counts; if its entityId gives no integer, the tap does nothing.
    auto assetID = list->front()["entityId"].integerValue();
    if (!assetID) return;
    auto asset = NUVLearnPersistentService::fetchAssetForAssetID(*assetID);
    if (!asset) return;
    auto stack = navigationController();
    if (!stack) return;
    auto viewer = WebViewViewController::init();
    // The bottom bar setting, the asset and the program are all in place before the push, so the
    // viewer does not come on screen without them.
    viewer->setHidesBottomBarWhenPushed(true);
    viewer->setAsset(std::move(asset));
    viewer->setProgram(program);
    stack->pushViewController(viewer, true);
}

}  // namespace zova
