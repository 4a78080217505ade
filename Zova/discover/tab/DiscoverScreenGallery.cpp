// The Discover screen in the catalogue: "discover.main" from a throwaway store filled by the
// services' own save steps from fixture replies (five spotlights, seven short videos) and wrapper
// records in two categories and one without, every picture drawn here and cached for both appearances;
// "discover.main.empty" with nothing stored (the no-content panel); "discover.main.staging" in
// staging with spotlights as the primary content, scrolled so that the banner shows. The profile,
// orientation, appearance and text size come from the snapshot's options.
#include "Zova/discover/tab/DiscoverTabRegistration.hpp"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/discover/tab/DiscoverViewController.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/kit/gallery/GalleryWaits.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVCategory.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {

namespace {

// Used both for the session's learner and for each wrapper's user record. The two must agree, or
// the wrappers would belong to someone other than the signed-in learner.
constexpr std::int64_t DiscoverGalleryLearner = 1002;
// Gives the records a URL to carry. The pictures themselves are written to the fetcher's own
// files, found by type and ID and not by this address.
constexpr const char* DiscoverGalleryImageHost = "https://cdn.zova.example/gallery/";

// The eyebrow is a category code, not text: 31 shows as "Featured" because
// discoverGalleryUseLearner() defines it so, and a new code needs an entry there too. The colour
// pairs are the two ends of the gradients drawn for light and dark appearance.
struct DiscoverGallerySpotlight {
    std::int64_t id;
    const char* title;
    std::int64_t eyebrow;
    unsigned light[2], dark[2];
};

// Array order is page order, as the positions are counted off while the reply is built. The ID
// also names the picture files and seeds the drawing, so changing one changes that spotlight's
// picture.
const DiscoverGallerySpotlight discoverGallerySpotlights[] = {
    {9201, "Spring collection launch", 31, {0xF6D365, 0xFDA085}, {0x3A1C71, 0xD76D77}},
    {9202, "Greeting every visitor", 32, {0xA1C4FD, 0xC2E9FB}, {0x0F2027, 0x2C5364}},
    {9203, "The new till in five minutes", 31, {0xD4FC79, 0x96E6A1}, {0x134E5E, 0x71B280}},
    {9204, "Safety on the shop floor", 33, {0xFBC2EB, 0xA6C1EE}, {0x42275A, 0x734B6D}},
    {9205, "Quarterly briefing for the whole team", 32, {0xFFECD2, 0xFCB69F}, {0x232526, 0x414345}},
};

struct DiscoverGalleryVideo {
    std::int64_t id;
    const char* title;
    unsigned colours[2];
};

// Also numbered in array order, from 1 to 7. With a single colour pair, a video has the same
// picture in both appearances.
const DiscoverGalleryVideo discoverGalleryVideos[] = {
    {9301, "Folding display tables", {0x89F7FE, 0x66A6FF}}, {9302, "Two-minute greeting", {0xFDDB92, 0xD1FDFF}},
    {9303, "Restocking fast", {0x9890E3, 0xB1F4CF}},        {9304, "The loyalty card", {0xEBC0FD, 0xD9DED8}},
    {9305, "Window displays", {0x96FBC4, 0xF9F586}},        {9306, "Closing the store", {0x2AF598, 0x009EFD}},
    {9307, "A calm complaint", {0xCD9CF2, 0xF6F3FF}},
};

// The category is a code from the learner's list, or nothing for a wrapper that belongs to no
// category. The order counts within one category, which is why it starts again at 1 in each group.
struct DiscoverGalleryWrapper {
    std::int64_t id;
    const char* title;
    std::optional<std::int64_t> category;
    std::int64_t order;
    unsigned colours[2];
};

const DiscoverGalleryWrapper discoverGalleryWrappers[] = {
    {9401, "Everything for new staff", 71, 1, {0x43E97B, 0x38F9D7}},
    {9402, "Serving customers", 71, 2, {0xFA709A, 0xFEE140}},
    {9403, "Leading a shift", 72, 1, {0x30CFD0, 0x330867}},
    {9404, "Coaching the team", 72, 2, {0xA8EDEA, 0xFED6E3}},
    {9405, "Seasonal picks", std::nullopt, 1, {0x5EE7DF, 0xB490CA}},
};

// Our own picture: a diagonal gradient with a few soft circles.
std::optional<platform::Data> discoverGalleryPicture(const unsigned (&colours)[2], std::int64_t seed, int width, int height) {
    // At a scale of 1 the width and height are pixels, so the files come out the same size on any
    // screen.
    auto bitmap = platform::BitmapContext::make(width, height, platform::BitmapContext::Format::PremultipliedBGRA, 1);
    auto& context = bitmap->context();
    context.drawLinearGradient({platform::Color::fromHex(colours[0]), platform::Color::fromHex(colours[1])}, {0, 1}, {0, 0},
                               {double(width), double(height)});
    context.setFillColor(platform::Color::white().withAlphaComponent(0.2));
    for (int i = 0; i < 4; ++i) {
        // Arithmetic on the seed instead of random numbers, so snapshots repeat exactly. For seed
        // 9201 at 1100 by 620, the first circle has radius 77.5 + 62 * 0 = 77.5 and its centre at
        // x = 137.5 + 537 = 674.5, y = 77.5 + 333 = 410.5. Centres stay between one eighth and
        // seven eighths of each side, though a large circle may run over the edge.
        const double r = height / 8.0 + (height / 10.0) * ((seed + i) % 3);
        const double x = width / 8.0 + ((seed * 37 + i * 131) % (width * 3 / 4));
        const double y = height / 8.0 + ((seed * 53 + i * 71) % (height * 3 / 4));
        context.fillEllipse({x - r, y - r, 2 * r, 2 * r});
    }
    return bitmap->makeImage()->pngData();
}

void discoverGalleryCache(std::int64_t kind, std::int64_t id, const unsigned (&colours)[2], int width, int height) {
    // The path comes from the fetcher itself, so the file lies where a lookup by the same type and
    // ID will find it.
    auto path = NUVNetworkImageFetcher::sharedInstance().imagePathForType(kind, id);
    auto png = discoverGalleryPicture(colours, id, width, height);
    // Written atomically, so a reader never meets half a picture. A missing path, a failed
    // encoding or a failed write is passed over: the page is then shown without this file.
    if (path && png) (void)platform::writeFileAtomically(*path, *png, 0600);
}

std::string discoverGalleryImage(const std::string& name) { return std::string(DiscoverGalleryImageHost) + name + ".png"; }

platform::Array discoverGallerySpotlightsJSON() {
    platform::Array spotlights;
    std::int64_t position = 1;
    for (const auto& fixture : discoverGallerySpotlights) {
        const std::string id = std::to_string(fixture.id);
        // The entity ID is kept apart from the spotlight's own by adding 1000, so 9201 points to
        // event 10201. The dates are constants, not the current time, so that the stored records
        // are the same on every run.
        spotlights.push_back(platform::Value(platform::Dictionary{
            {"spotlightId", fixture.id},
            {"principalId", fixture.id},
            {"partNumber", "SPT-" + id},
            {"title", std::string(fixture.title)},
            {"status", "PUBLISHED"},
            {"entityType", "EVENT"},
            {"entityId", fixture.id + 1000},
            {"useContentTitle", false},
            {"eyebrow", fixture.eyebrow},
            {"displayPosition", position++},
            {"geoCode", "US"},
            {"publishTimestamp", std::int64_t{1766913600000}},
            {"modifiedDate", std::int64_t{1767000000000}},
            {"imageURL", discoverGalleryImage("spotlight-" + id)},
            {"darkModeImageURL", discoverGalleryImage("spotlight-" + id + "-dark")},
        }));
    }
    return spotlights;
}

platform::Dictionary discoverGalleryVideosJSON() {
    platform::Array assets;
    std::int64_t order = 1;
    for (const auto& fixture : discoverGalleryVideos) {
        const std::string id = std::to_string(fixture.id);
        // The asset ID and the principal ID are equal here, and the order follows the array, with
        // the first video at 1.
        assets.push_back(platform::Value(platform::Dictionary{
            {"assetID", fixture.id},
            {"principalAssetID", fixture.id},
            {"title", std::string(fixture.title)},
            {"order", order++},
            {"staticImageURL", discoverGalleryImage("video-" + id)},
        }));
    }
    return platform::Dictionary{{"assets", platform::Value(std::move(assets))}};
}

// Wrappers as the recommendations save leaves them once their contents are stored: visible.
void discoverGalleryInsertWrappers(NUVPersistentStore& store) {
    auto context = store.mainObjectContext();
    for (const auto& fixture : discoverGalleryWrappers) {
        // Each wrapper takes two records: this one describes it and is the same for everybody,
        // while the user record below holds one learner's state. They share the ID and are also
        // linked directly.
        auto meta = context->insert<NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(fixture.id);
        meta->setPrincipalID(fixture.id);
        meta->setTitle(std::string(fixture.title));
        meta->setRecommendationType(std::string("WRAPPER"));
        meta->setWrapperOrder(fixture.order);
        meta->setWrapperCategoryID(fixture.category);
        meta->setPortraitImageURL(discoverGalleryImage("wrapper-" + std::to_string(fixture.id)));
        auto user = context->insert<NUVGuidedLearningUserData>();
        user->setLearnerID(DiscoverGalleryLearner);
        user->setGuidedLearningID(fixture.id);
        user->setIsCompleted(false);
        // Set by hand because these records are inserted straight into the store, past the save
        // step that would otherwise decide it.
        user->setIsVisible(true);
        user->setVisibleInTrainingMode(true);
        user->setGuidedLearningMetaData(meta);
    }
    // One save after the loop covers all the wrappers, so no pair is stored with half of it
    // missing.
    store.saveContext(context);
}

// Both kinds of category end up in one list and differ by their type text. The default suits the
// wrapper groups; the eyebrow codes have to pass "SpotlightEyebrow".
std::shared_ptr<const NUVCategory> discoverGalleryCategory(std::int64_t code, const char* title, std::int64_t order,
                                                           const char* type = "WrapperCategory") {
    auto category = std::make_shared<NUVCategory>();
    category->categoryCode = code;
    category->categoryTitle = std::string(title);
    category->categoryType = std::string(type);
    category->categoryOrder = order;
    return category;
}

void discoverGalleryUseLearner() {
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = DiscoverGalleryLearner;
    details->preferredLocaleCode = "en_US";
    // Has to cover every code used by the fixtures: 71 and 72 for the wrappers, 31 to 33 for the
    // spotlights. The order starts again at 1 for each type.
    details->categories = {discoverGalleryCategory(71, "Getting started", 1), discoverGalleryCategory(72, "Leadership", 2),
                           discoverGalleryCategory(31, "Featured", 1, "SpotlightEyebrow"),
                           discoverGalleryCategory(32, "Live event", 2, "SpotlightEyebrow"),
                           discoverGalleryCategory(33, "Safety", 3, "SpotlightEyebrow")};
    NUVAppSession::sharedSession().setLearnerDetails(details);
}

// One store per kind of page, filled once per process; the services read it.
NUVPersistentStore& discoverGalleryStore(bool filled) {
    // Static because the services are handed a plain pointer to the store and go on using it after
    // the page is set up. The empty page has a store of its own, so filling the other cannot
    // change it.
    static std::unique_ptr<NUVPersistentStore> stores[2];
    auto& store = stores[filled ? 1 : 0];
    if (!store) {
        // All entity groups go into the builder before the store is made from it. The empty store
        // gets the same full model, so that the services' queries work there and simply find no
        // rows.
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerTelemetryEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerEventEntities(builder);
        (void)registerProgramEntities(builder);
        (void)registerShortVideoEntities(builder);
        (void)registerDiscoverEntities(builder);
        store = std::make_unique<NUVPersistentStore>(builder);
    }
    return *store;
}

void discoverGalleryUseStore(bool filled) {
    static bool stored = false;
    discoverGalleryUseLearner();
    auto& store = discoverGalleryStore(filled);
    // Repeated for every page, even when the store is already filled, because a page shown before
    // may have left the services on the other store.
    DiscoverPersistentService::useStore(&store);
    NUVLearnPersistentService::useStore(&store);
    NUVZovaPlusPersistentService::useStore(&store);
    NUVProgramPersistenceService::useStore(&store);
    // The empty store stays empty, and the filled one is filled once although two pages use it. A
    // second pass would insert every wrapper again, since that step does not look for existing
    // ones.
    if (!filled || stored) return;
    stored = true;
    // Waits for the import to report back before going on. Any result ends the wait, so the
    // outcome itself is not checked here.
    awaitGalleryWork([](auto done) {
        DiscoverPersistentService::importSpotlights(discoverGallerySpotlightsJSON(), [done](const auto&...) { done(); });
    });
    discoverGalleryInsertWrappers(store);
    awaitGalleryWork([&store](auto done) {
        // The blocks below hold this context by shared pointer, which keeps it alive until the
        // save has finished. The store can be captured by reference because it lives as long as
        // the process.
        auto context = NUVZovaPlusPersistentService::backgroundContext();
        // The save runs in its context; the wait ends on the main queue.
        context->perform([context, &store, done] {
            NUVZovaPlusPersistentService::saveAssets(discoverGalleryVideosJSON(), std::nullopt, context, &store, [done](const auto&...) {
                platform::DispatchQueue::main()->async(done);
            });
        });
    });
    // The saves reach the main context through the main queue.
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
}

void discoverGalleryCachePictures() {
    for (const auto& fixture : discoverGallerySpotlights) {
        // The first number is the fetcher's picture type: 0 and 1 are a spotlight's light and dark
        // pictures, so both are cached under the same ID. Videos use 22 and wrappers 2, each with
        // one upright picture.
        discoverGalleryCache(0, fixture.id, fixture.light, 1100, 620);
        discoverGalleryCache(1, fixture.id, fixture.dark, 1100, 620);
    }
    for (const auto& fixture : discoverGalleryVideos) discoverGalleryCache(22, fixture.id, fixture.colours, 260, 460);
    for (const auto& fixture : discoverGalleryWrappers) discoverGalleryCache(2, fixture.id, fixture.colours, 400, 560);
}

std::shared_ptr<DiscoverViewController> discoverGalleryShow(platform::Window& window, bool filled) {
    // The learner, the store and the picture files all have to be in place before the controller
    // is made, so that its first load already finds them.
    discoverGalleryUseStore(filled);
    if (filled) discoverGalleryCachePictures();
    auto screen = std::make_shared<DiscoverViewController>();
    // The window keeps the navigation controller, and that keeps the screen; the pointer is
    // returned for callers that want to scroll it.
    window.setRootViewController(VestraNavigationController::withViewControllers({screen}));
    return screen;
}

}  // namespace

void registerDiscoverScreenGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("discover.main", [](platform::Window& window) {
        // The session is shared by all pages, so a staging selection left by
        // "discover.main.staging" has to be cleared, or this page would change with the order in
        // which pages are shown.
        NUVAppSession::sharedSession().setUserSelectedAudiences(nullptr);
        discoverGalleryShow(window, true);
    });
    catalogue.registerScreen("discover.main.empty", [](platform::Window& window) {
        // Cleared here for the same reason, as pages may be shown in any order.
        NUVAppSession::sharedSession().setUserSelectedAudiences(nullptr);
        discoverGalleryShow(window, false);
    });
    catalogue.registerScreen("discover.main.staging", [](platform::Window& window) {
        auto selection = std::make_shared<NUVProfileStagingAudienceSelection>();
        selection->setStagingON(true);
        selection->setShowSpotlightsAsPrimary(true);
        // Set before the screen is made, so that it is built with staging already on. It stays in
        // the session afterwards, which is why the other pages clear it.
        NUVAppSession::sharedSession().setUserSelectedAudiences(selection);
        auto screen = discoverGalleryShow(window, true);
        // The first layout settles the safe area that the offset is worked out from. With a top
        // inset of 59 the offset is 160 - 59 = 101, which puts the content at y 160 just below the
        // inset; subtracting it keeps that the same on devices with other insets.
        window.layoutIfNeeded();
        // A little way down the page, as a learner scrolling sees the banner.
        if (auto grid = screen->collectionView())
            grid->setContentOffset({0, 160 - screen->view()->safeAreaInsets().top}, false);
        // The second layout brings in the rows for the new offset before the snapshot; the jump
        // itself is made without animation, so there is no movement to wait for.
        window.layoutIfNeeded();
    });
}

}  // namespace zova
