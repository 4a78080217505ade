#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/cells/OptInProgramCell.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace optinprogramcelltest {

using platform::ContentSizeCategory;
using platform::LayoutAxis;
using platform::UserInterfaceStyle;
using zova::OptInProgramCell;

// The fetcher's kinds of a program level's picture.
constexpr std::int64_t LevelImage = 13;
constexpr std::int64_t LevelDarkImage = 14;

class OptInProgramCellTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The back end's world brings its own bundle; these views read the app's texts and colours,
        // and the bundle goes back to what it was after the test.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        apitest::world();
        platform::Bundle::setMainPath("");
        apitest::resetSession();
        auto details = apitest::learner(6803, "token-6803");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerProgramEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        OptInProgramCell::registerLayout();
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
    static zova::backend::BackendReply png(std::uint8_t seed, int width) {
        auto bytes = zovatest::testPNG(seed, width, width);
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }
    std::vector<std::string> imageRequests() {
        std::vector<std::string> paths;
        for (auto& request : backend().requests())
            if (request.path.rfind("/img/", 0) == 0) paths.push_back(request.path);
        return paths;
    }
    std::shared_ptr<zova::NUVProgram> program(const std::string& title, std::optional<std::int64_t> levelID,
                                              std::optional<std::string> light = std::nullopt,
                                              std::optional<std::string> dark = std::nullopt) {
        auto context = store_->mainObjectContext();
        auto made = context->insert<zova::NUVProgram>();
        made->setTitle(title);
        if (levelID) {
            auto level = context->insert<zova::NUVProgramLevel>();
            level->setLevelID(*levelID);
            if (light) level->setImageURL(backend().baseURL() + *light);
            if (dark) level->setDarkModeImageURL(backend().baseURL() + *dark);
            made->setCurrentLevel(level);
        }
        return made;
    }
    std::shared_ptr<OptInProgramCell> shownCard() {
        auto card = OptInProgramCell::loadFromLayout();
        EXPECT_TRUE(card);
        if (!card) return nullptr;
        card->setFrame({20, 100, 322, 120});
        window->addSubview(card);
        driver->runUntilIdle();
        return card;
    }
    static std::optional<std::string> stored(std::int64_t type, std::int64_t id) {
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(type, id);
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;

private:
    std::string savedBundle_;
};

// The title, the one invitation text for every program and the upper-cased join title; the card
// reads all three as one label.
TEST_F(OptInProgramCellTest, ShowsTitleInvitationAndAnUpperCasedJoin) {
    auto card = shownCard();
    ASSERT_TRUE(card);
    EXPECT_FALSE(card->program());
    card->configureWithProgram(program("Store leaders", std::nullopt));
    EXPECT_EQ(card->programTitleLabel()->text(), "Store leaders");
    const std::string invitation = "Join to earn badges and rewards as you learn.";
    EXPECT_EQ(card->programSubtitleLabel()->text(), invitation);
    EXPECT_EQ(card->joinButton()->titleForState(platform::ControlState::Normal), "JOIN");
    EXPECT_EQ(card->accessibilityLabel(), "Store leaders, " + invitation + ", JOIN");
    card->setAccessibilityLabel("ignored");
    EXPECT_EQ(card->accessibilityLabel(), "Store leaders, " + invitation + ", JOIN");
    EXPECT_TRUE(card->isAccessibilityElement());
    EXPECT_TRUE(card->accessibilityTraits() & platform::AccessibilityTrait::Button);
    ASSERT_TRUE(card->focusHighlightView());
    EXPECT_TRUE(card->focusHighlightView()->isHidden()) << "shown only while the screen gives it focus";
}

// Line limits and the stack's axis follow the text size, on each change.
TEST_F(OptInProgramCellTest, LinesAndAxisFollowTheTextSize) {
    auto card = shownCard();
    ASSERT_TRUE(card);
    card->configureWithProgram(program("Store leaders", std::nullopt));
    struct Case {
        ContentSizeCategory category;
        int titleLines, subtitleLines;
        LayoutAxis axis;
    } cases[] = {
        {ContentSizeCategory::Large, 2, 2, LayoutAxis::Horizontal},
        {ContentSizeCategory::ExtraLarge, 3, 4, LayoutAxis::Horizontal},
        {ContentSizeCategory::ExtraExtraLarge, 3, 4, LayoutAxis::Horizontal},
        {ContentSizeCategory::AccessibilityMedium, 3, 4, LayoutAxis::Vertical},
        {ContentSizeCategory::AccessibilityLarge, 4, 5, LayoutAxis::Vertical},
        {ContentSizeCategory::Small, 2, 2, LayoutAxis::Horizontal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::contentSizeCategoryName(c.category));
        driver->setContentSizeCategory(c.category);
        EXPECT_EQ(card->programTitleLabel()->numberOfLines(), c.titleLines);
        EXPECT_EQ(card->programSubtitleLabel()->numberOfLines(), c.subtitleLines);
        EXPECT_EQ(card->labelsStackView()->axis(), c.axis);
    }
}

// Which level picture is asked for: the dark one only in dark appearance with a dark address; a
// program without a level asks nothing. The file of that kind is what the card shows.
TEST_F(OptInProgramCellTest, TheLevelPictureFollowsTheAppearance) {
    struct Case {
        const char* name;
        UserInterfaceStyle style;
        std::optional<std::string> light, dark;
        std::int64_t kind;
        std::vector<std::string> requests;
    } cases[] = {
        {"light", UserInterfaceStyle::Light, "/img/l1.png", "/img/d1.png", LevelImage, {"/img/l1.png"}},
        {"dark with both", UserInterfaceStyle::Dark, "/img/l2.png", "/img/d2.png", LevelDarkImage, {"/img/d2.png"}},
        {"dark with the light one only", UserInterfaceStyle::Dark, "/img/l3.png", std::nullopt, LevelImage, {"/img/l3.png"}},
    };
    std::int64_t level = 400;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++level;
        for (const auto& path : {c.light, c.dark})
            if (path) backend().setReply("GET", *path, png(static_cast<std::uint8_t>(level), 10));
        backend().clearRequests();
        driver->setAppearance(c.style);
        auto card = shownCard();
        ASSERT_TRUE(card);
        card->configureWithProgram(program("Program " + std::to_string(level), level, c.light, c.dark));
        ASSERT_TRUE(apitest::waitFor([&] { return card->programImageView()->image() != nullptr; }));
        EXPECT_EQ(imageRequests(), c.requests);
        EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(*stored(c.kind, level)));
        card->removeFromSuperview();
    }

    // No level: only a file for level 0 could show; there is none, so nothing is asked or shown.
    backend().clearRequests();
    auto card = shownCard();
    card->configureWithProgram(program("No level", std::nullopt));
    apitest::waitFor([] { return false; }, 0.2);
    EXPECT_TRUE(imageRequests().empty());
    EXPECT_FALSE(card->programImageView()->image());
}

// Turning to dark appearance loads the dark file; a picture arriving for the card's earlier
// program is not shown on the program it shows now.
TEST_F(OptInProgramCellTest, AnAppearanceChangeReloadsAndALatePictureIsDropped) {
    auto card = shownCard();
    ASSERT_TRUE(card);
    ASSERT_TRUE(platform::writeFileAtomically(*stored(LevelImage, 501), zovatest::testPNG(1, 6, 6)));
    ASSERT_TRUE(platform::writeFileAtomically(*stored(LevelDarkImage, 501), zovatest::testPNG(2, 7, 7)));
    card->configureWithProgram(program("Both files", 501, "/img/l501.png", "/img/d501.png"));
    ASSERT_TRUE(card->programImageView()->image());
    EXPECT_EQ(card->programImageView()->image()->width(), 6u);
    driver->setAppearance(UserInterfaceStyle::Dark);
    ASSERT_TRUE(card->programImageView()->image());
    EXPECT_EQ(card->programImageView()->image()->width(), 7u);
    driver->setAppearance(UserInterfaceStyle::Light);

    zovatest::HoldGate gate;
    backend().setHandler("GET", "/img/l502.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(3, 9); }));
    card->prepareForReuse();
    card->configureWithProgram(program("Late", 502, "/img/l502.png"));
    ASSERT_TRUE(gate.waitForArrivals(1));
    card->prepareForReuse();
    card->configureWithProgram(program("No picture", 503));
    gate.releaseAll();
    ASSERT_TRUE(apitest::waitFor([&] { return platform::FileManager::defaultManager().fileExists(*stored(LevelImage, 502)); }));
    apitest::waitFor([] { return false; }, 0.3);
    EXPECT_FALSE(card->programImageView()->image()) << "the earlier program's picture reached the card";
    EXPECT_EQ(card->programTitleLabel()->text(), "No picture");
}

}  // namespace optinprogramcelltest
