#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/cells/ProgramProgressCell.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/ui/StreakProgressView.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace programprogresscelltest {

using platform::ContentSizeCategory;
using platform::LayoutAxis;
using platform::UserInterfaceStyle;
using zova::ProgramProgressCell;

// The fetcher's kinds of a program level's picture.
constexpr std::int64_t LevelImage = 13;
constexpr std::int64_t LevelDarkImage = 14;

class ProgramProgressCellTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The back end's world brings its own bundle; the cell reads the app's texts, and the bundle
        // goes back to what it was after the test.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        apitest::world();
        platform::Bundle::setMainPath("");
        apitest::resetSession();
        auto details = apitest::learner(7462, "token-7462");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerProgramEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        ProgramProgressCell::registerLayout();
        backend().clearRequests();
    }
    void TearDown() override {
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        driver->runUntilIdle();
        store_.reset();
        apitest::resetSession();
        platform::LayoutResource::reset();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    zova::backend::LocalBackend& backend() { return apitest::world().backend; }
    // A picture that tells which one arrived by its width.
    static zova::backend::BackendReply png(int width) {
        auto bytes = zovatest::testPNG(static_cast<std::uint8_t>(width), width, width);
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }
    std::vector<std::string> imageRequests() {
        std::vector<std::string> paths;
        for (auto& request : backend().requests())
            if (request.path.rfind("/img/", 0) == 0) paths.push_back(request.path);
        return paths;
    }
    static std::string stored(std::int64_t kind, std::int64_t id) {
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(kind, id).value_or("");
    }
    static void putFile(std::int64_t kind, std::int64_t id, int width) {
        ASSERT_TRUE(platform::writeFileAtomically(stored(kind, id), zovatest::testPNG(static_cast<std::uint8_t>(width), width, width)));
    }
    std::shared_ptr<zova::NUVProgram> program(std::optional<std::int64_t> levelID, std::optional<std::string> light = std::nullopt,
                                              std::optional<std::string> dark = std::nullopt) {
        auto context = store_->mainObjectContext();
        auto made = context->insert<zova::NUVProgram>();
        made->setTitle(std::string("Store leaders"));
        if (levelID) {
            auto level = context->insert<zova::NUVProgramLevel>();
            level->setLevelID(*levelID);
            if (light) level->setImageURL(backend().baseURL() + *light);
            if (dark) level->setDarkModeImageURL(backend().baseURL() + *dark);
            made->setCurrentLevel(level);
        }
        return made;
    }
    std::shared_ptr<ProgramProgressCell> shownCell() {
        auto cell = ProgramProgressCell::loadFromLayout();
        EXPECT_TRUE(cell);
        if (!cell) return nullptr;
        cell->setFrame({0, 100, 375, 140});
        window->addSubview(cell);
        driver->runUntilIdle();
        return cell;
    }
    static int shownWidth(const ProgramProgressCell& cell) {
        auto image = cell.programImageView()->image();
        return image ? static_cast<int>(image->width()) : 0;
    }
    // The picture of a finished download reaches the cell through the main queue.
    static void settle() { apitest::waitFor([] { return false; }, 0.3); }

    std::unique_ptr<zova::NUVPersistentStore> store_;

private:
    std::string savedBundle_;
};

// Waking styles the labels and makes the block one button; the owner's texts are what the block
// speaks.
TEST_F(ProgramProgressCellTest, WakingStylesTheHeaderAndMakesTheBlockOneButton) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->backgroundColor(), std::optional(platform::Color::clear()));
    auto header = cell->headerTitleLabel();
    EXPECT_EQ(header->text(), "Your progress");
    EXPECT_TRUE(header->accessibilityTraits() & platform::AccessibilityTrait::Header);
    EXPECT_EQ(header->font().weight(), platform::FontWeight::Semibold);
    EXPECT_EQ(cell->titleLabel()->font().weight(), platform::FontWeight::Semibold);
    EXPECT_GT(header->font().pointSize(), cell->titleLabel()->font().pointSize()) << "the headline style over the subheadline";

    cell->titleLabel()->setText(std::string("Gold level"));
    cell->subtitleLabel()->setText(std::string("3 of 5 tasks done"));
    auto block = cell->programProgressStackView();
    EXPECT_TRUE(block->isAccessibilityElement());
    EXPECT_TRUE(block->accessibilityTraits() & platform::AccessibilityTrait::Button);
    EXPECT_EQ(block->accessibilityLabel(), "Gold level, 3 of 5 tasks done");
    cell->subtitleLabel()->setText(std::string(" "));
    EXPECT_EQ(block->accessibilityLabel(), "Gold level");

    // The block hides its labels from assistive technologies; the header stays its own element.
    auto elements = platform::Accessibility::elements(*cell);
    std::vector<std::shared_ptr<platform::View>> expected{header, block};
    EXPECT_EQ(elements, expected);
}

// The text-size rule: horizontal up to extra-extra-large, stacked and leading-aligned above it;
// the picture and the ring 44 wide at and below the default size, wider as the body style grows.
TEST_F(ProgramProgressCellTest, TheBlockStacksAboveExtraExtraLargeAndItsSidesGrow) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    struct Case {
        ContentSizeCategory category;
        LayoutAxis axis;
        platform::StackView::Alignment alignment;
        bool wider;  // than 44
    } cases[] = {
        {ContentSizeCategory::ExtraSmall, LayoutAxis::Horizontal, platform::StackView::Alignment::Center, false},
        {ContentSizeCategory::Small, LayoutAxis::Horizontal, platform::StackView::Alignment::Center, false},
        {ContentSizeCategory::Large, LayoutAxis::Horizontal, platform::StackView::Alignment::Center, false},
        {ContentSizeCategory::ExtraLarge, LayoutAxis::Horizontal, platform::StackView::Alignment::Center, true},
        {ContentSizeCategory::ExtraExtraLarge, LayoutAxis::Horizontal, platform::StackView::Alignment::Center, true},
        {ContentSizeCategory::ExtraExtraExtraLarge, LayoutAxis::Vertical, platform::StackView::Alignment::Leading, true},
        {ContentSizeCategory::AccessibilityMedium, LayoutAxis::Vertical, platform::StackView::Alignment::Leading, true},
        {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, LayoutAxis::Vertical, platform::StackView::Alignment::Leading, true},
        {ContentSizeCategory::Medium, LayoutAxis::Horizontal, platform::StackView::Alignment::Center, false},
    };
    double previous = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::contentSizeCategoryName(c.category));
        driver->setContentSizeCategory(c.category);
        EXPECT_EQ(cell->contentStackView()->axis(), c.axis);
        EXPECT_EQ(cell->contentStackView()->alignment(), c.alignment);
        const double side = cell->programImageWidthConstraint()->constant();
        EXPECT_EQ(cell->progressViewWidthConstraint()->constant(), side);
        if (c.wider) {
            EXPECT_GT(side, 44);
            EXPECT_GE(side, previous) << "the sides never shrink as the text grows";
        } else {
            EXPECT_EQ(side, 44);
        }
        previous = c.wider ? side : 0;
        // The constraints are what the views get.
        cell->layoutIfNeeded();
        EXPECT_NEAR(cell->programImageView()->frame().width(), side, 0.5);
        EXPECT_NEAR(cell->progressView()->frame().width(), side, 0.5);
    }
}

// Until its first trait change the cell keeps the layout file's arrangement, even at a large text
// size; joining a window is that change.
TEST_F(ProgramProgressCellTest, TheTextSizeRuleWaitsForATraitChange) {
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityLarge);
    auto cell = ProgramProgressCell::loadFromLayout();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->contentStackView()->axis(), LayoutAxis::Horizontal);
    EXPECT_EQ(cell->programImageWidthConstraint()->constant(), 44);
    window->addSubview(cell);
    driver->runUntilIdle();
    EXPECT_EQ(cell->contentStackView()->axis(), LayoutAxis::Vertical);
    EXPECT_GT(cell->programImageWidthConstraint()->constant(), 44);
}

// Which picture is asked for and what shows, by appearance, the level's addresses and the files on
// disk. Nothing that loads clears the picture the cell had.
TEST_F(ProgramProgressCellTest, TheLevelPictureFollowsAppearanceAddressesAndFiles) {
    struct Case {
        const char* name;
        UserInterfaceStyle style;
        bool level;
        std::optional<std::string> light, dark;
        std::optional<std::int64_t> fileKind;  // a file of this kind already on disk
        std::int64_t kind;                     // the kind whose file shows in the end
        std::vector<std::string> requests;
        int shows;  // the width of what shows; 0: nothing
    };
    const std::int64_t base = 7600;
    const Case cases[] = {
        {"light, both addresses", UserInterfaceStyle::Light, true, "/img/p1.png", "/img/p1d.png", std::nullopt, LevelImage, {"/img/p1.png"}, 11},
        {"dark, both addresses", UserInterfaceStyle::Dark, true, "/img/p2.png", "/img/p2d.png", std::nullopt, LevelDarkImage, {"/img/p2d.png"}, 12},
        {"dark, the light address only", UserInterfaceStyle::Dark, true, "/img/p3.png", std::nullopt, std::nullopt, LevelImage, {"/img/p3.png"}, 11},
        {"light, file on disk", UserInterfaceStyle::Light, true, "/img/p4.png", "/img/p4d.png", LevelImage, LevelImage, {}, 5},
        {"dark, dark file on disk", UserInterfaceStyle::Dark, true, "/img/p5.png", "/img/p5d.png", LevelDarkImage, LevelDarkImage, {}, 5},
        {"dark, only the light file and no dark address", UserInterfaceStyle::Dark, true, std::nullopt, std::nullopt, LevelImage, LevelImage, {}, 5},
        {"no address, no file", UserInterfaceStyle::Light, true, std::nullopt, std::nullopt, std::nullopt, LevelImage, {}, 0},
        {"dark address only, in light", UserInterfaceStyle::Light, true, std::nullopt, "/img/p8d.png", std::nullopt, LevelImage, {}, 0},
        {"no level, its file for id 0 on disk", UserInterfaceStyle::Light, false, std::nullopt, std::nullopt, LevelImage, LevelImage, {}, 5},
    };
    std::int64_t id = base;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t levelID = c.level ? ++id : 0;
        if (c.light) backend().setReply("GET", *c.light, png(11));
        if (c.dark) backend().setReply("GET", *c.dark, png(12));
        if (c.fileKind) putFile(*c.fileKind, levelID, 5);
        backend().clearRequests();
        driver->setAppearance(c.style);
        auto cell = shownCell();
        ASSERT_TRUE(cell);
        // A picture from before: a load that finds nothing to show clears it.
        cell->programImageView()->setImage(zovatest::testImage(3, 3, 1));
        cell->program = program(c.level ? std::optional(levelID) : std::nullopt, c.light, c.dark);
        cell->loadProgramImage();
        if (!c.requests.empty()) {
            ASSERT_TRUE(apitest::waitFor([&] { return shownWidth(*cell) == c.shows; }));
        }
        EXPECT_EQ(imageRequests(), c.requests);
        EXPECT_EQ(shownWidth(*cell), c.shows);
        if (c.shows) {
            EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(stored(c.kind, levelID)));
        }
        cell->removeFromSuperview();
        if (c.fileKind) (void)platform::FileManager::defaultManager().removeItem(stored(*c.fileKind, levelID));
    }
}

// An answer that brings no picture (a body that is no image) clears what showed; a program-less
// cell loads nothing and keeps its picture.
TEST_F(ProgramProgressCellTest, ANonPictureAnswerClearsAndNoProgramKeeps) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    cell->programImageView()->setImage(zovatest::testImage(3, 3, 1));
    cell->loadProgramImage();
    EXPECT_EQ(shownWidth(*cell), 3);
    EXPECT_TRUE(imageRequests().empty());

    backend().setReply("GET", "/img/broken.png", zova::backend::BackendReply::text("not a picture", "image/png"));
    cell->program = program(7701, std::string("/img/broken.png"));
    cell->loadProgramImage();
    ASSERT_TRUE(apitest::waitFor([&] { return !cell->programImageView()->image(); }));
    EXPECT_EQ(imageRequests(), std::vector<std::string>{"/img/broken.png"});
}

// Trait changes reload the picture when the appearance changed or nothing shows, not otherwise.
TEST_F(ProgramProgressCellTest, TraitChangesReloadOnlyForTheAppearanceOrAMissingPicture) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);
    putFile(LevelImage, 7801, 6);
    putFile(LevelDarkImage, 7801, 7);
    cell->program = program(7801, std::string("/img/l7801.png"), std::string("/img/d7801.png"));
    cell->loadProgramImage();
    EXPECT_EQ(shownWidth(*cell), 6);

    // A text-size change with a picture in place reads nothing: a new file stays unread.
    putFile(LevelImage, 7801, 8);
    driver->setContentSizeCategory(ContentSizeCategory::ExtraExtraLarge);
    EXPECT_EQ(shownWidth(*cell), 6);
    driver->setAppearance(UserInterfaceStyle::Dark);
    EXPECT_EQ(shownWidth(*cell), 7);
    driver->setAppearance(UserInterfaceStyle::Light);
    EXPECT_EQ(shownWidth(*cell), 8);

    // Nothing shows: the next trait change of any kind tries again.
    cell->programImageView()->setImage(nullptr);
    putFile(LevelImage, 7801, 9);
    driver->setContentSizeCategory(ContentSizeCategory::Large);
    EXPECT_EQ(shownWidth(*cell), 9);
    EXPECT_TRUE(imageRequests().empty());
}

// A picture that lands after the cell moved on is dropped: another program (a reused cell), or the
// same level in the other appearance.
TEST_F(ProgramProgressCellTest, ALatePictureNeverReplacesTheOneTheCellShowsNow) {
    auto cell = shownCell();
    ASSERT_TRUE(cell);

    zovatest::HoldGate gate;
    backend().setHandler("GET", "/img/late.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(13); }));
    cell->program = program(7901, std::string("/img/late.png"));
    cell->loadProgramImage();
    ASSERT_TRUE(gate.waitForArrivals(1));
    putFile(LevelImage, 7902, 6);
    cell->program = program(7902, std::string("/img/other.png"));
    cell->loadProgramImage();
    EXPECT_EQ(shownWidth(*cell), 6);
    gate.releaseAll();
    ASSERT_TRUE(apitest::waitFor([] { return platform::FileManager::defaultManager().fileExists(stored(LevelImage, 7901)); }));
    settle();
    EXPECT_EQ(shownWidth(*cell), 6) << "the earlier program's picture reached the cell";

    // The light picture still on its way when the cell turns dark.
    zovatest::HoldGate lightGate;
    backend().setHandler("GET", "/img/slow-light.png", lightGate.holding([](const zova::backend::RecordedRequest&) { return png(14); }));
    putFile(LevelDarkImage, 7903, 7);
    cell->program = program(7903, std::string("/img/slow-light.png"), std::string("/img/dark.png"));
    cell->loadProgramImage();
    ASSERT_TRUE(lightGate.waitForArrivals(1));
    driver->setAppearance(UserInterfaceStyle::Dark);
    EXPECT_EQ(shownWidth(*cell), 7);
    lightGate.releaseAll();
    ASSERT_TRUE(apitest::waitFor([] { return platform::FileManager::defaultManager().fileExists(stored(LevelImage, 7903)); }));
    settle();
    EXPECT_EQ(shownWidth(*cell), 7) << "the light picture landed on the dark cell";
}

}  // namespace programprogresscelltest
