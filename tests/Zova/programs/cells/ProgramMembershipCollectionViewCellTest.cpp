// The membership card: how it wakes, the level picture of a stored program by appearance, file
// and address; the badge picture of a learner's program (hidden until one loads, fetched again
// when the stored one is older than the badge); reuse; late pictures for a card that moved on;
// the press shrink and the spoken label.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/storage/Device.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/geometry/AffineTransform.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/programs/cells/ProgramMembershipCollectionViewCell.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "tests/Zova/programs/cells/ProgramMembershipJourneyTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace programmembershipjourneytest {

using platform::UserInterfaceStyle;
using zova::ProgramMembershipCollectionViewCell;
using Card = ProgramMembershipCollectionViewCell;

class ProgramMembershipCardTest : public ProgramCellsPictureTest {
protected:
    std::shared_ptr<Card> shownCard() { return shown<Card>({20, 100, 260, 72}); }
    std::shared_ptr<zova::NUVProgram> program(const std::string& title, std::shared_ptr<zova::NUVProgramLevel> current) {
        auto made = main()->insert<zova::NUVProgram>();
        made->setTitle(title);
        if (current) made->setCurrentLevel(current);
        return made;
    }
    // The learner's record of a program badge, with the definition's modification time and address.
    void badge(std::int64_t id, std::int64_t modified, std::optional<std::string> address, bool earned = true,
               std::int64_t timestamp = 0) {
        auto definition = main()->insert<zova::NUVAchievementBadgeMetaData>();
        definition->setBadgeID(id);
        definition->setIsProgramBadge(true);
        definition->setModifiedTimestamp(modified);
        if (address) definition->setProgramBadgeImageURL(url(*address));
        auto record = main()->insert<zova::NUVAchievementBadgeUserData>();
        record->setLearnerID(Learner);
        record->setBadgeID(id);
        record->setEarnedBadge(earned);
        record->setTimestamp(timestamp);
        record->setMetaData(definition);
    }
    static std::shared_ptr<zova::NUVLearnerProgram> learnerProgram(platform::Array badgeIDs) {
        platform::Dictionary level{{"ulmarLevelID", 77}, {"title", "Silver level"}, {"badgeIDs", std::move(badgeIDs)}};
        platform::Dictionary sublevel{{"ulmarSubLevelID", 771}, {"title", "First steps"}, {"level", std::move(level)}};
        return zova::NUVLearnerProgram::initWithProgramDetails(
            platform::Dictionary{{"ulmarProgramID", 31}, {"title", "Customer care"}, {"sublevels", platform::Array{std::move(sublevel)}}});
    }
    // Whether the texts follow the picture (else they start at the leading edge), checked on
    // both priorities and on where the layout put them.
    static void expectTextsAfterImage(Card& card, bool afterImage) {
        EXPECT_EQ(card.imageView()->isHidden(), !afterImage);
        EXPECT_EQ(card.stackViewToImageConstraint()->priority(), afterImage ? 1000.0f : 250.0f);
        EXPECT_EQ(card.stackViewLeadingConstraint()->priority(), afterImage ? 250.0f : 1000.0f);
        card.layoutIfNeeded();
        const double textsX = card.titleLabel()->superview()->frame().minX();
        if (afterImage) { EXPECT_GT(textsX, card.imageView()->frame().maxX()); }
        else { EXPECT_LT(textsX, card.imageView()->frame().maxX()); }
    }
};

TEST_F(ProgramMembershipCardTest, WakesAsOneRoundedButtonWithASmoothPicture) {
    auto card = shownCard();
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isAccessibilityElement());
    EXPECT_TRUE(card->accessibilityTraits() & platform::AccessibilityTrait::Button);
    EXPECT_DOUBLE_EQ(card->layer()->cornerRadius(), 8);
    EXPECT_TRUE(card->clipsToBounds());
    EXPECT_EQ(card->titleLabel()->font(), zova::FontHelpers::scaledSystemFont(platform::TextStyle::Footnote, platform::FontWeight::Semibold,
                                                                             true, platform::ContentSizeCategory::Large));
    auto picture = card->imageView()->layer();
    EXPECT_EQ(picture->minificationFilter(), "trilinear");
    EXPECT_TRUE(picture->shouldRasterize());
    EXPECT_DOUBLE_EQ(picture->rasterizationScale(), platform::Device::current().mainScreenScale());
    EXPECT_DOUBLE_EQ(picture->cornerRadius(), 8);
    EXPECT_EQ(Card::ReuseIdentifier, std::string("ProgramMembershipCollectionViewCell"));
}

// A stored program's level picture: the dark kind only in a dark appearance with a dark address;
// the stored file without a request; a download otherwise; nothing that loads clears the card.
TEST_F(ProgramMembershipCardTest, AStoredProgramShowsItsLevelPictureByAppearanceFileAndAddress) {
    struct Case {
        const char* name;
        UserInterfaceStyle style;
        bool lightAddress, darkAddress;
        std::optional<std::int64_t> fileKind;  // a picture already stored (width 40 + case)
        bool notAPicture;                      // the back end answers with text
        std::int64_t kind;
        std::vector<std::string> requests;  // %d: the case's level
        bool shows;                         // else cleared
    } cases[] = {
        {"light, downloaded", UserInterfaceStyle::Light, true, true, {}, false, LevelImage, {"/img/l%d.png"}, true},
        {"dark, the dark address", UserInterfaceStyle::Dark, true, true, {}, false, LevelDarkImage, {"/img/d%d.png"}, true},
        {"dark without a dark address", UserInterfaceStyle::Dark, true, false, {}, false, LevelImage, {"/img/l%d.png"}, true},
        {"light, from the file", UserInterfaceStyle::Light, true, true, LevelImage, false, LevelImage, {}, true},
        {"dark, from the dark file", UserInterfaceStyle::Dark, true, true, LevelDarkImage, false, LevelDarkImage, {}, true},
        {"no address and no file", UserInterfaceStyle::Light, false, false, {}, false, LevelImage, {}, false},
        {"a reply that is no picture", UserInterfaceStyle::Light, true, false, {}, true, LevelImage, {"/img/l%d.png"}, false},
    };
    std::int64_t id = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        const int width = static_cast<int>(id - 300);
        auto path = [id](const std::string& pattern) {
            std::string text = pattern;
            text.replace(text.find("%d"), 2, std::to_string(id));
            return text;
        };
        const std::string light = path("/img/l%d.png"), dark = path("/img/d%d.png");
        if (c.notAPicture) backend().setReply("GET", light, zova::backend::BackendReply::text("not a picture", "text/plain"));
        else {
            serve(light, width);
            serve(dark, width);
        }
        if (c.fileKind) storeFile(*c.fileKind, id, 40 + width);
        backend().clearRequests();
        driver->setAppearance(c.style);
        auto card = shownCard();
        ASSERT_TRUE(card);
        // What a reused card showed before must not stay when nothing loads.
        card->imageView()->setImage(platform::Image::withPixels(1, 1, platform::Data(4, 255)));
        card->configureWithProgram(program("Program " + std::to_string(id), level(id, c.lightAddress ? std::optional(light) : std::nullopt,
                                                                                  c.darkAddress ? std::optional(dark) : std::nullopt)));
        EXPECT_EQ(card->titleLabel()->text(), "Level " + std::to_string(id));
        EXPECT_EQ(card->subtitleLabel()->text(), "Program " + std::to_string(id));
        EXPECT_FALSE(card->imageView()->isHidden());
        const std::uint32_t expected = !c.shows ? 0 : c.fileKind ? 40 + width : width;
        if (c.requests.empty() && c.shows) { EXPECT_EQ(shownWidth(card->imageView()), expected) << "shown at once"; }
        else { EXPECT_TRUE(waitFor([&] { return shownWidth(card->imageView()) == expected; })) << shownWidth(card->imageView()); }
        settle();
        EXPECT_EQ(shownWidth(card->imageView()), expected);
        std::vector<std::string> requests;
        for (const auto& r : c.requests) requests.push_back(path(r));
        EXPECT_EQ(imageRequests(), requests);
        if (c.shows) { EXPECT_TRUE(fileStored(c.kind, id)); }
        card->removeFromSuperview();
    }
}

// Without a current level: an empty title and the picture of level 0 when one is stored.
TEST_F(ProgramMembershipCardTest, AProgramWithoutALevelShowsLevelZerosStoredPicture) {
    auto card = shownCard();
    ASSERT_TRUE(card);
    card->configureWithProgram(program("New starters", nullptr));
    EXPECT_EQ(card->titleLabel()->text(), "");
    EXPECT_EQ(shownWidth(card->imageView()), 0u);
    storeFile(LevelImage, 0, 9);
    card->configureWithProgram(program("New starters", nullptr));
    EXPECT_EQ(shownWidth(card->imageView()), 9u);
    settle();
    EXPECT_TRUE(imageRequests().empty());
}

// A learner's program shows the first of its level's program badges: hidden until a picture
// loads, the texts at the leading edge meanwhile; an unreadable badge list keeps it hidden.
TEST_F(ProgramMembershipCardTest, ALearnersProgramShowsItsBadgeOnlyOnceOneLoads) {
    auto card = shownCard();
    ASSERT_TRUE(card);

    card->configureWithLearnerProgram(learnerProgram(platform::Array{"gold"}));
    EXPECT_EQ(card->titleLabel()->text(), "Silver level");
    EXPECT_EQ(card->subtitleLabel()->text(), "Customer care");
    expectTextsAfterImage(*card, false);

    // Earned before unearned: the earned one's stored picture, current, shows without a request.
    badge(501, 1, "/img/b501.png", false, 5);
    badge(502, 1, "/img/b502.png", true, 1);
    storeFile(LevelImage, 501, 11);
    storeFile(LevelImage, 502, 12);
    card->configureWithLearnerProgram(learnerProgram(platform::Array{501, 502.0}));
    EXPECT_EQ(shownWidth(card->imageView()), 12u);
    expectTextsAfterImage(*card, true);
    settle();
    EXPECT_TRUE(imageRequests().empty());

    // A stored picture older than the badge's last change is fetched again and revealed on arrival.
    zovatest::HoldGate gate;
    backend().setHandler("GET", "/img/b503.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(13); }));
    badge(503, 4'000'000'000'000, "/img/b503.png");
    storeFile(LevelImage, 503, 3);
    card->prepareForReuse();
    card->configureWithLearnerProgram(learnerProgram(platform::Array{503}));
    ASSERT_TRUE(gate.waitForArrivals(1));
    expectTextsAfterImage(*card, false);
    gate.releaseAll();
    ASSERT_TRUE(waitFor([&] { return !card->imageView()->isHidden(); }));
    EXPECT_EQ(shownWidth(card->imageView()), 13u);
    expectTextsAfterImage(*card, true);

    // A badge without an address and without a picture stays hidden.
    badge(504, 1, std::nullopt);
    card->prepareForReuse();
    card->configureWithLearnerProgram(learnerProgram(platform::Array{504}));
    settle();
    expectTextsAfterImage(*card, false);
}

// Reuse clears picture and texts; a stored program then shows the picture again.
TEST_F(ProgramMembershipCardTest, ReuseClearsAndAStoredProgramRevealsThePictureAgain) {
    auto card = shownCard();
    ASSERT_TRUE(card);
    card->configureWithLearnerProgram(learnerProgram(platform::Array{"gold"}));
    card->prepareForReuse();
    EXPECT_FALSE(card->imageView()->image());
    EXPECT_FALSE(card->titleLabel()->text());
    EXPECT_FALSE(card->subtitleLabel()->text());
    storeFile(LevelImage, 88, 8);
    card->configureWithProgram(program("Store leaders", level(88)));
    EXPECT_EQ(shownWidth(card->imageView()), 8u);
    expectTextsAfterImage(*card, true);
}

// A picture that lands after the card moved on to another level or to a learner's badge is not
// shown on it.
TEST_F(ProgramMembershipCardTest, ALatePictureForAnEarlierLevelIsDropped) {
    struct Case {
        const char* name;
        bool toLearnersProgram;  // else to another stored program, its picture on disk
        std::uint32_t shows;
    } cases[] = {
        {"another stored program", false, 6},
        {"a learner's program", true, 0},
    };
    std::int64_t id = 620;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        const std::string late = "/img/late" + std::to_string(id) + ".png";
        auto card = shownCard();
        ASSERT_TRUE(card);
        lateArrival(
            late, id, [&] { card->configureWithProgram(program("First", level(id, late))); },
            [&] {
                card->prepareForReuse();
                if (c.toLearnersProgram) {
                    card->configureWithLearnerProgram(learnerProgram(platform::Array{"none"}));
                } else {
                    storeFile(LevelImage, id + 50, 6);
                    card->configureWithProgram(program("Second", level(id + 50)));
                }
            });
        EXPECT_EQ(shownWidth(card->imageView()), c.shows) << "the earlier program's picture reached the card";
        card->removeFromSuperview();
    }
}

// Pressed, the card shrinks to 0.975 over 0.2 s; let go, it grows back.
TEST_F(ProgramMembershipCardTest, PressingShrinksTheCardOverAFifthOfASecond) {
    auto card = shownCard();
    ASSERT_TRUE(card);
    card->setHighlighted(true);
    EXPECT_EQ(card->transform(), platform::AffineTransform::makeScale(0.975, 0.975));
    ASSERT_TRUE(card->layer()->hasAnimations());
    advance(0.19);
    EXPECT_TRUE(card->layer()->hasAnimations()) << "still running before 0.2 s";
    advance(0.02);
    EXPECT_FALSE(card->layer()->hasAnimations());
    card->setHighlighted(false);
    EXPECT_TRUE(card->layer()->hasAnimations());
    driver->settle();
    EXPECT_EQ(card->transform(), platform::AffineTransform::identity());
}

// The spoken label keeps the texts that are not blank; the card answers it whatever is set from
// outside; the input label is the title.
TEST_F(ProgramMembershipCardTest, SpeaksItsNonBlankTexts) {
    auto card = shownCard();
    ASSERT_TRUE(card);
    card->configureWithProgram(program("Store leaders", level(90)));
    EXPECT_EQ(card->accessibilityLabel(), "Level 90, Store leaders");
    card->setAccessibilityLabel("ignored");
    EXPECT_EQ(card->accessibilityLabel(), "Level 90, Store leaders");
    EXPECT_EQ(card->accessibilityUserInputLabels(), std::vector<std::string>{"Level 90"});
    card->titleLabel()->setText(" \n");
    EXPECT_EQ(card->accessibilityLabel(), "Store leaders");
    card->prepareForReuse();
    EXPECT_EQ(card->accessibilityUserInputLabels(), std::vector<std::string>{""});
}

}  // namespace programmembershipjourneytest
