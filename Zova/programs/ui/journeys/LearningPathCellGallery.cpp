// The learning path entry cell in every state it draws, under the up-next title header
// ("programs.learningPathCell.states"): a completed and saved resource, the open gate (a milestone
// collection in progress with its key), a locked and updated collection, a locked milestone
// course, an earned and an unearned badge, a completed collection and a saved wrapper. Records
// live in a fixture store of this gallery's own; pictures are written where the image fetcher
// keeps them, so nothing is downloaded. Sizes and text sizes come from the snapshot's options.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/layouts/ListConfiguration.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/kit/gallery/GalleryPictures.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/journeys/LearningPathCell.hpp"
#include "Zova/programs/ui/journeys/UpNextTitleSupplementaryView.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// Supplies the screen catalogue with one list screen and the records behind it. When the screen is
// opened, a new `PathCellStatesHost` builds its entries in `viewDidLoad`, then hands itself to a
// grid that asks it for the count, the cells and the header. The record helpers reach the store
// through `pathCellGalleryContext`, which also signs in a learner if needed and points the two
// services at that store. Entries hold their asset or collection record directly, while badges are
// tied to them by badge ID alone. `registerLearningPathCellLayouts` has to run before the screen
// opens, because the grid refers to both layouts by name.
constexpr std::int64_t pathCellGalleryLearner = 1075;
// Milliseconds in a day, 24 * 60 * 60 * 1000, the unit `pathCellGalleryNow` returns, so the two
// can be added directly.
constexpr std::int64_t pathCellGalleryDay = 86'400'000;

// Made on the first call and kept until the program ends. The services are handed a plain pointer
// to this store, so it has to outlive every use they make of it.
NUVPersistentStore& pathCellGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store = [] {
        // The builder must know the entities before the store is made from it, since the helpers
        // below insert learn and achievement records and the saved marks go through the discover
        // service.
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerAchievementEntities(builder);
        (void)registerDiscoverEntities(builder);
        return std::make_unique<NUVPersistentStore>(builder);
    }();
    return *store;
}

// The fetcher keeps pictures in the signed-in learner's folder; the saved marks and badges are
// read from this gallery's store.
const std::shared_ptr<platform::ManagedObjectContext>& pathCellGalleryContext() {
    auto& session = NUVAppSession::sharedSession();
    // A learner who is already signed in is kept, so the record helpers read the learner ID from
    // the session instead of assuming the constant above.
    if (!session.learnerID()) {
        auto details = std::make_shared<NUVLearnerDetails>();
        details->learnerID = pathCellGalleryLearner;
        details->preferredLocaleCode = "en_US";
        session.setLearnerDetails(details);
    }
    auto& store = pathCellGalleryStore();
    // Set on every call, not just when the store is made, so the services come back to this store
    // even if other code has pointed them elsewhere in between.
    DiscoverPersistentService::useStore(&store);
    NUVAchievementPersistentService::setStore(&store);
    return store.mainObjectContext();
}

std::int64_t pathCellGalleryNow() { return platform::Clock::shared().now().millisecondsSince1970(); }

// Inserts a metadata record and the learner's own record and joins them; the caller gets the
// learner's record and reaches the title and badges through it. Courses are made here too, as only
// the entry's type tells them from resources.
std::shared_ptr<NUVLearnAssetUserData> pathCellGalleryAsset(std::int64_t id, const char* title, bool completed,
                                                            std::vector<std::int64_t> badges = {}) {
    auto context = pathCellGalleryContext();
    auto meta = context->insert<NUVLearnAssetMetaData>();
    meta->setAssetID(id);
    meta->setPrincipalAssetID(id);
    meta->setTitle(std::string(title));
    // Without badges the field is left unset rather than given an empty list.
    if (!badges.empty()) {
        platform::Array list;
        for (auto badge : badges) list.push_back(platform::Value(badge));
        meta->setBadgeIDs(platform::Value(list));
    }
    auto user = context->insert<NUVLearnAssetUserData>();
    user->setLearnerID(NUVAppSession::sharedSession().learnerID().value_or(pathCellGalleryLearner));
    user->setAssetID(id);
    user->setIsCompleted(completed);
    user->setMetaData(meta);
    return user;
}

// Filled by position, so the order of the fields matters to every entry in `makeEntries`. Trailing
// fields may be left out and take their defaults: `{"Product knowledge", true, 1}` is completed
// with progress 1, has no change time, is of kind "LEARNING" and names no badges.
struct PathCellGalleryCollection {
    const char* title;
    bool completed = false;
    double progress = 0;
    // Milliseconds since 1970, or empty for a collection without a change time.
    std::optional<std::int64_t> changed{};
    const char* kind = "LEARNING";
    std::vector<std::int64_t> badges{};
};

// The collection counterpart of `pathCellGalleryAsset`. The fields are read only during the call,
// and the texts are copied into strings, so a temporary may be passed.
std::shared_ptr<NUVGuidedLearningUserData> pathCellGalleryCollection(std::int64_t id, const PathCellGalleryCollection& fields) {
    auto context = pathCellGalleryContext();
    auto meta = context->insert<NUVGuidedLearningMetaData>();
    meta->setGuidedLearningID(id);
    meta->setPrincipalID(id);
    meta->setTitle(std::string(fields.title));
    meta->setRecommendationType(std::string(fields.kind));
    if (!fields.badges.empty()) {
        platform::Array list;
        for (auto badge : fields.badges) list.push_back(platform::Value(badge));
        meta->setBadgeIDs(platform::Value(list));
    }
    auto user = context->insert<NUVGuidedLearningUserData>();
    user->setLearnerID(NUVAppSession::sharedSession().learnerID().value_or(pathCellGalleryLearner));
    user->setGuidedLearningID(id);
    user->setIsCompleted(fields.completed);
    user->setProgress(fields.progress);
    user->setCompletionChangeTime(fields.changed);
    user->setGuidedLearningMetaData(meta);
    return user;
}

// Returns nothing because no entry holds a badge record. An entry's asset or collection lists the
// badge's ID, and the badge is looked up from that, so the ID here must match the one given there.
void pathCellGalleryBadge(std::int64_t id, const char* title, bool earned) {
    auto context = pathCellGalleryContext();
    auto meta = context->insert<NUVAchievementBadgeMetaData>();
    meta->setBadgeID(id);
    meta->setTitle(std::string(title));
    meta->setIsProgramBadge(false);
    auto user = context->insert<NUVAchievementBadgeUserData>();
    user->setLearnerID(NUVAppSession::sharedSession().learnerID().value_or(pathCellGalleryLearner));
    user->setBadgeID(id);
    user->setEarnedBadge(earned);
    user->setIsVisibleToUser(true);
    user->setMetaData(meta);
}

// Wraps a record as a path entry, using one ID for both of the entry's IDs. The flags are adjacent
// bools that the compiler can't tell apart, so keep their order: 7502 passes true, false, true,
// which makes it mandatory, unlocked and gating.
std::shared_ptr<ZOVAEntity> pathCellGalleryEntry(AssetType type, std::shared_ptr<platform::ManagedObject> record, std::int64_t id,
                                                 bool mandatory, bool locked, bool gate, bool showBadge = false) {
    auto entry = std::make_shared<ZOVAEntity>(id, id, type);
    entry->entity = std::move(record);
    entry->isMandatory = mandatory;
    entry->isLocked = locked;
    entry->isGatingItem = gate;
    entry->showBadge = showBadge;
    return entry;
}

class PathCellStatesHost : public platform::ViewController, public platform::GridViewDataSource {
public:
    void viewDidLoad() override {
        ViewController::viewDidLoad();
        setTitle(std::string("Learning path entries"));
        view()->setBackgroundColor(platform::Color::named("For You Background").value_or(platform::SystemColor::systemBackground()));
        // Runs before the grid exists, so the first count the grid asks for is already the full
        // one.
        makeEntries();
        platform::ListConfiguration list(platform::ListConfiguration::Appearance::Plain);
        // Makes the list ask for a section header, which `viewForSupplementaryElement` supplies;
        // the header resource registered below goes with this mode.
        list.headerMode = platform::ListConfiguration::HeaderMode::Supplementary;
        // The cell has a separator line of its own, which `cellForItem` shows or hides.
        list.showsSeparators = false;
        auto grid = std::make_shared<platform::GridView>(view()->bounds(), platform::CompositionalLayout::list(list));
        grid->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        grid->setBackgroundColor(platform::Color::clear());
        grid->registerCellResource(LearningPathCell::ReuseIdentifier, LearningPathCell::LayoutName);
        grid->registerSupplementaryResource(platform::GridView::ElementKindSectionHeader, UpNextTitleSupplementaryView::ReuseIdentifier,
                                            UpNextTitleSupplementaryView::LayoutName);
        // Needs this controller to be owned by a shared pointer, which the catalogue's factory
        // sees to with `make_shared`.
        grid->setDataSource(std::dynamic_pointer_cast<platform::GridViewDataSource>(shared_from_this()));
        view()->addSubview(grid);
        grid_ = grid;
    }

    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return entries_.size(); }

    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        auto cell = grid.dequeueReusableCell(LearningPathCell::ReuseIdentifier, path);
        auto pathCell = std::dynamic_pointer_cast<LearningPathCell>(cell);
        // A cell of another type goes back as it was dequeued, since the grid still needs a cell
        // for the row.
        if (!pathCell) return cell;
        // As the path screen numbers, configures and separates its rows.
        char digits[16];
        // Rows count from 0 and numbers from 1, padded to two digits: item 0 gives "01" and item 7
        // gives "08". Sixteen bytes hold any 32-bit int with its sign and terminator.
        std::snprintf(digits, sizeof digits, "%02d", int(path.item()) + 1);
        if (auto number = pathCell->numberLabel()) number->setAttributedText(platform::AttributedString(digits));
        pathCell->configure(entries_[path.item()]);
        // Assigned for every row, true or false, so a reused cell doesn't keep the value of its
        // former row. With eight entries only item 7 meets it, as 7 + 1 == 8, and only that row
        // hides its separator.
        pathCell->isLastItem = path.item() + 1 == entries_.size();
        if (auto separator = pathCell->separatorLine()) separator->setHidden(pathCell->isLastItem);
        return cell;
    }

    std::shared_ptr<platform::ReusableView> viewForSupplementaryElement(platform::GridView& grid, const std::string& kind,
                                                                        const platform::IndexPath& path) override {
        auto view = grid.dequeueReusableSupplementaryView(kind, UpNextTitleSupplementaryView::ReuseIdentifier, path);
        // Fixed text, not counted from the entries. It agrees with `makeEntries`, where 7501 and
        // 7507 are the two completed ones of eight, so change it along with them.
        if (auto header = std::dynamic_pointer_cast<UpNextTitleSupplementaryView>(view))
            if (auto label = header->progressLabel()) label->setText(std::string("2 of 8 completed"));
        return view;
    }

private:
    void makeEntries() {
        // Read once, so both saved marks and the change time of 7503 start from the same moment.
        const std::int64_t now = pathCellGalleryNow();
        // Each picture goes under the type and ID of what the row draws. Entries 7505 and 7506
        // have none of their own because they are shown as badges 7521 and 7522, the unearned one
        // in the gray type.
        writeGalleryPicture(NUVImageTypeResources, 7501, 0x5B9BD5, 0xBDD7EE);
        writeGalleryPicture(NUVImageTypeCollection, 7502, 0x70AD47, 0xC5E0B4);
        writeGalleryPicture(NUVImageTypeCollection, 7503, 0xED7D31, 0xF8CBAD);
        writeGalleryPicture(NUVImageTypeResources, 7504, 0x7F6000, 0xFFE699);
        writeGalleryPicture(NUVImageTypeAchievementBadge, 7521, 0xF2C94C, 0xE0A526);
        writeGalleryPicture(NUVImageTypeAchievementBadgeGray, 7522, 0x8C8C8C, 0xBFBFBF);
        writeGalleryPicture(NUVImageTypeCollection, 7507, 0x4472C4, 0xB4C7E7);
        writeGalleryPicture(NUVImageTypeCollectionCrop, 7508, 0x7030A0, 0xD9C3E9);
        pathCellGalleryBadge(7521, "Safety champion", true);
        pathCellGalleryBadge(7522, "Service star", false);
        // Must come after a record helper has run: the badge calls above go through
        // `pathCellGalleryContext`, which gives this service its store.
        DiscoverPersistentService::saveAsset({SavedAsset{AssetType::Resource, 7501, 7501, now}});
        DiscoverPersistentService::saveAsset({SavedAsset{AssetType::Collection, 7508, 7508, now}});

        // The order here is the order of the rows and sets their numbers. Entry 7503 changes 10
        // days from now, inside the cell's 30-day `UpdatedWithinDays`, so it shows the updated
        // tag; a value beyond that window would lose it.
        entries_ = {
            pathCellGalleryEntry(AssetType::Resource, pathCellGalleryAsset(7501, "Welcome to the store team", true), 7501, false,
                                 false, false),
            pathCellGalleryEntry(AssetType::Collection, pathCellGalleryCollection(7502, {"Keeping the shop floor safe", false, 0.5}),
                                 7502, true, false, true),
            pathCellGalleryEntry(AssetType::Collection,
                                 pathCellGalleryCollection(7503, {"Seasonal displays", false, 0, now + 10 * pathCellGalleryDay}), 7503,
                                 false, true, false),
            pathCellGalleryEntry(AssetType::Course, pathCellGalleryAsset(7504, "Handling returns in person", false), 7504, true,
                                 true, true),
            pathCellGalleryEntry(AssetType::Resource, pathCellGalleryAsset(7505, "Till basics", false, {7521}), 7505, false, false,
                                 false, true),
            pathCellGalleryEntry(AssetType::Collection, pathCellGalleryCollection(7506, {"Customer care", false, 0, {}, "LEARNING", {7522}}),
                                 7506, false, true, false, true),
            pathCellGalleryEntry(AssetType::Collection, pathCellGalleryCollection(7507, {"Product knowledge", true, 1}), 7507, false,
                                 false, false),
            pathCellGalleryEntry(AssetType::Collection,
                                 pathCellGalleryCollection(7508, {"Everything a new team member needs in the first weeks", false, 0,
                                                                  {}, "WRAPPER"}),
                                 7508, false, false, false),
        };
    }

    // Filled once in `viewDidLoad` and not changed afterwards, so the count and the indexes given
    // to the grid stay in step. The shared pointers keep the entries alive while rows are
    // configured again on scrolling.
    std::vector<std::shared_ptr<ZOVAEntity>> entries_;
    std::shared_ptr<platform::GridView> grid_;
};

}  // namespace

// Registers the layouts of both the cell and the header, since the screen draws the two together.
void registerLearningPathCellLayouts() {
    LearningPathCell::registerLayout();
    UpNextTitleSupplementaryView::registerLayout();
}

// Only stores the factory. The host and its records are made when the catalogue runs it, with a
// new host each time, inside a navigation controller that can show the host's title.
void registerLearningPathCellGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("programs.learningPathCell.states", [](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<PathCellStatesHost>()));
    });
}

}  // namespace zova
