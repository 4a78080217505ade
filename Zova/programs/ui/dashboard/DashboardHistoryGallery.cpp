// The history timeline's rows in the least history screen ("programs.history.rows"): a section of
// one row over a section of five (a completed task, a missed one, a badge on its own colours with
// its picture, an older completed task with its year, the last row); and the dashboard's wrapper
// rows with their category pictures ("programs.wrapper"). Sizes and devices come from the
// snapshot's profile and text-size options.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/layouts/ListConfiguration.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/kit/gallery/GalleryPictures.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/dashboard/ProgramWrapperCell.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewCell.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVGalleryStore.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

// The picture and the record that wants it meet through these numbers: the badge and asset IDs go
// into both the inserted record and the writeGalleryPicture call. The learner ID is used only when
// the session has no learner yet.
constexpr std::int64_t historyGalleryLearner = 1073;
// One day in milliseconds: 24 × 60 × 60 × 1000. It has the unit of historyGalleryNow, so now - 2 *
// historyGalleryDay is the moment two days ago.
constexpr std::int64_t historyGalleryDay = 86'400'000;
constexpr std::int64_t historyGalleryBadge = 7301;
constexpr std::int64_t historyGalleryAsset = 7302;

// Both screens insert into the context found under this one name. Its model has to know the learn,
// program and achievement entities, because the rows are made from an asset, history records and a
// badge with its definition.
const std::shared_ptr<platform::ManagedObjectContext>& historyGalleryContext() {
    return galleryStoreContext("ProgramHistoryRowsGallery", [](platform::ManagedObjectModelBuilder& builder) {
        (void)registerLearnEntities(builder);
        (void)registerProgramEntities(builder);
        (void)registerAchievementEntities(builder);
    });
}

// The fetcher keeps pictures in the signed-in learner's folder.
void historyGallerySignIn() {
    // A learner already in the session is kept, and the pictures then go to that learner's folder.
    // Call this before any writeGalleryPicture, since the folder depends on who is signed in.
    auto& session = NUVAppSession::sharedSession();
    if (session.learnerID()) return;
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = historyGalleryLearner;
    details->preferredLocaleCode = "en_US";
    session.setLearnerDetails(details);
}

// Reads the platform's shared clock. Callers read it once and subtract whole days from that one
// value, so the gaps between rows stay exact.
std::int64_t historyGalleryNow() { return platform::Clock::shared().now().millisecondsSince1970(); }

// Makes a task row in two layers: a stored history record, and the HistoryItem that wraps it for
// the list. Title and sort date are written to both and must agree.
HistoryItem historyGalleryTask(const char* title, bool completed, std::int64_t when) {
    auto record = historyGalleryContext()->insert<NUVProgramHistory>();
    record->setTitle(std::string(title));
    record->setCompleted(completed);
    // A task gets one date or the other: completed tasks a completion date, missed ones an end
    // date. The unused field is left unset.
    if (completed)
        record->setCompletionDate(when);
    else
        record->setEndDate(when);
    record->setSortOrderDate(when);
    HistoryItem item;
    item.history = record;
    item.title = title;
    item.sortOrderDate = when;
    return item;
}

// Builds a badge row from two linked records, the definition with texts and colours and the
// learner's own badge. It also writes the picture file, so the learner must be signed in first.
HistoryItem historyGalleryBadgeRow(std::int64_t when) {
    auto context = historyGalleryContext();
    auto definition = context->insert<NUVAchievementBadgeMetaData>();
    definition->setBadgeID(historyGalleryBadge);
    definition->setTitle(std::string("Customer champion"));
    definition->setBackgroundColor(std::string("#1F4E79"));
    definition->setTextColor(std::string("#FFFFFF"));
    // The host ends in .invalid, a reserved name that never resolves, so the picture has to come
    // from the file written below and not from the network.
    definition->setBadgeImageURL(std::string("https://content.example.invalid/badges/7301.png"));
    auto badge = context->insert<NUVAchievementBadgeUserData>();
    badge->setBadgeID(historyGalleryBadge);
    badge->setTimestamp(std::int64_t{0});
    // Links the badge to its definition. Both carry the same badge ID, which is also the ID the
    // picture is stored under.
    badge->setMetaData(definition);
    writeGalleryPicture(NUVImageTypeAchievementBadge, historyGalleryBadge, 0xF2C94C, 0xE0A526);
    HistoryItem item;
    item.history = badge;
    item.title = "Customer champion";
    // Marks the item as a badge; the task rows leave this field at its default.
    item.assetType = HistoryType::Badge;
    item.sortOrderDate = when;
    item.dateEarnedTimestamp = when;  // the badge record has none of its own
    return item;
}

// Two history lists, each the least history screen as a child: one row alone, then five rows.
class HistoryRowsGalleryHost : public platform::ViewController {
public:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle(std::string("History rows"));
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        // Sign-in comes before the rows are built, because building the badge row already writes a
        // picture.
        historyGallerySignIn();
        const std::int64_t now = historyGalleryNow();

        auto single = std::make_shared<ProgramHistoryTableViewController>();
        // The history is assigned before the loop below first asks the list for its view, so the
        // rows are there when that view loads.
        single->history = {historyGalleryTask("Opening checklist", true, now - 2 * historyGalleryDay)};
        auto longer = std::make_shared<ProgramHistoryTableViewController>();
        // Newest first, at 3, 9, 12, 400 and 420 days back. 400 days is more than a leap year, so
        // the last two fall in an earlier calendar year on whatever day the screen is opened.
        longer->history = {historyGalleryTask("Greet every customer", true, now - 3 * historyGalleryDay),
                           historyGalleryTask("Monthly safety walk", false, now - 9 * historyGalleryDay),
                           historyGalleryBadgeRow(now - 12 * historyGalleryDay),
                           historyGalleryTask("Returns and refunds", true, now - 400 * historyGalleryDay),
                           historyGalleryTask("Welcome to the store team", true, now - 420 * historyGalleryDay)};

        auto guide = view()->safeAreaLayoutGuide();
        // Empty on the first pass, which pins the first list to the safe area's top; the second
        // list then hangs 16 points below the first.
        std::shared_ptr<platform::View> above;
        for (const auto& list : {single, longer}) {
            // Containment keeps its usual order: addChild, then the view is added and constrained,
            // then didMoveToParent.
            addChild(list);
            auto shown = list->view();
            shown->setTranslatesAutoresizingMaskIntoConstraints(false);
            view()->addSubview(shown);
            platform::LayoutConstraint::activate({
                shown->leadingAnchor().constraintEqualTo(view()->leadingAnchor()),
                view()->trailingAnchor().constraintEqualTo(shown->trailingAnchor()),
                above ? shown->topAnchor().constraintEqualTo(above->bottomAnchor(), 16)
                      : shown->topAnchor().constraintEqualTo(guide->topAnchor()),
            });
            list->didMoveToParent(this);
            above = shown;
        }
        // The first list takes a fifth of the height and the second fills what is left. In a view
        // 800 high with a top inset of 50, that is 160 for the first and 800 - 50 - 160 - 16 = 574
        // for the second. Without the fixed share, nothing would say how the two divide the space.
        platform::LayoutConstraint::activate({
            single->view()->heightAnchor().constraintEqualTo(view()->heightAnchor(), 0.2, 0),
            longer->view()->bottomAnchor().constraintEqualTo(view()->bottomAnchor()),
        });
    }
};

// Wrapper rows: one of a learn asset with its picture on disk, one whose entity is no learn asset
// (the shared picture of id 0), one long title without a picture.
class WrapperGalleryHost : public platform::ViewController, public platform::GridViewDataSource {
public:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle(std::string("Wrappers"));
        view()->setBackgroundColor(platform::SystemColor::systemGroupedBackground());
        historyGallerySignIn();
        auto context = historyGalleryContext();
        auto asset = context->insert<NUVLearnAssetUserData>();
        asset->setAssetID(historyGalleryAsset);
        auto other = context->insert<NUVProgramHistory>();
        // The first picture is stored under the asset's own ID, the second under 0 for the row
        // whose entity is a history record. The third row has no entity at all.
        writeGalleryPicture(NUVImageTypeCollectionCategory, historyGalleryAsset, 0x5B9BD5, 0xBDD7EE);
        writeGalleryPicture(NUVImageTypeCollectionCategory, 0, 0xC55A11, 0xF8CBAD);
        rows_ = {{"Seasonal campaigns", std::nullopt, std::nullopt, false, 0, asset},
                 {"Store leaders' toolkit", std::nullopt, std::nullopt, false, 0, other},
                 {"Everything a new team member needs in the first ninety days on the shop floor", std::nullopt, std::nullopt,
                  false, 0, nullptr}};
        platform::ListConfiguration list(platform::ListConfiguration::Appearance::InsetGrouped);
        auto grid = std::make_shared<platform::GridView>(view()->bounds(), platform::CompositionalLayout::list(list));
        grid->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        // The layout name doubles as the reuse identifier, so cellForItem has to dequeue with the
        // same constant.
        grid->registerCellResource(ProgramWrapperCell::LayoutName, ProgramWrapperCell::LayoutName);
        // shared_from_this needs the host to be owned by a shared_ptr already. That holds here, as
        // the factory creates it with make_shared, but it would fail in a constructor.
        grid->setDataSource(std::dynamic_pointer_cast<platform::GridViewDataSource>(shared_from_this()));
        view()->addSubview(grid);
        grid_ = grid;
    }

    std::size_t numberOfSections(platform::GridView&) override { return 1; }
    // The count comes straight from rows_, which keeps path.item() a valid index in cellForItem.
    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return rows_.size(); }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        auto cell = grid.dequeueReusableCell(ProgramWrapperCell::LayoutName, path);
        // If the dequeued cell is of another type the cast gives null, and the cell is returned
        // unfilled.
        if (auto wrapper = std::dynamic_pointer_cast<ProgramWrapperCell>(cell)) {
            wrapper->configure(rows_[path.item()]);
            wrapper->setBackgroundColor(platform::SystemColor::secondarySystemGroupedBackground());
        }
        return cell;
    }

private:
    std::vector<ProgramMoreResources> rows_;
    std::shared_ptr<platform::GridView> grid_;
};

// One factory for both hosts. Each opening makes a new Host under a navigation controller, which
// shows the title set in viewDidLoad.
template <class Host>
platform::ScreenCatalogue::Factory historyGalleryScreen() {
    return [](platform::Window& window) { window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<Host>())); };
}

}  // namespace

// Covers the history list's cell. The wrapper cell, which the second screen dequeues, has its
// layout registered by registerDashboardRowsLayouts.
void registerDashboardHistoryLayouts() { ProgramHistoryTableViewCell::registerLayout(); }

void registerDashboardHistoryGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("programs.history.rows", historyGalleryScreen<HistoryRowsGalleryHost>());
    catalogue.registerScreen("programs.wrapper", historyGalleryScreen<WrapperGalleryHost>());
}

}  // namespace zova
