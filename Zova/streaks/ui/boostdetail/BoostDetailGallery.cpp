// The registration of the knowledge boost detail (its two cell layouts) and its catalogue
// entries: the screen over a throwaway store holding a boost of three resources, one of them done,
// each with a picture of its own, for a learner at streak level 16.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/layouts/LayoutSection.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"
#include "Zova/streaks/ui/StreaksGroups.hpp"
#include "Zova/streaks/ui/boostdetail/KnowledgeBoostDetailsViewController.hpp"
#include "Zova/streaks/ui/boostdetail/KnowledgeBoostOverviewCell.hpp"
#include "Zova/streaks/ui/boostdetail/KnowledgeBoostResourceListCell.hpp"

namespace zova {

namespace {

// One learner ID goes into the session details, the inserted records and the boost lookup. They
// have to agree, or the second call of boostGalleryData would not find the boost the first one
// saved.
constexpr std::int64_t BoostGalleryLearner = 1082;
// The LL suffix makes the product 64-bit. One day is 86,400,000, but the 30 days added further
// down come to 2,592,000,000, more than a signed 32-bit integer holds.
constexpr std::int64_t DayMilliseconds = 24LL * 3600 * 1000;

NUVPersistentStore& boostGalleryStore() {
    // The static is filled by the lambda on the first call and lives until the process ends, so
    // the plain pointers given to the two persistent services stay valid between screens.
    static std::unique_ptr<NUVPersistentStore> store = [] {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerStreakEntities(builder);
        return std::make_unique<NUVPersistentStore>(builder);
    }();
    return *store;
}

// A thumbnail of our own: two bands of a colour, the lower one darker.
std::shared_ptr<platform::Image> boostGalleryPicture(std::uint32_t colour) {
    constexpr std::uint32_t side = 160;
    // Four bytes for each pixel: 160 * 160 * 4 = 102,400 bytes.
    platform::Data pixels(side * side * 4, 0);
    for (std::uint32_t y = 0; y < side; ++y)
        for (std::uint32_t x = 0; x < side; ++x) {
            // Rows follow one another without padding, so x = 1, y = 1 starts at byte (160 + 1) *
            // 4 = 644.
            auto* pixel = &pixels[(y * side + x) * 4];
            // 160 * 0.6 is 96: rows 0 to 95 keep the full colour and rows 96 to 159 are drawn at
            // 0.7 of it.
            const double shade = y < side * 0.6 ? 1.0 : 0.7;
            // The shift runs 16, 8, 0, taking red, green and blue out of 0xRRGGBB. For 0x3D7DD8
            // the red is 0x3D = 61, and in the lower band 61 * 0.7 = 42.7 is cut to 42.
            for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(((colour >> (16 - 8 * c)) & 0xFF) * shade);
            pixel[3] = 255;
        }
    return platform::Image::withPixels(side, side, std::move(pixels));
}

// One row of the fill table. Zero minutes means that no time on task is set on the record, not
// that zero is stored.
struct GalleryResource {
    std::int64_t assetID;
    const char* title;
    std::int64_t minutes;
    bool completed;
    std::uint32_t colour;
};

// What the screen is given before it is pushed. Both the first fill and the later lookups return
// this same shape.
struct BoostGalleryData {
    std::shared_ptr<NUVBoost> boost;
    std::shared_ptr<NUVBoostTopic> topic;
    std::vector<std::shared_ptr<NUVLearnAssetUserData>> resources;
};

BoostGalleryData boostGalleryData() {
    auto& session = NUVAppSession::sharedSession();
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = BoostGalleryLearner;
    details->preferredLocaleCode = "en_US";
    session.setLearnerDetails(details);
    auto& store = boostGalleryStore();
    // Both services are pointed at the gallery's store on each call, before anything is read, so
    // an entry shown after other screens still reads its own records.
    NUVStreaksPersistentService::useStore(&store);
    NUVLearnPersistentService::useStore(&store);
    auto main = store.mainObjectContext();
    BoostGalleryData data;
    // One fill per process: the entries share the records.
    if (auto topic = main->first<NUVBoostTopic>(NUVBoostTopic::boostTopicIDKey == 301); topic && *topic) {
        data.topic = *topic;
        data.boost = NUVStreaksPersistentService::fetchBoosts(BoostGalleryLearner, main);
        // The IDs are asked for in the order of the fill table, so the rows come out in the same
        // order on a later call as on the first.
        for (std::int64_t id : {2201, 2202, 2203})
            if (auto user = main->first<NUVLearnAssetUserData>(NUVLearnAssetUserData::assetIDKey == id); user && *user)
                data.resources.push_back(*user);
        return data;
    }
    // The time comes from the shared clock, which boostDetailScreen moves by hand, so the expiry
    // is 30 days ahead on that clock.
    const std::int64_t now = platform::Clock::shared().now().millisecondsSince1970();
    const GalleryResource listed[] = {
        {2201, "Greeting Customers in the First Ten Seconds", 5, true, 0x3D7DD8},
        {2202, "Reading the Room: When to Step Back", 8, false, 0xD9822B},
        {2203, "Closing the Sale Without Pressure", 0, false, 0x4BA66B},
    };
    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    platform::Array principals;
    for (const auto& entry : listed) {
        auto meta = main->insert<NUVLearnAssetMetaData>();
        meta->setAssetID(entry.assetID);
        // The principal ID is the asset ID times ten: 2201 becomes 22010. The boost's lists below
        // hold principal IDs, not asset IDs.
        meta->setPrincipalAssetID(entry.assetID * 10);
        meta->setTitle(std::string(entry.title));
        // The third entry has 0 minutes and so shows a row whose record has no time on task.
        if (entry.minutes > 0) meta->setTimeOnTask(entry.minutes);
        meta->setExpirationTimestamp(now + 30 * DayMilliseconds);
        meta->setBoostTopicID(301);
        auto user = main->insert<NUVLearnAssetUserData>();
        user->setAssetID(entry.assetID);
        user->setLearnerID(BoostGalleryLearner);
        user->setIsCompleted(entry.completed);
        user->setMetaData(meta);
        data.resources.push_back(user);
        principals.push_back(entry.assetID * 10);
        // The picture is written to the path the image fetcher itself names for the asset. Without
        // a path or PNG data the step is skipped and the fill goes on.
        if (auto path = fetcher.imagePathForType(7, entry.assetID))
            if (auto png = boostGalleryPicture(entry.colour)->pngData()) (void)platform::writeFileAtomically(*path, *png);
    }
    auto topic = main->insert<NUVBoostTopic>();
    topic->setBoostTopicID(301);
    topic->setTitle(std::string("Customer Conversations"));
    data.topic = topic;
    auto boost = main->insert<NUVBoost>();
    boost->setLearnerID(BoostGalleryLearner);
    boost->setBoostID(301);
    boost->setWeekOfTheYear(NUVStreaksPersistentService::periodNumber(NUVStreaksPersistentService::ShowWeeklyBoostsKey));
    boost->setPrincipalAssetIds(platform::Value(principals));
    // 22010 is the principal ID of asset 2201, the one entry marked completed in the table.
    // Changing which entry is done means changing both places.
    boost->setCompletedPrincipalAssetIds(platform::Value(platform::Array{22010}));
    boost->setCount(7);
    data.boost = boost;
    auto streak = main->insert<NUVWeeklyStreak>();
    streak->setLearnerID(BoostGalleryLearner);
    streak->setWeekOfTheYear(NUVStreaksPersistentService::periodNumber(NUVStreaksPersistentService::ShowWeeklyStreaksKey));
    streak->setCount(16);
    // The streak's count of 16 is itself one of the levels inserted here, which puts the learner
    // exactly on a level with 32 still ahead.
    for (std::int64_t level : {1, 4, 16, 32}) main->insert<NUVStreakLevel>()->setLevel(level);
    store.saveContext(main);
    return data;
}

// The overrides of one catalogue entry. An empty field leaves that part of the application's
// profile as it is.
struct BoostGalleryLook {
    std::optional<platform::DeviceProfile> profile;
    std::optional<platform::UserInterfaceStyle> style;
    std::optional<platform::ContentSizeCategory> category;
};

// The look is captured by value, because the returned factory runs later, when the catalogue shows
// the entry. No store is opened and no record made until then.
platform::ScreenCatalogue::Factory boostDetailScreen(BoostGalleryLook look) {
    return [look](platform::Window& window) {
        if (auto app = platform::Application::shared(); app && (look.profile || look.style || look.category)) {
            // The starting point is the entry's own profile or, failing that, the current one;
            // style and text size are laid over it, so a look can combine all three.
            auto profile = look.profile.value_or(app->profile());
            if (look.style) profile.appearance = *look.style;
            if (look.category) profile.contentSizeCategory = *look.category;
            app->applyProfile(profile);
        }
        auto data = boostGalleryData();
        auto home = std::make_shared<platform::ViewController>();
        home->setTitle("For You");
        home->view()->setBackgroundColor(platform::SystemColor::systemBackground());
        // The plain home screen is the navigation root, so the detail is pushed on top of it and
        // has a screen to go back to.
        auto navigation = platform::NavigationController::withRoot(home);
        window.setRootViewController(navigation);
        auto screen = std::make_shared<KnowledgeBoostDetailsViewController>(std::make_shared<platform::GridLayout>());
        // The data is set before the push, so it is in place when the screen loads its view and
        // first appears.
        screen->resources = data.resources;
        screen->boostTopic = data.topic;
        screen->boost = data.boost;
        navigation->pushViewController(screen, false);
        // The ring's pause and fill on the manual clock.
        for (int i = 0; i < 30; ++i) {
            (void)platform::RunLoop::main().runUntil([] { return false; }, 0.01);
            // The predicate never holds, so each run loop turn lasts its 0.01 seconds before the
            // clock is moved by 0.1. Thirty rounds bring the clock 3 seconds on while work queued
            // in between gets its turn.
            platform::Clock::shared().advance(0.1);
        }
    };
}

}  // namespace

// The detail screen registers its cells with the grid by these layouts' names, so this has to run
// before that screen dequeues a cell.
void registerBoostDetailLayouts() {
    KnowledgeBoostOverviewCell::registerLayout();
    KnowledgeBoostResourceListCell::registerLayout();
}

void registerBoostDetailGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("streaks.boostDetail", boostDetailScreen({}));
    catalogue.registerScreen("streaks.boostDetail.tablet", boostDetailScreen({platform::DeviceProfile::tablet(), std::nullopt, std::nullopt}));
    catalogue.registerScreen("streaks.boostDetail.dark", boostDetailScreen({std::nullopt, platform::UserInterfaceStyle::Dark, std::nullopt}));
    catalogue.registerScreen("streaks.boostDetail.accessibility",
                             boostDetailScreen({std::nullopt, std::nullopt, platform::ContentSizeCategory::AccessibilityExtraLarge}));
}

}  // namespace zova
