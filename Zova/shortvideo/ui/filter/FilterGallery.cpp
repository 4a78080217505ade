// The filter sheet in the catalogue: over a stand-in for the short-video grid, opened from its
// filter button with earlier choices (a sort, a status and a line of business), as the grid
// presents it: a popover of 375 × 350 in compact width, 400 × 560 in regular, scaled by Title 1.

#include <memory>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVGalleryStore.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/shortvideo/ui/ShortVideoGroups.hpp"
#include "Zova/shortvideo/ui/filter/ZOVAPlusFilterCell.hpp"
#include "Zova/shortvideo/ui/filter/ZOVAPlusFilterViewController.hpp"
#include "Zova/shortvideo/ui/filter/ZOVAPlusFilterViewControllerDelegate.hpp"

namespace zova {

namespace {

// One made-up line of business: the id and title that a stored topic is filled with.
struct FilterGalleryTopic {
    std::int64_t id;
    const char* title;
};

// The titles differ in length on purpose of the layout: "Electronics and Mobile Accessories" is
// much longer than "Grocery", and the sheet sizes a section's tiles by its tallest text. The
// second entry is also the one chosen at the start.
const FilterGalleryTopic filterGalleryTopics[] = {
    {301, "Apparel"}, {302, "Home & Garden"}, {303, "Electronics and Mobile Accessories"}, {304, "Grocery"}};

// The grid's part in the picture: it hears the choices and keeps nothing.
class FilterGalleryGrid : public platform::ViewController, public ZOVAPlusFilterViewControllerDelegate {
public:
    // Both calls already arrive while the sheet configures its first chosen cells, so the bodies
    // must exist even though the choices lead nowhere.
    void applyFilterValues(const std::vector<std::string>&) override {}
    void applyLinesOfBusiness(const std::map<std::int64_t, std::string>&) override {}
};

// Makes the four topics as store objects, since the sheet takes NUVBoostTopic and not plain
// titles. The list is built from this call's inserts, not from a fetch, so it keeps the table's
// order.
std::vector<std::shared_ptr<NUVBoostTopic>> filterGalleryLinesOfBusiness() {
    const auto& context = galleryStoreContext("FilterGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerStreakEntities(builder);
    });
    std::vector<std::shared_ptr<NUVBoostTopic>> topics;
    // Counted up before use: Apparel gets 1 and Grocery gets 4, the same order as in the returned
    // list.
    std::int64_t order = 0;
    for (const auto& made : filterGalleryTopics) {
        auto topic = context->insert<NUVBoostTopic>();
        topic->setBoostTopicID(made.id);
        topic->setTitle(std::string(made.title));
        topic->setOrder(++order);
        topics.push_back(topic);
    }
    return topics;
}

// Builds the picture from back to front: the grid in its window, then the sheet with its data,
// then the popover around it. The data goes in before the sheet is presented, because viewDidLoad
// reads the lines of business once.
void filterGalleryShow(platform::Window& window) {
    auto& localizer = NUVLocalization::sharedLocalizer();
    auto grid = std::make_shared<FilterGalleryGrid>();
    grid->setTitle(localizer.localizedValueForKey("VST.ZOVAPLUS.TITLE"));
    grid->view()->setBackgroundColor(platform::SystemColor::systemBackground());
    // Without a target or a handler; the button is there for its symbol and as the popover's
    // anchor.
    auto filter = platform::BarButtonItem::withImage(platform::systemImageNamed("line.3.horizontal.decrease.circle.fill"),
                                                     platform::BarButtonItem::Style::Plain, nullptr, platform::Action("showFilterSheet"));
    grid->navigationItem()->setRightBarButtonItem(filter);
    window.setRootViewController(platform::NavigationController::withRoot(grid));
    // Laid out before presenting, so the bar button has its place when the popover is tied to it.
    window.layoutIfNeeded();

    auto sheet = std::make_shared<ZOVAPlusFilterViewController>();
    sheet->sortedLinesOfBusiness = filterGalleryLinesOfBusiness();
    // Choices are matched by their shown text, so they are made with the sheet's own optionText,
    // and the topic's by its title. Here that is one sort, one status and "Home & Garden", which
    // lands in row 4 of the filter section: three statuses come first, then Apparel.
    sheet->selectedFilterValuesArray = {ZOVAPlusFilterViewController::optionText(ZOVAPlusFilterViewController::MostViewedKey),
                                        ZOVAPlusFilterViewController::optionText(ZOVAPlusFilterViewController::NewKey),
                                        filterGalleryTopics[1].title};
    sheet->delegateZOVAPlusFilter = grid;
    auto navigation = platform::NavigationController::withRoot(sheet);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
    const bool regular = window.traitCollection().horizontalSizeClass == platform::SizeClass::Regular;
    const platform::FontMetrics metrics(platform::TextStyle::Title1);
    navigation->setPreferredContentSize({metrics.scaledValue(regular ? 400 : 375), metrics.scaledValue(regular ? 560 : 350)});
    if (auto popover = navigation->popoverPresentationController()) popover->setBarButtonItem(filter);
    // Chosen cells are selected with animation during the first layout. Ending animations at once
    // puts the picture in its final state by the time this returns; the earlier setting is put
    // back for the screens that follow.
    const bool before = platform::Animation::endsImmediately();
    platform::Animation::setEndsImmediately(true);
    grid->present(navigation, false);
    window.layoutIfNeeded();
    platform::Animation::setEndsImmediately(before);
}

}  // namespace

// Must run before the sheet loads its view, which registers both layouts with its grid by name.
void registerFilterLayouts() {
    ZOVAPlusFilterCell::registerLayout();
    // The section titles; Discover registers the same layout in the app.
    if (!platform::LayoutResource::exists(TitleSupplementaryView::LayoutName)) TitleSupplementaryView::registerLayout();
}

// Stores the function under its name; the screen is built when the catalogue calls it with a
// window.
void registerFilterGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("shortvideo.filter", filterGalleryShow);
}

}  // namespace zova
