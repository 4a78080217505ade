// Content rows in a long list: a learner store of 1 000 collections, 1 000 resources and 2 000
// saved items, every thumbnail cached on disk. The screen side reads the rows from the store and
// shows them as alternating collection and resource rows, each with its actions controller, in a
// plain table in a phone window: a screenful laid out, then scrolled through 20 screenfuls (each
// row's saved check reads the store). The baseline reads the same rows with their saved flags
// with plain SQLite and shows them as reused plain labels over the same scroll, at the rows'
// height. Each side builds afresh in an empty window (the screen before taken down untimed), the
// two taking turns going first; the median ratio (rows / baseline) is the figure.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/lists/table/ListViewDataSource.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/discover/data/Asset.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/discover/ui/AssetActionsController.hpp"
#include "Zova/discover/ui/CollectionListCell.hpp"
#include "Zova/discover/ui/ContentRowSupport.hpp"
#include "Zova/discover/ui/DiscoverUiRegistration.hpp"
#include "Zova/discover/ui/ResourceListCell.hpp"
#include "Zova/kit/KitRegistration.hpp"
#include "Zova/kit/SwipeAction.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "bench/support/BenchLearner.hpp"
#include "bench/support/PhoneWindow.hpp"
#include "bench/support/RawSQLite.hpp"

namespace {

// Measures how long the app's content rows take to appear and scroll, against plain labels fed by
// one SQLite query. RowsBench fills a learner store and a raw database from the same helper
// functions, so both lists have the same titles, order and saved flags. showScreen runs RowsScreen
// over the store and records the real row height; showBaseline needs that height, so the screen
// has to be shown first. Both use the same scroll steps and abort if too few rows were configured
// or none was saved. The benchmark clears the window before each timed run and reports medians as
// counters.
constexpr int RowsEachKind = 1000;
constexpr int RowsSavedItems = 2000;
constexpr int RowsScreenfuls = 20;
constexpr std::int64_t RowsLearner = 6902;
// With 1 000 rows of each kind the IDs run from 40000 to 40999 and from 50000 to 50999, and the
// other saved content starts at 70000. The ranges must not overlap, or an unlisted saved item
// could mark a listed row as saved.
constexpr std::int64_t RowsCollectionBase = 40'000;
constexpr std::int64_t RowsResourceBase = 50'000;
constexpr std::int64_t RowsOtherSavedBase = 70'000;
// The picture kinds the two rows read in the light appearance.
constexpr std::int64_t RowsCollectionImageKind = 3;
// rowsCachePicture builds the file path from this number, so the pictures are only found if it
// matches the kind the rows ask for.
constexpr std::int64_t RowsResourceImageKind = 7;

std::string rowsCollectionTitle(int n) { return "Collection " + std::to_string(n + 1) + ": store operations"; }
std::string rowsResourceTitle(int n) { return "Resource " + std::to_string(n + 1) + ": serving customers"; }
// Every third row of each kind is saved; the rest of the saved items name other content.
bool rowsIsSaved(int n) { return n % 3 == 0; }
// The remainders differ from helper to helper, so the states mix. Row n = 6 is both saved and
// completed, n = 1 is completed only, and n = 2 is neither but has progress.
bool rowsIsCompleted(int n) { return n % 5 == 1; }
double rowsProgress(int n) { return n % 4 == 2 ? 0.4 : 0; }
// Every seventh row has no duration; the others run from 5 to 24 minutes. So n = 7 gives 0, n = 19
// gives 24 and n = 20 gives 5.
std::int64_t rowsMinutes(int n) { return n % 7 == 0 ? 0 : 5 + n % 20; }

void rowsSettle() {
    // Turns the main loop until a pass finds nothing to do. The cap of 1000 passes keeps work that
    // keeps queueing more work from holding it here for ever.
    for (int i = 0; i < 1000 && platform::RunLoop::main().drainOnce() > 0; ++i) {
    }
}

platform::Data rowsThumbnailPNG(std::uint32_t side, std::uint8_t seed) {
    platform::Data rgba(std::size_t(side) * side * 4);
    // Four bytes make a pixel and every fourth is the opaque alpha. The others form a ramp from
    // left to right, where i / 4 % side is the column. The sum wraps in a byte: with side 160 and
    // seed 20, column 0 gives 20 and column 159 gives 253 + 20 = 273, stored as 17.
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>((i / 4 % side) * 255 / side + seed);
    auto png = platform::Image::withPixels(side, side, std::move(rgba))->pngData();
    if (!png) std::abort();
    return *png;
}

void rowsCachePicture(std::int64_t kind, std::int64_t ID, const platform::Data& png) {
    // The path comes from the app's own function, so the file lands where that function says a
    // picture of this kind and ID belongs.
    auto path = zova::NUVImageFiles::imagePathForType(kind, ID);
    if (!path) std::abort();
    (void)platform::FileManager::defaultManager().createDirectory(path->substr(0, path->rfind('/')), true, nullptr);
    // The result of creating the folder is ignored because this write fails, and aborts, if the
    // folder is not there.
    if (!platform::writeFileAtomically(*path, png, nullptr)) std::abort();
}

// The screen: a plain table of the learner's collections and resources, read from the store,
// alternating; each row configured with its record and handed an actions controller of its own.
class RowsScreen : public platform::ViewController, public platform::ListViewDataSource, public platform::ListViewDelegate {
public:
    std::string_view className() const override { return "RowsScreen"; }

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        // The store is read here, when the view loads, so both fetches fall inside the time
        // measured for the screen, just as the query does for the baseline.
        const auto& main = zova::NUVLearnPersistentService::store().mainObjectContext();
        // Both lists are sorted by ID, and the IDs rise with n. Index n is therefore the n-th row
        // fillStore made, which keeps this order equal to the position column of the raw database.
        auto collections = main->all<zova::NUVGuidedLearningUserData>(zova::NUVGuidedLearningUserData::learnerIDKey == RowsLearner,
                                                                     zova::NUVGuidedLearningUserData::guidedLearningIDKey.ascending());
        auto resources = main->all<zova::NUVLearnAssetUserData>(zova::NUVLearnAssetUserData::learnerIDKey == RowsLearner,
                                                               zova::NUVLearnAssetUserData::assetIDKey.ascending());
        if (!collections || !resources) std::abort();
        collections_ = std::move(*collections);
        resources_ = std::move(*resources);
        auto list = std::make_shared<platform::ListView>(view()->bounds(), platform::ListView::Style::Plain);
        list->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        // Both cell types must be registered before the first row is asked for, as cellForRow uses
        // the dequeued cells without a null check.
        zova::CollectionListCell::registerIn(*list);
        zova::ResourceListCell::registerIn(*list);
        // Only an estimate is given, so the rows get their height from their own layout.
        // showScreen later measures the result.
        list->setEstimatedRowHeight(zova::ContentRowSupport::MinimumRowHeight);
        // shared_from_this needs the screen to be owned by a shared_ptr, so create it with
        // make_shared as showScreen does.
        list->setDataSource(std::dynamic_pointer_cast<platform::ListViewDataSource>(shared_from_this()));
        list->setDelegate(std::dynamic_pointer_cast<platform::ListViewDelegate>(shared_from_this()));
        view()->addSubview(list);
        list_ = list;
    }

    // The alternation in cellForRow reaches every record only while both lists are equally long,
    // as fillStore makes them.
    std::size_t numberOfRows(platform::ListView&, std::size_t) override { return collections_.size() + resources_.size(); }

    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override {
        // Counts calls, not distinct rows, so a row that comes back on screen counts again.
        ++configured;
        auto self = std::static_pointer_cast<platform::ViewController>(shared_from_this());
        auto table = std::static_pointer_cast<platform::ListView>(list.shared_from_this());
        // Two rows share each n: row 6 is collection 3 and row 7 is resource 3.
        const std::size_t n = path.row / 2;
        std::optional<zova::Asset> asset;
        std::shared_ptr<platform::ListCell> cell;
        if (path.row % 2 == 0 && n < collections_.size()) {
            const auto& record = collections_[n];
            auto row = std::dynamic_pointer_cast<zova::CollectionListCell>(list.dequeueReusableCell(zova::CollectionListCell::ReuseIdentifier, path));
            // Half the rows are marked required, with the parity reversed for resources: rows 0,
            // 3, 4 and 7 are required, rows 1, 2, 5 and 6 are not. It is set before configure, as
            // in the other branch.
            row->isRequired = n % 2 == 0;
            row->configure(record);
            // The metadata is used without a check, which holds because fillStore links one to
            // every user record.
            auto meta = record->guidedLearningMetaData();
            asset = zova::Asset::keyForm(zova::AssetType::Collection, record->guidedLearningID().value_or(0), meta->principalID(), meta->partNumber());
            asset->asset = record;
            // The saved state is looked up again for each configured row, which is part of the
            // cost being measured. It must be known before the controller is made, because the
            // controller is built from this asset and its actions depend on the flag.
            asset->isSaved = zova::DiscoverPersistentService::assetWithUserState(*asset);
            auto controller = std::make_shared<zova::AssetActionsController>(*asset, path, self);
            // The first action is the opposite of the current state: collection 3 is saved and
            // offers Unsave, collection 4 offers Save.
            controller->trailingActions = {asset->isSaved ? zova::SwipeAction::Unsave : zova::SwipeAction::Save, zova::SwipeAction::Share};
            controller->setTableView(table);
            // A new controller is set each time, so a reused cell does not keep the one made for
            // its earlier row.
            row->setActionsController(controller);
            cell = row;
        } else if (n < resources_.size()) {
            const auto& record = resources_[n];
            auto row = std::dynamic_pointer_cast<zova::ResourceListCell>(list.dequeueReusableCell(zova::ResourceListCell::ReuseIdentifier, path));
            row->isRequired = n % 2 == 1;
            row->configure(record);
            auto meta = record->metaData();
            asset = zova::Asset::keyForm(zova::AssetType::Resource, record->assetID().value_or(0), meta->principalAssetID(), meta->partNumber());
            asset->asset = record;
            asset->isSaved = zova::DiscoverPersistentService::assetWithUserState(*asset);
            auto controller = std::make_shared<zova::AssetActionsController>(*asset, path, self);
            controller->trailingActions = {asset->isSaved ? zova::SwipeAction::Unsave : zova::SwipeAction::Save, zova::SwipeAction::Share};
            controller->setTableView(table);
            row->setActionsController(controller);
            cell = row;
        }
        // Reached without a cell only if the two lists differ in length, for example row 3 with
        // three collections and one resource.
        if (!cell) std::abort();
        if (asset && asset->isSaved) ++savedShown;
        return cell;
    }

    std::shared_ptr<platform::ListView> list() const { return list_; }
    std::size_t configured = 0;
    std::size_t savedShown = 0;

private:
    std::vector<std::shared_ptr<zova::NUVGuidedLearningUserData>> collections_;
    std::vector<std::shared_ptr<zova::NUVLearnAssetUserData>> resources_;
    std::shared_ptr<platform::ListView> list_;
};

// The baseline's rows: what one SQLite read gives, shown as a text in a plain reused cell.
struct RowsPlainRow {
    // The text is complete except for the saved mark, which cellForRow adds.
    std::string text;
    bool saved = false;
};

class RowsPlainSource : public platform::ListViewDataSource, public platform::ListViewDelegate {
public:
    std::vector<RowsPlainRow> rows;
    std::size_t configured = 0;
    std::size_t savedShown = 0;
    std::size_t numberOfRows(platform::ListView&, std::size_t) override { return rows.size(); }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override {
        ++configured;
        // Everything was read beforehand, so configuring a row touches memory only and runs no
        // query.
        const auto& row = rows[path.row];
        if (row.saved) ++savedShown;
        auto cell = list.dequeueReusableCell("plain", path);
        // The text is set on every call because the cell may still show the row it was last used
        // for.
        cell->textLabel()->setText(row.saved ? row.text + " • Saved" : row.text);
        return cell;
    }
};

struct RowsBench : benchsupport::PhoneWindow {
    // Declared before the store and so destroyed after it: the folder outlives the store's files
    // in use.
    platform::TemporaryContainer container;
    std::unique_ptr<zova::NUVPersistentStore> store;
    sqlite3* raw = nullptr;
    // Holds the minimum until showScreen replaces it with the measured height of the first row.
    double rowHeight = zova::ContentRowSupport::MinimumRowHeight;

    RowsBench() {
        // The learner is the same one the records are written for, and both the fetches and the
        // raw query filter on it.
        benchsupport::signInBenchLearner(RowsLearner);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        if (!zova::registerStoreEntities(builder) || !zova::registerLearnEntities(builder) ||
            !zova::registerShortVideoEntities(builder) || !zova::registerDiscoverEntities(builder))
            std::abort();
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        // The services must have the store before fillStore, whose saved items go in through
        // DiscoverPersistentService.
        useStore(store.get());
        zova::registerKitLayouts();
        zova::registerDiscoverUiLayouts();
        fillStore();
        fillRaw();
        cachePictures();
        rowsSettle();
    }
    ~RowsBench() {
        // The screen goes first and its queued work is drained, while the raw database and the
        // store are still there. The store itself is destroyed after this body, when the services
        // no longer point at it.
        window->setRootViewController(nullptr);
        rowsSettle();
        sqlite3_close(raw);
        useStore(nullptr);
        platform::LayoutResource::reset();
    }

    static void useStore(zova::NUVPersistentStore* to) {
        zova::NUVLearnPersistentService::useStore(to);
        zova::DiscoverPersistentService::useStore(to);
        zova::NUVZovaPlusPersistentService::useStore(to);
    }

    void fillStore() {
        const auto& main = store->mainObjectContext();
        for (int n = 0; n < RowsEachKind; ++n) {
            const std::int64_t id = RowsCollectionBase + n;
            auto meta = main->insert<zova::NUVGuidedLearningMetaData>();
            // Principal ID and asset ID are equal throughout, here and in savedItems, so a saved
            // item matches its row on either key.
            meta->setGuidedLearningID(id);
            meta->setPrincipalID(id);
            meta->setTitle(rowsCollectionTitle(n));
            meta->setPartNumber("COL-" + std::to_string(id));
            meta->setRecommendationType("COLLECTION");
            meta->setPortraitImageURL("https://img.example/collections/" + std::to_string(id) + ".png");
            auto user = main->insert<zova::NUVGuidedLearningUserData>();
            user->setLearnerID(RowsLearner);
            user->setGuidedLearningID(id);
            user->setIsCompleted(rowsIsCompleted(n));
            user->setProgress(rowsProgress(n));
            // This link is what guidedLearningMetaData() returns in cellForRow; without it the row
            // would have no title or part number to read.
            user->setGuidedLearningMetaData(meta);
        }
        for (int n = 0; n < RowsEachKind; ++n) {
            const std::int64_t id = RowsResourceBase + n;
            auto meta = main->insert<zova::NUVLearnAssetMetaData>();
            meta->setAssetID(id);
            meta->setPrincipalAssetID(id);
            meta->setTitle(rowsResourceTitle(n));
            meta->setPartNumber("RES-" + std::to_string(id));
            meta->setTimeOnTask(rowsMinutes(n));
            meta->setAssetImageURL("https://img.example/resources/" + std::to_string(id) + ".png");
            auto user = main->insert<zova::NUVLearnAssetUserData>();
            user->setLearnerID(RowsLearner);
            user->setAssetID(id);
            user->setIsCompleted(rowsIsCompleted(n));
            user->setMetaData(meta);
        }
        // The listed content is saved before the saved items are imported, so the import starts
        // with the records already in the store.
        store->saveContext(main);
        bool imported = false;
        zova::DiscoverPersistentService::importSavedContents(savedItems(), [&imported] {
            // The completion only queues the flag on the main loop, so it may come on another
            // thread. The wait below aborts on a timeout rather than return while the flag is
            // still referenced.
            platform::DispatchQueue::main()->async([&imported] { imported = true; });
        });
        if (!platform::RunLoop::main().runUntil([&] { return imported; }, 600)) std::abort();
    }

    // The saved rows of the list, then other saved content up to the count.
    static platform::Array savedItems() {
        platform::Array items;
        for (int n = 0; n < RowsEachKind; ++n) {
            if (!rowsIsSaved(n)) continue;
            // The types must be those used for the rows elsewhere: RECOMMENDATION for a collection
            // and ASSET for a resource, the same words fillRaw stores as kind.
            items.push_back(platform::Dictionary{{"assetId", RowsCollectionBase + n}, {"principalAssetId", RowsCollectionBase + n},
                                                 {"sourceType", "RECOMMENDATION"}, {"timestamp", 1765000000000 + n}});
            items.push_back(platform::Dictionary{{"assetId", RowsResourceBase + n}, {"principalAssetId", RowsResourceBase + n},
                                                 {"sourceType", "ASSET"}, {"timestamp", 1765000000000 + n}});
        }
        static const char* otherTypes[] = {"ASSET", "COURSE", "ZOVAPLUS", "RECOMMENDATION"};
        // Fills up by size, not by a fixed count. Of 1 000 rows 334 are saved (0, 3, up to 999),
        // which gives 668 items for both kinds, so 1 332 others follow with IDs 70000 to 71331.
        for (int n = 0; items.size() < std::size_t(RowsSavedItems); ++n)
            items.push_back(platform::Dictionary{{"assetId", RowsOtherSavedBase + n}, {"principalAssetId", RowsOtherSavedBase + n},
                                                 {"sourceType", otherTypes[n % 4]}, {"timestamp", 1764000000000 + n}});
        return items;
    }

    void fillRaw() {
        // The index covers the two columns the join looks up first. Without it each of the 2 000
        // content rows could mean a scan of the saved table, and the baseline would be slower than
        // it needs to be.
        raw = benchsqlite::openFresh(container.path() + "/raw",
                                     "CREATE TABLE content (learnerID INTEGER, kind TEXT, ID INTEGER, principalID INTEGER, title TEXT,"
                                     " minutes INTEGER, completed INTEGER, progress REAL, position INTEGER);"
                                     "CREATE TABLE saved (learnerID INTEGER, assetID INTEGER, principalAssetID INTEGER, type TEXT,"
                                     " isSaved INTEGER, timestamp INTEGER);"
                                     "CREATE INDEX savedByAsset ON saved (learnerID, assetID);");
        benchsqlite::exec(raw, "BEGIN");
        {
            benchsqlite::Statement content(raw, "INSERT INTO content VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
            for (int n = 0; n < RowsEachKind; ++n) {
                // Positions 2 * n and 2 * n + 1 interleave the kinds as the screen does:
                // collection 3 is at 6 and resource 3 at 7.
                content.integer(RowsLearner).text(platform::Value("RECOMMENDATION")).integer(RowsCollectionBase + n)
                    .integer(RowsCollectionBase + n).text(platform::Value(rowsCollectionTitle(n))).integer(0)
                    .integer(rowsIsCompleted(n)).integer(0).integer(2 * n).insert();
                content.integer(RowsLearner).text(platform::Value("ASSET")).integer(RowsResourceBase + n).integer(RowsResourceBase + n)
                    .text(platform::Value(rowsResourceTitle(n))).integer(rowsMinutes(n)).integer(rowsIsCompleted(n)).integer(0)
                    .integer(2 * n + 1).insert();
            }
            // isSaved is the constant 1 in the statement, so only five values are bound.
            benchsqlite::Statement saved(raw, "INSERT INTO saved VALUES (?, ?, ?, ?, 1, ?)");
            // The same list that was imported into the store is used here, so both sides agree on
            // which rows are saved.
            for (const auto& item : savedItems())
                saved.integer(RowsLearner).integer(item["assetId"]).integer(item["principalAssetId"]).text(item["sourceType"])
                    .integer(item["timestamp"]).insert();
        }
        // Both statements have gone out of scope by now, as the inner block ends before the
        // commit.
        benchsqlite::exec(raw, "COMMIT");
    }

    void cachePictures() {
        // Each picture is encoded once and written under a thousand IDs, so every row still reads
        // a file of its own.
        const platform::Data collection = rowsThumbnailPNG(160, 20);
        const platform::Data resource = rowsThumbnailPNG(160, 90);
        for (int n = 0; n < RowsEachKind; ++n) {
            rowsCachePicture(RowsCollectionImageKind, RowsCollectionBase + n, collection);
            rowsCachePicture(RowsResourceImageKind, RowsResourceBase + n, resource);
        }
    }

    // A screenful laid out, then 20 more a screen at a time.
    template <class List>
    void scroll(const List& list) {
        // The window is laid out first because the list's height, and with it the size of a step,
        // is only settled then.
        window->layoutIfNeeded();
        const double height = list->bounds().height();
        for (int screen = 1; screen <= RowsScreenfuls; ++screen) {
            // Each stop must be laid out before the next offset is set, otherwise the rows in
            // between would not be asked for. With a height of 800 the stops are 800, 1600 and so
            // on to 16000.
            list->setContentOffset({0, screen * height});
            list->layoutIfNeeded();
        }
    }

    void showScreen() {
        auto screen = std::make_shared<RowsScreen>();
        window->setRootViewController(screen);
        scroll(screen->list());
        // At least 80 rows must have been configured, four for each screenful, and at least one
        // must be saved. This catches a list that stayed empty or a saved check that finds
        // nothing.
        if (screen->configured < std::size_t(RowsScreenfuls) * 4 || screen->savedShown == 0) std::abort();
        // Read after the scroll, when the first row has been laid out. The baseline takes this
        // height, so both lists fit about the same number of rows on a screen.
        rowHeight = screen->list()->rectForRow({0, 0}).height();
        configured = screen->configured;
    }

    void showBaseline() {
        auto source = std::make_shared<RowsPlainSource>();
        sqlite3_stmt* select = nullptr;
        // The conditions on saved stand in the join, not in WHERE, so content without a match is
        // kept with a NULL flag. In WHERE they would drop every unsaved row.
        const char* sql =
            "SELECT c.kind, c.title, c.minutes, c.completed, s.isSaved FROM content c"
            " LEFT JOIN saved s ON s.learnerID = c.learnerID AND s.assetID = c.ID AND s.principalAssetID = c.principalID"
            " AND s.type = c.kind AND s.isSaved = 1"
            " WHERE c.learnerID = ? ORDER BY c.position";
        if (sqlite3_prepare_v2(raw, sql, -1, &select, nullptr) != SQLITE_OK) std::abort();
        sqlite3_bind_int64(select, 1, RowsLearner);
        while (sqlite3_step(select) == SQLITE_ROW) {
            RowsPlainRow row;
            // SQLite's text pointer is only valid until the next step, so the title is copied into
            // the row. It is not checked for NULL, as fillRaw gives every row a title.
            row.text = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
            // Zero minutes adds nothing, which covers all collections and every seventh resource.
            // Resource n = 6 becomes "Resource 7: serving customers • 11 min • Completed", and
            // cellForRow adds the saved mark.
            if (auto minutes = sqlite3_column_int64(select, 2)) row.text += " • " + std::to_string(minutes) + " min";
            if (sqlite3_column_int64(select, 3)) row.text += " • Completed";
            row.saved = sqlite3_column_type(select, 4) != SQLITE_NULL;
            source->rows.push_back(std::move(row));
        }
        sqlite3_finalize(select);
        // The count must be exactly 2 000. A duplicate in saved would repeat a content row through
        // the join and be caught here.
        if (source->rows.size() != std::size_t(2 * RowsEachKind)) std::abort();
        auto host = std::make_shared<platform::ViewController>();
        auto list = std::make_shared<platform::ListView>(host->view()->bounds(), platform::ListView::Style::Plain);
        list->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleHeight);
        list->registerCell<platform::ListCell>("plain");
        // A fixed height, unlike the estimate on the screen side, so these rows are not measured
        // one by one.
        list->setRowHeight(rowHeight);
        list->setDataSource(source);
        list->setDelegate(source);
        host->view()->addSubview(list);
        window->setRootViewController(host);
        scroll(list);
        if (source->configured < std::size_t(RowsScreenfuls) * 4 || source->savedShown == 0) std::abort();
        baselineConfigured = source->configured;
        // Keeps the source alive after this function returns, for as long as the list is on
        // screen.
        baselineSource = source;
    }

    // The screen before, taken down untimed.
    void clear() {
        // The list leaves the window before its source is released, and the drain finishes what
        // the old screen had queued so that it does not run inside the next timing.
        window->setRootViewController(nullptr);
        baselineSource.reset();
        rowsSettle();
    }

    std::size_t configured = 0;
    std::size_t baselineConfigured = 0;
    std::shared_ptr<RowsPlainSource> baselineSource;
};

// Takes its own copy because it sorts. An even count gives the upper of the two middle values: {1,
// 2, 3, 4} gives 3. An empty list gives 0.
double rowsMedian(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void BM_ContentRowsScrollBesideRawSQLiteLabels(benchmark::State& state) {
    // Made once, outside the loop, so filling both databases and writing 2 000 pictures is not
    // timed.
    RowsBench bench;
    // Once each untimed: the layouts loaded, the row height known for the baseline.
    bench.showScreen();
    bench.clear();
    bench.showBaseline();
    std::vector<double> rowsMs, baselineMs, ratios;
    auto timed = [&](auto&& show) {
        // Clearing comes before the clock starts, so taking down the other side's screen is
        // charged to neither.
        bench.clear();
        auto start = std::chrono::steady_clock::now();
        show();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    // The first iteration starts with the screen. Over 15 iterations it goes first eight times and
    // the baseline seven.
    bool screenFirst = true;
    for (auto _ : state) {
        double screen = 0, baseline = 0;
        auto runScreen = [&] { screen = timed([&] { bench.showScreen(); }); };
        auto runBaseline = [&] { baseline = timed([&] { bench.showBaseline(); }); };
        // The comma operator runs its operands from left to right, which is what sets the order
        // here.
        if (screenFirst) runScreen(), runBaseline();
        else runBaseline(), runScreen();
        screenFirst = !screenFirst;
        rowsMs.push_back(screen);
        baselineMs.push_back(baseline);
        // The ratio is taken within one iteration, where both runs met similar conditions. The
        // median of these ratios can differ from the ratio of the two medians.
        ratios.push_back(screen / baseline);
    }
    bench.clear();
    // The figures are given as counters because the library's own time per iteration covers both
    // sides and the clearing between them.
    state.counters["rows_ms"] = rowsMedian(rowsMs);
    state.counters["sqlite_labels_ms"] = rowsMedian(baselineMs);
    state.counters["ratio"] = rowsMedian(ratios);
    // The two row counts come from the last run of each side and show whether both lists did a
    // similar amount of work.
    state.counters["rows_configured"] = static_cast<double>(bench.configured);
    state.counters["labels_configured"] = static_cast<double>(bench.baselineConfigured);
    state.counters["row_height"] = bench.rowHeight;
}
// An odd count makes the median a value that was really measured, the eighth of 15 in order.
BENCHMARK(BM_ContentRowsScrollBesideRawSQLiteLabels)->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
