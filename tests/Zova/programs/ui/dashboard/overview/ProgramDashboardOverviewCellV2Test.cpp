/*
 * Shows the overview card in a test window and checks its texts, its picture's size and where that
 * picture comes from. Pictures travel from the local back end through the shared image fetcher
 * into files keyed by kind and level id, and from there to the card. The tests tell pictures apart
 * by pixel width, so each competing source serves a different one. Late downloads are staged with
 * gates that hold a reply until the card has been given another level or appearance. The fetcher,
 * session, back end and bundle path are shared by the process, so SetUp and TearDown reset them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/programs/data/ProgramDashboardValues.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardOverviewCellV2.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace programoverviewcelltest {

using platform::UserInterfaceStyle;
using zova::ProgramDashboardOverviewCellV2;
using zova::ProgramOverview;

// The fetcher's kinds of a program level's picture.
constexpr std::int64_t LevelImage = 13;
// Kind and level id together name the stored file, so one level can have a light and a dark
// picture side by side.
constexpr std::int64_t LevelDarkImage = 14;

class ProgramDashboardOverviewCellV2Test : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        savedBundle_ = platform::Bundle::main()->bundlePath();
        apitest::world();
        platform::Bundle::setMainPath("");
        apitest::resetSession();
        auto details = apitest::learner(6804, "token-6804");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // A picture left by an earlier test under the same level id would be shown without a
        // download, and the expected request lists would then not match.
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();
        backend().clearRequests();
    }
    // Downloads are cancelled and the driver run until idle first, while the session and bundle
    // path they started under are still in place.
    void TearDown() override {
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        driver->runUntilIdle();
        apitest::resetSession();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    zova::backend::LocalBackend& backend() { return apitest::world().backend; }
    // A square PNG; the width is what the tests later look for on the card, and the seed varies
    // the content.
    static zova::backend::BackendReply png(std::uint8_t seed, int width) {
        auto bytes = zovatest::testPNG(seed, width, width);
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }
    // Keeps only paths that begin with "/img/", in the order the back end recorded them, so other
    // API traffic does not disturb the comparisons.
    std::vector<std::string> imageRequests() {
        std::vector<std::string> paths;
        for (auto& request : backend().requests())
            if (request.path.rfind("/img/", 0) == 0) paths.push_back(request.path);
        return paths;
    }
    // Picture paths are given relative to the back end and get its base URL here. The level text
    // follows the id: 7 gives "Level 7", and no id gives "Level 0" with the id left unset.
    ProgramOverview overview(std::optional<std::int64_t> levelID, std::optional<std::string> light = std::nullopt,
                             std::optional<std::string> dark = std::nullopt) {
        ProgramOverview made;
        made.name = "Store leaders";
        made.currentLevel = "Level " + std::to_string(levelID.value_or(0));
        made.currentLevelId = levelID;
        if (light) made.imageURL = backend().baseURL() + *light;
        if (dark) made.darkModeImageURL = backend().baseURL() + *dark;
        return made;
    }
    // Returns the card laid out but not configured. Its width of 375 is what the picture size
    // check relies on.
    std::shared_ptr<ProgramDashboardOverviewCellV2> shownCell() {
        auto cell = std::make_shared<ProgramDashboardOverviewCellV2>(platform::Rect{0, 80, 375, 220});
        window->addSubview(cell);
        driver->runUntilIdle();
        return cell;
    }
    static std::string stored(std::int64_t type, std::int64_t id) {
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(type, id).value_or("");
    }
    // No image counts as width 0, so a wait for a given width simply goes on until a picture is
    // there.
    static std::uint32_t shownWidth(const ProgramDashboardOverviewCellV2& cell) {
        auto image = cell.imageView()->image();
        return image ? image->width() : 0;
    }

private:
    std::string savedBundle_;
};

// The level above the program's name (not the other way round); an unconfigured card, as the
// older dashboard shows it, is empty.
TEST_F(ProgramDashboardOverviewCellV2Test, TheLevelIsTheTitleAndTheProgramTheSubtitle) {
    auto cell = shownCell();
    EXPECT_FALSE(cell->program());
    EXPECT_FALSE(cell->imageView()->image());
    EXPECT_FALSE(cell->title()->text());
    EXPECT_FALSE(cell->subTitle()->text());
    EXPECT_TRUE(cell->accessibilityTraits() & platform::AccessibilityTrait::Header);
    EXPECT_TRUE(cell->accessibilityTraits() & platform::AccessibilityTrait::StaticText);

    cell->configure(overview(7));
    EXPECT_EQ(cell->title()->text(), "Level 7");
    EXPECT_EQ(cell->subTitle()->text(), "Store leaders");
    // The same card is reused on purpose: its labels already hold texts, so this shows that
    // missing values clear them.
    ProgramOverview unnamed = overview(7);
    unnamed.name.reset();
    unnamed.currentLevel.reset();
    cell->configure(unnamed);
    EXPECT_FALSE(cell->title()->text()) << "a missing text clears the label";
    EXPECT_FALSE(cell->subTitle()->text());

    // The square picture is a quarter of the card's width.
    driver->runUntilIdle();
    // 375 / 4 is 93.75, and the tolerance of 0.5 leaves room for edges rounded to whole or
    // fractional pixels.
    EXPECT_NEAR(cell->imageView()->frame().width(), 375.0 / 4, 0.5) << "edges on the pixel grid";
    EXPECT_NEAR(cell->imageView()->frame().height(), cell->imageView()->frame().width(), 0.5);
}

// Which picture is asked for: the dark kind and address only in dark appearance with a dark
// address; the downloaded file of that kind is what shows. A stored file shows without a request,
// and no file and no address give the placeholder symbol.
TEST_F(ProgramDashboardOverviewCellV2Test, ThePictureComesFromTheFileTheDownloadOrThePlaceholder) {
    struct Case {
        const char* name;
        UserInterfaceStyle style;
        std::optional<std::string> light, dark;
        std::int64_t kind;
        std::vector<std::string> requests;
    } cases[] = {
        {"light", UserInterfaceStyle::Light, "/img/ol1.png", "/img/od1.png", LevelImage, {"/img/ol1.png"}},
        {"dark with both", UserInterfaceStyle::Dark, "/img/ol2.png", "/img/od2.png", LevelDarkImage, {"/img/od2.png"}},
        {"dark with the light one only", UserInterfaceStyle::Dark, "/img/ol3.png", std::nullopt, LevelImage, {"/img/ol3.png"}},
    };
    std::int64_t level = 700;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a level of its own, 701 to 703, so a file stored by the case before
        // cannot stand in for the download.
        ++level;
        // Every address the case has is served, with the same width, so asking for the wrong one
        // would still show a picture. The request list and the stored file's kind are what tell
        // them apart.
        for (const auto& path : {c.light, c.dark})
            if (path) backend().setReply("GET", *path, png(static_cast<std::uint8_t>(level), 11));
        backend().clearRequests();
        // Set before the card is configured, because the appearance decides which kind and address
        // are asked for.
        driver->setAppearance(c.style);
        auto cell = shownCell();
        cell->configure(overview(level, c.light, c.dark));
        ASSERT_TRUE(apitest::waitFor([&] { return shownWidth(*cell) == 11; }));
        EXPECT_EQ(imageRequests(), c.requests);
        EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(stored(c.kind, level)));
        // Taken out of the window before the next case switches the appearance and adds a card of
        // its own.
        cell->removeFromSuperview();
    }

    driver->setAppearance(UserInterfaceStyle::Light);
    // The file is 5 wide and no reply is set up for its address, so a width of 5 can only come
    // from the file.
    ASSERT_TRUE(platform::writeFileAtomically(stored(LevelImage, 720), zovatest::testPNG(4, 5, 5)));
    backend().clearRequests();
    auto cell = shownCell();
    cell->configure(overview(720, "/img/ol720.png"));
    // Checked without running the driver in between: a stored picture has to be set within
    // configure itself.
    EXPECT_EQ(shownWidth(*cell), 5u) << "the stored picture at once";
    cell->configure(overview(721));
    ASSERT_TRUE(cell->imageView()->image());
    EXPECT_EQ(cell->imageView()->image()->name(), "photo");
    EXPECT_TRUE(cell->imageView()->image()->isSymbolImage());
    // The condition is never true, so this just lets 0.2 seconds pass, giving a request that
    // starts late the time to show up in the list.
    apitest::waitFor([] { return false; }, 0.2);
    EXPECT_TRUE(imageRequests().empty());
}

// Switching the appearance reads the other kind's file again; a picture that arrives after the
// card moved on, to another level or to the other appearance, is not shown; until the new one
// arrives the card keeps what it showed.
TEST_F(ProgramDashboardOverviewCellV2Test, AppearanceChangesRerunAndLatePicturesAreDropped) {
    auto cell = shownCell();
    // 6 wide for light and 7 for dark, so the width alone says which file the card has read.
    ASSERT_TRUE(platform::writeFileAtomically(stored(LevelImage, 801), zovatest::testPNG(1, 6, 6)));
    ASSERT_TRUE(platform::writeFileAtomically(stored(LevelDarkImage, 801), zovatest::testPNG(2, 7, 7)));
    cell->configure(overview(801, "/img/ol801.png", "/img/od801.png"));
    EXPECT_EQ(shownWidth(*cell), 6u);
    driver->setAppearance(UserInterfaceStyle::Dark);
    EXPECT_EQ(shownWidth(*cell), 7u);
    driver->setAppearance(UserInterfaceStyle::Light);
    EXPECT_EQ(shownWidth(*cell), 6u);

    // Another level whose download is held: the old picture stays until it comes.
    zovatest::HoldGate gate;
    backend().setHandler("GET", "/img/ol802.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(3, 9); }));
    cell->configure(overview(802, "/img/ol802.png"));
    // Once the request has arrived the download is known to be under way, and the gate keeps its
    // reply back while the card is checked.
    ASSERT_TRUE(gate.waitForArrivals(1));
    EXPECT_EQ(shownWidth(*cell), 6u) << "kept until the new picture is read";
    gate.releaseAll();
    ASSERT_TRUE(apitest::waitFor([&] { return shownWidth(*cell) == 9; }));

    // Held again, and the card moves to a level without any picture meanwhile.
    zovatest::HoldGate second;
    backend().setHandler("GET", "/img/ol803.png", second.holding([](const zova::backend::RecordedRequest&) { return png(5, 10); }));
    cell->configure(overview(803, "/img/ol803.png"));
    ASSERT_TRUE(second.waitForArrivals(1));
    // Level 804 has neither file nor address, so the card turns to the placeholder while the
    // picture of 803 is still held.
    cell->configure(overview(804));
    second.releaseAll();
    // The card is not expected to change, so the wait is for the stored file, which shows that the
    // download did finish. The pause after it gives a late update the time to reach the card
    // before the check.
    ASSERT_TRUE(apitest::waitFor([&] { return platform::FileManager::defaultManager().fileExists(stored(LevelImage, 803)); }));
    apitest::waitFor([] { return false; }, 0.3);
    EXPECT_EQ(cell->imageView()->image()->name(), "photo") << "the earlier level's picture reached the card";

    // The same level, but the dark download lands after the card turned light (with no light
    // address): the dark picture is not what the card shows now.
    zovatest::HoldGate third;
    backend().setHandler("GET", "/img/od805.png", third.holding([](const zova::backend::RecordedRequest&) { return png(6, 12); }));
    driver->setAppearance(UserInterfaceStyle::Dark);
    // Configured while dark, so the dark address is requested; the switch to light must come after
    // the arrival and before the release, or the reply would not be late.
    cell->configure(overview(805, std::nullopt, "/img/od805.png"));
    ASSERT_TRUE(third.waitForArrivals(1));
    driver->setAppearance(UserInterfaceStyle::Light);
    third.releaseAll();
    ASSERT_TRUE(apitest::waitFor([&] { return platform::FileManager::defaultManager().fileExists(stored(LevelDarkImage, 805)); }));
    apitest::waitFor([] { return false; }, 0.3);
    // Had the late picture been taken, the card would show the 12 wide download in place of the
    // symbol.
    EXPECT_EQ(cell->imageView()->image()->name(), "photo") << "a dark picture shown in light appearance";
}

}  // namespace programoverviewcelltest
