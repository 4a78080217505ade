// The Discover screen over a full learner store (500 spotlights, 2 000 saved items, 40 short
// videos, 30 wrappers in four groups, 10 opt-in programs, every picture cached on disk): made in a
// phone window, populated, its apply run and one screenful laid out with its cells, against the
// same rows read with plain SQLite and laid out as plain labels in a stack in the same window.
// Each side is built afresh from an empty window, the two taking turns going first; the median
// ratio (screen / baseline) is the figure.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVCategory.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/discover/DiscoverScreenBenchScreen.hpp"
#include "bench/support/RawSQLite.hpp"

namespace {

using platform::Array;
using platform::Dictionary;

constexpr int ScreenSpotlights = 500;
constexpr int ScreenSavedItems = 2000;
constexpr int ScreenShortVideos = 40;
constexpr int ScreenWrappers = 30;
constexpr int ScreenPrograms = 10;
constexpr std::int64_t ScreenLearner = 6801;
// The ID ranges must not run into each other: saved items reach from 30000 to 31999, short videos
// from 60000 to 60039 and wrappers from 80000 to 80029. The spotlights' assets are the first 500
// of the saved range, so those IDs serve both.
constexpr std::int64_t ScreenAssetBase = 30'000;
constexpr std::int64_t ScreenShortVideoBase = 60'000;
constexpr std::int64_t ScreenWrapperBase = 80'000;
// Three named wrapper categories; the fourth group's ID names none ("Miscellaneous").
constexpr std::int64_t ScreenCategoryCodes[] = {71, 72, 73, 79};

// Runs the main loop until a pass returns 0, which lets work that queues further work finish too.
// The limit of 1000 passes keeps something that requeues itself without end from hanging the
// benchmark.
void discoverBenchSettle() {
    for (int i = 0; i < 1000 && platform::RunLoop::main().drainOnce() > 0; ++i) {
    }
}

// Turns an asynchronous import into a blocking call. The done callback may be called from any
// thread: it only posts to the main queue, so the plain bool is both written and read on the main
// thread. The flag lives on this stack frame, and a wait that gives up aborts instead of
// returning, so a late callback cannot write to a dead frame.
void discoverBenchRun(const std::function<void(std::function<void()> done)>& start) {
    bool finished = false;
    start([&finished] { platform::DispatchQueue::main()->async([&finished] { finished = true; }); });
    if (!platform::RunLoop::main().runUntil([&] { return finished; }, 600)) std::abort();
}

// Row numbers start at 0 and titles at 1. The store and the raw database both take their titles
// from these four functions, which keeps the text on the two sides the same.
std::string spotlightTitle(int n) { return "Spotlight " + std::to_string(n + 1); }
std::string shortVideoTitle(int n) { return "Short video " + std::to_string(n + 1); }
std::string wrapperTitle(int n) { return "Wrapper " + std::to_string(n + 1); }
std::string programTitle(int n) { return "Program " + std::to_string(n + 1); }
// Deals the wrappers out in turn: of the 30, codes 71 and 72 get eight each, 73 and 79 seven each.
std::int64_t wrapperCategory(int n) { return ScreenCategoryCodes[n % 4]; }

// Three values here point at rows made elsewhere: entityId at the assets fillStore() inserts,
// eyebrow 31 at the category signIn() lists under that code, and spotlightId, which is n + 1, at
// the pictures cachePictures() files under the same number. Change one and its partner has to
// follow.
Array discoverBenchSpotlights() {
    Array items;
    for (int n = 0; n < ScreenSpotlights; ++n)
        items.push_back(Dictionary{{"spotlightId", n + 1},
                                   {"principalId", n + 1},
                                   {"title", spotlightTitle(n)},
                                   {"status", "PUBLISHED"},
                                   {"geoCode", "US"},
                                   {"entityType", "ASSET"},
                                   {"entityId", ScreenAssetBase + n},
                                   {"useContentTitle", false},
                                   {"eyebrow", 31},
                                   {"displayPosition", n},
                                   {"publishTimestamp", 1765000000000},
                                   {"modifiedDate", 1765000000000},
                                   {"imageURL", "https://img.example/spotlights/" + std::to_string(n) + ".png"},
                                   {"darkModeImageURL", "https://img.example/spotlights/" + std::to_string(n) + "-dark.png"}});
    return items;
}

// The four source types take turns, 500 items each, and the timestamps rise by one so that no two
// items tie.
Array discoverBenchSaved() {
    static const char* types[] = {"ASSET", "RECOMMENDATION", "COURSE", "ZOVAPLUS"};
    Array items;
    for (int n = 0; n < ScreenSavedItems; ++n)
        items.push_back(Dictionary{{"assetId", ScreenAssetBase + n},
                                   {"principalAssetId", ScreenAssetBase + n},
                                   {"sourceType", types[n % 4]},
                                   {"timestamp", 1765000000000 + n}});
    return items;
}

// Returns the whole feed object with its assets key, not a bare array as the two functions above
// do, because saveAssets is handed the feed itself.
Dictionary discoverBenchShortVideos() {
    Array items;
    for (int n = 0; n < ScreenShortVideos; ++n)
        items.push_back(Dictionary{{"assetID", ScreenShortVideoBase + n},
                                   {"principalAssetID", ScreenShortVideoBase + n},
                                   {"title", shortVideoTitle(n)},
                                   {"partNumber", "ZP-" + std::to_string(n)},
                                   {"localeCode", "en_US"},
                                   {"order", n},
                                   {"videoID", 90000 + n},
                                   {"status", "PUBLISHED"},
                                   {"publishedTimestamp", 1765000000000},
                                   {"imageURL", "https://img.example/zp/" + std::to_string(n) + ".png"},
                                   {"staticImageURL", "https://img.example/zp/" + std::to_string(n) + ".png"}});
    return Dictionary{{"assets", std::move(items)}};
}

// One picture's PNG bytes, every cached file a copy.
platform::Data discoverBenchPicture(std::uint32_t width, std::uint32_t height) {
    platform::Data rgba(std::size_t(width) * height * 4);
    // Paints a grey ramp from left to right: each fourth byte is the alpha, kept at 255, and the
    // other three take their value from the pixel's column, i / 4 % width. At width 270, column
    // 135 gives 135 * 255 / 270 = 127 and the last column 254. Multiplying before dividing
    // matters, since column / width alone would be 0 in integers.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>((i / 4 % width) * 255 / width);
    auto png = platform::Image::withPixels(width, height, std::move(rgba))->pngData();
    if (!png) std::abort();
    return *png;
}

void discoverBenchCache(std::int64_t type, std::int64_t ID, const platform::Data& png) {
    auto path = zova::NUVImageFiles::imagePathForType(type, ID);
    if (!path) std::abort();
    (void)platform::FileManager::defaultManager().createDirectory(path->substr(0, path->rfind('/')), true, nullptr);
    // The result of creating the directory is not looked at above; if the directory is not there,
    // this write fails and ends the process.
    if (!platform::writeFileAtomically(*path, png, nullptr)) std::abort();
}

// The baseline's labels: section titles and item titles in a vertical stack.
std::shared_ptr<platform::Label> discoverBenchLabel(const std::string& text) {
    auto label = std::make_shared<platform::Label>();
    label->setText(text);
    return label;
}

// Holds the same learner's rows twice, in the app's store and in a plain SQLite database, with one
// window in which either side can be shown. raw is an owning pointer that the destructor closes.
// The constructor also changes process-wide state, namely the clock, the shared application and
// the services' store, so only one of these should be alive at a time.
struct DiscoverBench {
    platform::TemporaryContainer container;
    std::shared_ptr<platform::Application> app = std::make_shared<platform::Application>();
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<zova::NUVPersistentStore> store;
    sqlite3* raw = nullptr;

    DiscoverBench() {
        // Fixes the platform's clock so that the date the screen sees is the same in each run. The
        // measurements read std::chrono::steady_clock, which this does not touch.
        platform::Clock::shared().useManualTime(platform::Date{1'766'000'000});
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        signIn();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder) ||
            !zova::registerShortVideoEntities(builder) || !zova::registerDiscoverEntities(builder) ||
            !zova::registerProgramEntities(builder))
            std::abort();
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        // Has to come before fillStore(): the import calls there are static and name no store, so
        // they depend on the one set here.
        useStore(store.get());
        benchdiscover::prepareDiscoverScreens();
        fillStore();
        fillRaw();
        cachePictures();
        // Runs whatever the filling left on the main queue, so that it is not charged to the first
        // measurement.
        discoverBenchSettle();
    }
    // The order matters. The shown screen goes first, and the loop is drained while the store and
    // the database are still open, so that leftover work can finish against them. The services let
    // go of the store in the body because the store itself is destroyed after it, with the other
    // members. sqlite3_close needs the statements finalized, which showBaseline() does for each of
    // its queries.
    ~DiscoverBench() {
        window->setRootViewController(nullptr);
        discoverBenchSettle();
        sqlite3_close(raw);
        useStore(nullptr);
        window->setHidden(true);
        window.reset();
        platform::Application::setShared(nullptr);
        platform::Clock::shared().useSystemTime();
    }

    static void useStore(zova::NUVPersistentStore* to) {
        zova::NUVLearnPersistentService::useStore(to);
        zova::DiscoverPersistentService::useStore(to);
        zova::NUVZovaPlusPersistentService::useStore(to);
        zova::NUVProgramPersistenceService::useStore(to);
    }

    // Builds the learner in full before handing it to the shared session. Its ID has to be the one
    // fillStore() and fillRaw() write into their rows, since rows are kept per learner.
    static void signIn() {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = ScreenLearner;
        details->authToken = "bench-token";
        details->preferredLocaleCode = "en_US";
        auto category = [](std::int64_t code, const char* title, const char* type, std::int64_t order) {
            auto made = std::make_shared<zova::NUVCategory>();
            made->categoryCode = code;
            made->categoryTitle = title;
            made->categoryType = type;
            made->categoryOrder = order;
            return std::shared_ptr<const zova::NUVCategory>(made);
        };
        // Code 31 gives the spotlights their eyebrow text. The wrapper categories cover 71, 72 and
        // 73 with orders 1 to 3; fillRaw() repeats those titles and orders, so both sides should
        // be edited together.
        details->categories = {category(31, "New This Week", "SpotlightEyebrow", 1),
                               category(ScreenCategoryCodes[0], "Store Essentials", "WrapperCategory", 1),
                               category(ScreenCategoryCodes[1], "Customer Care", "WrapperCategory", 2),
                               category(ScreenCategoryCodes[2], "Product Knowledge", "WrapperCategory", 3)};
        // The programs are read only for a learner the details list in one.
        details->learnerPrograms = std::vector<std::shared_ptr<const zova::NUVLearnerProgram>>{
            zova::NUVLearnerProgram::initWithProgramDetails(Dictionary{{"programInfo", Dictionary{{"programId", 1}}}})};
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }

    // Inserts assets, wrappers and programs by hand on the main context, then brings in
    // spotlights, saved items and short videos through the app's own import code. Each import is
    // waited for before the next starts, so the store is complete when this returns.
    void fillStore() {
        const auto& main = store->mainObjectContext();
        for (int n = 0; n < ScreenSpotlights; ++n) {
            // Each asset is a pair: metadata for the content and a user row for the learner,
            // joined by setMetaData. The wrappers below are built the same way.
            auto meta = main->insert<zova::NUVLearnAssetMetaData>();
            meta->setAssetID(ScreenAssetBase + n);
            meta->setPrincipalAssetID(ScreenAssetBase + n);
            meta->setTitle("Asset " + std::to_string(n + 1));
            meta->setAssetImageURL("https://img.example/assets/" + std::to_string(n) + ".png");
            auto user = main->insert<zova::NUVLearnAssetUserData>();
            user->setLearnerID(ScreenLearner);
            user->setAssetID(ScreenAssetBase + n);
            user->setMetaData(meta);
        }
        for (int n = 0; n < ScreenWrappers; ++n) {
            auto meta = main->insert<zova::NUVGuidedLearningMetaData>();
            meta->setGuidedLearningID(ScreenWrapperBase + n);
            meta->setPrincipalID(ScreenWrapperBase + n);
            meta->setTitle(wrapperTitle(n));
            meta->setRecommendationType("WRAPPER");
            meta->setWrapperCategoryID(wrapperCategory(n));
            // With the category taken from n % 4, n / 4 numbers the wrappers inside their group: n
            // = 9 is code 72 with order 2. No two wrappers of one group share an order.
            meta->setWrapperOrder(n / 4);
            meta->setPortraitImageURL("https://img.example/wrappers/" + std::to_string(n) + ".png");
            auto user = main->insert<zova::NUVGuidedLearningUserData>();
            user->setGuidedLearningID(ScreenWrapperBase + n);
            user->setLearnerID(ScreenLearner);
            user->setIsVisible(true);
            user->setGuidedLearningMetaData(meta);
        }
        for (int n = 0; n < ScreenPrograms; ++n) {
            auto program = main->insert<zova::NUVProgram>();
            program->setLearnerID(ScreenLearner);
            program->setUlmarProgramID(500 + n);
            program->setTitle(programTitle(n));
            program->setTitleDesc("What program " + std::to_string(n + 1) + " asks of you.");
            // Opt-in on with a timestamp of 0 is the store's form of what the raw table holds as
            // optIn 0, the value the baseline's program query lets through.
            program->setOptInEnabled(true);
            program->setOptInTimestamp(0);
            // Each program gets one current level, linked in both directions, and one current,
            // visible sublevel under it. The level ID 700 + n is also the number its pictures are
            // cached under.
            auto level = main->insert<zova::NUVProgramLevel>();
            level->setLearnerID(ScreenLearner);
            level->setIsCurrent(true);
            level->setLevelID(700 + n);
            level->setImageURL("https://img.example/levels/" + std::to_string(n) + ".png");
            level->setProgram(program);
            program->setCurrentLevel(level);
            auto sublevel = main->insert<zova::NUVProgramSublevel>();
            sublevel->setLearnerID(ScreenLearner);
            sublevel->setUlmarProgramID(500 + n);
            sublevel->setIsCurrent(true);
            sublevel->setIsVisible(true);
            sublevel->setLevel(level);
        }
        // One save covers the three loops. It comes before the imports so that the rows are in the
        // store, and not merely pending in the main context, when other contexts start to work.
        store->saveContext(main);
        discoverBenchRun([](auto done) {
            // A short import would leave the screen with less to do and make it look faster, so
            // the count is checked before done is called.
            zova::DiscoverPersistentService::importSpotlights(discoverBenchSpotlights(), [done](const auto& records) {
                if (!records || records->size() != std::size_t(ScreenSpotlights)) std::abort();
                done();
            });
        });
        discoverBenchRun([](auto done) { zova::DiscoverPersistentService::importSavedContents(discoverBenchSaved(), done); });
        discoverBenchRun([this](auto done) {
            auto context = zova::NUVZovaPlusPersistentService::backgroundContext();
            if (!context) std::abort();
            // Work on a background context has to go through perform, so the save runs there and
            // not on this thread. Capturing this is sound because discoverBenchRun does not return
            // until done has been called; done itself brings the news back to the main queue.
            context->perform([context, this, done] {
                zova::NUVZovaPlusPersistentService::saveAssets(discoverBenchShortVideos(), std::nullopt, context, store.get(),
                                                               [done](const auto& records) {
                                                                   if (records.size() != std::size_t(ScreenShortVideos)) std::abort();
                                                                   done();
                                                               });
            });
        });
    }

    // Writes flat rows: the eyebrow is stored as its title and completed as a plain column, so the
    // baseline's queries need no joins. That keeps the baseline close to the least work that can
    // show these rows.
    void fillRaw() {
        raw = benchsqlite::openFresh(container.path() + "/raw",
                                     "CREATE TABLE spotlight (learnerID INTEGER, spotlightID INTEGER, title TEXT, eyebrow TEXT,"
                                     " entityType TEXT, entityID INTEGER, completed INTEGER, displayPosition INTEGER, image TEXT);"
                                     "CREATE TABLE saved (learnerID INTEGER, assetID INTEGER, type TEXT, timestamp INTEGER);"
                                     "CREATE TABLE shortvideo (assetID INTEGER, title TEXT, position INTEGER, image TEXT);"
                                     "CREATE TABLE wrapper (learnerID INTEGER, ID INTEGER, title TEXT, category INTEGER,"
                                     " wrapperOrder INTEGER, visible INTEGER, image TEXT);"
                                     "CREATE TABLE category (code INTEGER, title TEXT, type TEXT, sortOrder INTEGER);"
                                     "CREATE TABLE program (learnerID INTEGER, ID INTEGER, title TEXT, description TEXT,"
                                     " optIn INTEGER, visible INTEGER);");
        // Without an explicit transaction SQLite would commit each of the 2583 inserts on its own.
        // The block below ends the statements' lifetimes before COMMIT is run.
        benchsqlite::exec(raw, "BEGIN");
        {
            benchsqlite::Statement spotlight(raw, "INSERT INTO spotlight VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
            // The INSERT names no columns, so the values have to follow the order of the CREATE
            // TABLE above; the same goes for the other five tables.
            for (int n = 0; n < ScreenSpotlights; ++n)
                spotlight.integer(ScreenLearner).integer(n + 1).text(spotlightTitle(n)).text(platform::Value("New This Week"))
                    .text(platform::Value("ASSET")).integer(ScreenAssetBase + n).integer(0).integer(n)
                    .text(platform::Value("spotlights/" + std::to_string(n) + ".png")).insert();
            benchsqlite::Statement saved(raw, "INSERT INTO saved VALUES (?, ?, ?, ?)");
            for (int n = 0; n < ScreenSavedItems; ++n)
                saved.integer(ScreenLearner).integer(ScreenAssetBase + n).text(platform::Value("ASSET")).integer(n).insert();
            benchsqlite::Statement shortVideo(raw, "INSERT INTO shortvideo VALUES (?, ?, ?, ?)");
            for (int n = 0; n < ScreenShortVideos; ++n)
                shortVideo.integer(ScreenShortVideoBase + n).text(shortVideoTitle(n)).integer(n)
                    .text(platform::Value("zp/" + std::to_string(n) + ".png")).insert();
            benchsqlite::Statement wrapper(raw, "INSERT INTO wrapper VALUES (?, ?, ?, ?, ?, ?, ?)");
            for (int n = 0; n < ScreenWrappers; ++n)
                wrapper.integer(ScreenLearner).integer(ScreenWrapperBase + n).text(wrapperTitle(n)).integer(wrapperCategory(n))
                    .integer(n / 4).integer(1).text(platform::Value("wrappers/" + std::to_string(n) + ".png")).insert();
            benchsqlite::Statement category(raw, "INSERT INTO category VALUES (?, ?, ?, ?)");
            const char* titles[] = {"Store Essentials", "Customer Care", "Product Knowledge"};
            // Only the first three codes get a row. Code 79 is left without one, which is what
            // sends its wrappers to the Miscellaneous group in showBaseline().
            for (int n = 0; n < 3; ++n)
                category.integer(ScreenCategoryCodes[n]).text(platform::Value(titles[n])).text(platform::Value("WrapperCategory"))
                    .integer(n + 1).insert();
            benchsqlite::Statement program(raw, "INSERT INTO program VALUES (?, ?, ?, ?, ?, ?)");
            for (int n = 0; n < ScreenPrograms; ++n)
                program.integer(ScreenLearner).integer(500 + n).text(programTitle(n))
                    .text(platform::Value("What program " + std::to_string(n + 1) + " asks of you.")).integer(0).integer(1).insert();
        }
        benchsqlite::exec(raw, "COMMIT");
    }

    // Every picture the screen may show (spotlights light and dark, short-video thumbnails, wrapper
    // portraits, program level pictures), on disk where the image fetcher keeps it.
    void cachePictures() {
        // Each size is encoded once and its bytes written many times, 1090 files in total: 1000
        // for spotlights, 40 thumbnails, 30 portraits and 20 for levels.
        const platform::Data spotlight = discoverBenchPicture(1100, 620);
        const platform::Data thumbnail = discoverBenchPicture(270, 480);
        const platform::Data portrait = discoverBenchPicture(360, 480);
        for (int n = 0; n < ScreenSpotlights; ++n) {
            // The number is the spotlightId, which starts at 1, not the row index. The other loops
            // likewise use the IDs their rows were given: 60000 + n, 80000 + n and 700 + n.
            discoverBenchCache(zova::NUVImageTypeSpotlight, n + 1, spotlight);
            discoverBenchCache(zova::NUVImageTypeSpotlightDark, n + 1, spotlight);
        }
        for (int n = 0; n < ScreenShortVideos; ++n) discoverBenchCache(zova::NUVImageTypeZovaPlus, ScreenShortVideoBase + n, thumbnail);
        for (int n = 0; n < ScreenWrappers; ++n) discoverBenchCache(zova::NUVImageTypeCollectionCategory, ScreenWrapperBase + n, portrait);
        for (int n = 0; n < ScreenPrograms; ++n) {
            discoverBenchCache(zova::NUVImageTypeProgramLevel, 700 + n, spotlight);
            discoverBenchCache(zova::NUVImageTypeProgramLevelDark, 700 + n, spotlight);
        }
    }

    // The rows the screen shows, read with SQLite and laid out as labels: the first three
    // spotlights (all 500 read, as the screen's store read returns them), the short videos, the
    // wrappers grouped by category (Miscellaneous last) and capped at ten, the programs by title
    // descending.
    std::size_t showBaseline() {
        auto stack = std::make_shared<platform::StackView>();
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setSpacing(8);
        // Runs one query and calls back per row. It binds the learner as parameter 1 each time, so
        // queries on tables without a learner column carry ?1 = ?1, which is true for the bound
        // number and filters nothing. SQL that does not compile ends the process.
        auto rows = [this](const std::string& sql, const std::function<void(sqlite3_stmt*)>& each) {
            sqlite3_stmt* select = nullptr;
            if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &select, nullptr) != SQLITE_OK) std::abort();
            sqlite3_bind_int64(select, 1, ScreenLearner);
            while (sqlite3_step(select) == SQLITE_ROW) each(select);
            sqlite3_finalize(select);
        };
        // Copies the text at once, because SQLite's pointer is good only until the statement moves
        // on or is finalized. A NULL column gives a null pointer, turned into an empty string
        // here.
        auto text = [](sqlite3_stmt* s, int column) {
            const unsigned char* t = sqlite3_column_text(s, column);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        std::size_t labels = 0;
        auto add = [&](const std::string& line) {
            stack->addArrangedSubview(discoverBenchLabel(line));
            ++labels;
        };
        // Rows are collected first and labelled afterwards, so the cost of reading all 500 is kept
        // although three are shown. completed is 0 throughout, which leaves displayPosition to
        // decide: the first label reads "New This Week Spotlight 1".
        std::vector<std::string> spotlights;
        rows("SELECT title, eyebrow FROM spotlight WHERE learnerID = ? ORDER BY completed, displayPosition",
             [&](sqlite3_stmt* s) { spotlights.push_back(text(s, 1) + " " + text(s, 0)); });
        for (std::size_t i = 0; i < std::min<std::size_t>(3, spotlights.size()); ++i) add(spotlights[i]);
        add("Short videos");
        rows("SELECT title FROM shortvideo WHERE ?1 = ?1 ORDER BY position", [&](sqlite3_stmt* s) { add(text(s, 0)); });
        std::map<std::int64_t, std::pair<std::int64_t, std::string>> categories;  // code -> order, title
        rows("SELECT code, sortOrder, title FROM category WHERE ?1 = ?1 AND type = 'WrapperCategory'", [&](sqlite3_stmt* s) {
            categories.emplace(sqlite3_column_int64(s, 0), std::pair{sqlite3_column_int64(s, 1), text(s, 2)});
        });
        // The map's own ordering sorts the groups, by category order and then by code. A code with
        // no category gets order 1000, above the real orders 1 to 3: code 73 is keyed (3, 73) and
        // code 79 (1000, 79), so the latter comes last. Titles keep the query's order within their
        // group.
        std::map<std::pair<std::int64_t, std::int64_t>, std::vector<std::string>> groups;  // (order, code) -> titles
        rows("SELECT category, title FROM wrapper WHERE learnerID = ? AND visible = 1 ORDER BY wrapperOrder, title COLLATE NOCASE",
             [&](sqlite3_stmt* s) {
                 auto code = sqlite3_column_int64(s, 0);
                 auto found = categories.find(code);
                 groups[{found == categories.end() ? 1000 : found->second.first, code}].push_back(text(s, 1));
             });
        // The cap counts across the groups, not within each. Code 71 uses up eight of the ten,
        // code 72 the last two, and the remaining two groups add only their headings, so this part
        // makes 4 headings and 10 titles.
        int wrappers = 0;
        for (const auto& [key, titles] : groups) {
            auto found = categories.find(key.second);
            add(found == categories.end() ? "Miscellaneous" : found->second.second);
            for (const auto& title : titles)
                if (wrappers++ < 10) add(title);
        }
        add("Programs");
        // The sort is by text, not by number: "Program 9" comes first, then down to "Program 2",
        // then "Program 10" and "Program 1".
        rows("SELECT title, description FROM program WHERE learnerID = ? AND visible = 1 AND optIn < 1 ORDER BY lower(title) DESC",
             [&](sqlite3_stmt* s) { add(text(s, 0) + ": " + text(s, 1)); });
        // Uses a navigation controller with a real root so that the labels sit in an ordinary
        // screen. Layout is forced and the loop drained before returning, which puts work that
        // would otherwise wait inside the measured time.
        auto host = std::make_shared<platform::ViewController>();
        stack->setFrame(window->bounds());
        host->view()->addSubview(stack);
        window->setRootViewController(platform::NavigationController::withRoot(host));
        window->layoutIfNeeded();
        discoverBenchSettle();
        // The bound is 65 labels. A complete run makes 69, since the four wrapper headings are not
        // part of the sum; fewer than 65 means a query came back short.
        if (labels < 3 + 1 + ScreenShortVideos + 10 + 1 + ScreenPrograms) std::abort();
        return labels;
    }

    // A screen without cells ends the process, as the time of an empty screen would say nothing.
    std::size_t showScreen() {
        std::size_t cells = benchdiscover::showDiscoverScreen(*window);
        if (cells == 0) std::abort();
        return cells;
    }
};

// Works on a copy. For the 15 samples taken here it returns index 7, the true middle.
double discoverBenchMedian(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_DiscoverScreenBesideRawSQLiteLabels(benchmark::State& state) {
    // A local, so the store, window and clock are put back when the function ends. Building it
    // happens before the loop and is not timed.
    DiscoverBench bench;
    std::vector<double> screenMs, baselineMs, ratios;
    std::size_t screenCells = 0, baselineLabels = 0;
    // Clears the window and drains the loop before reading the clock, so taking down what the
    // previous turn showed is not charged to the next. The library's own iteration time does
    // include that clearing, which is why the figures are reported as counters.
    auto timed = [&](auto&& show) {
        bench.window->setRootViewController(nullptr);
        discoverBenchSettle();
        auto start = std::chrono::steady_clock::now();
        show();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    bool screenFirst = true;
    for (auto _ : state) {
        double screen = 0, baseline = 0;
        auto runScreen = [&] { screen = timed([&] { screenCells = bench.showScreen(); }); };
        auto runBaseline = [&] { baseline = timed([&] { baselineLabels = bench.showBaseline(); }); };
        // The comma operator runs its left side to the end before the right, so the two never
        // overlap. Over 15 iterations the screen goes first in eight and the baseline in seven,
        // which spreads any benefit of going second over both.
        if (screenFirst) runScreen(), runBaseline();
        else runBaseline(), runScreen();
        screenFirst = !screenFirst;
        screenMs.push_back(screen);
        baselineMs.push_back(baseline);
        // Divides two runs made back to back, so a slow spell of the machine weighs on both; above
        // 1 the screen is the slower side.
        ratios.push_back(screen / baseline);
    }
    state.counters["screen_ms"] = discoverBenchMedian(screenMs);
    state.counters["sqlite_labels_ms"] = discoverBenchMedian(baselineMs);
    state.counters["ratio"] = discoverBenchMedian(ratios);
    // The two counts come from the last iteration, not from a sum. They show how much each side
    // laid out, which helps when reading the ratio: cells and labels are not the same amount of
    // work.
    state.counters["screen_cells"] = static_cast<double>(screenCells);
    state.counters["baseline_labels"] = static_cast<double>(baselineLabels);
}
BENCHMARK(BM_DiscoverScreenBesideRawSQLiteLabels)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
