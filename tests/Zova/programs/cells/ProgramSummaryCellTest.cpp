/*
 * Checks a table row that shows a program's current level: its title, its HTML text and one badge
 * picture. Each test puts badges and a program into the fixture's store context, loads a row from
 * its layout, hands it the program through configureWithProgram and reads the views back. Badges
 * have to be stored before the row is configured, and so do the picture files a test expects to be
 * found on disk. Pictures are told apart by their width, so a width proves which badge, or which
 * source, reached the row. Downloads finish later, so those tests wait for a visible effect before
 * they judge the result.
 */
#include <optional>
#include <string>
#include <vector>

#include "Platform/storage/Device.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "tests/Zova/programs/cells/ProgramDetailCellsTestSupport.hpp"

namespace programdetailcellstest {
namespace {

using platform::ContentSizeCategory;
using zova::ProgramSummaryCell;

// One badge as a test describes it; storeBadges turns it into two linked records, a definition and
// the learner's own state. Without a timestamp or picture, that attribute is never set on its
// record.
struct StoredBadge {
    std::int64_t id;
    bool earned;
    std::optional<std::int64_t> timestamp;
    const char* title;
    std::optional<std::string> picture;  // a path on the back end
    // Defaults to true so that only a case about other badges has to spell it out.
    bool programBadge = true;
};

// What program() builds a level from. The defaults give a level with a title, an HTML text and a
// current sublevel but no badge, so program({}) is also the way to get a program without one.
struct LevelFacts {
    std::string title = "Team lead";
    // Empty and absent differ here: an empty string is stored as the level's text, while nullopt
    // leaves the attribute unset.
    std::optional<std::string> additionalText = "Run the <b>shift huddle</b>";
    std::vector<std::int64_t> badgeIDs;
    bool currentSublevel = true;
};

class ProgramSummaryCellTest : public ProgramRowsTest {
protected:
    // Writes the definition and the learner's record under the same badge id and links them
    // through setMetaData. The kind and address of a badge sit on the definition, while earned and
    // timestamp sit on the learner's record.
    void storeBadges(const std::vector<StoredBadge>& badges) {
        for (const auto& made : badges) {
            auto definition = context()->insert<zova::NUVAchievementBadgeMetaData>();
            definition->setBadgeID(made.id);
            definition->setTitle(std::string(made.title));
            definition->setIsProgramBadge(made.programBadge);
            if (made.picture) definition->setProgramBadgeImageURL(address(*made.picture));
            auto badge = context()->insert<zova::NUVAchievementBadgeUserData>();
            badge->setBadgeID(made.id);
            badge->setLearnerID(Learner);
            badge->setEarnedBadge(made.earned);
            if (made.timestamp) badge->setTimestamp(*made.timestamp);
            badge->setMetaData(definition);
        }
        // One save after the loop, so the whole list is stored together.
        store_->saveContext(context());
    }
    // Builds program, level and optional sublevel in the same context as the badges. The level is
    // tied both ways, by setProgram and by setCurrentLevel, while the sublevel is tied only
    // through its own setLevel. Unlike storeBadges, it does not save.
    std::shared_ptr<zova::NUVProgram> program(const LevelFacts& facts) {
        auto made = context()->insert<zova::NUVProgram>();
        made->setTitle(std::string("Store leadership"));
        auto level = context()->insert<zova::NUVProgramLevel>();
        level->setTitle(facts.title);
        if (facts.additionalText) level->setAdditionalText(*facts.additionalText);
        platform::Array ids;
        for (auto id : facts.badgeIDs) ids.push_back(id);
        // With no ids the attribute stays unset, so the "no ids" case tests a missing list and not
        // an empty one.
        if (!ids.empty()) level->setBadgeIDs(platform::Value(ids));
        level->setIsCurrent(true);
        level->setProgram(made);
        made->setCurrentLevel(level);
        if (facts.currentSublevel) {
            auto sublevel = context()->insert<zova::NUVProgramSublevel>();
            sublevel->setTitle(std::string("Lead a huddle"));
            sublevel->setIsCurrent(true);
            sublevel->setLevel(level);
        }
        return made;
    }
    std::shared_ptr<ProgramSummaryCell> row() { return shown(ProgramSummaryCell::loadFromLayout()); }
};

// Waking: the badge picture hidden and scaled down smoothly; the row is a button.
TEST_F(ProgramSummaryCellTest, ARowWakesWithItsBadgeHiddenAndSmoothlyScaled) {
    auto cell = row();
    ASSERT_TRUE(cell);
    auto badge = cell->imageview();
    EXPECT_TRUE(badge->isHidden());
    EXPECT_EQ(badge->layer()->minificationFilter(), "trilinear");
    EXPECT_TRUE(badge->layer()->shouldRasterize());
    // Rasterizing at a scale below the screen's would blur the picture, so the two have to match.
    EXPECT_EQ(badge->layer()->rasterizationScale(), platform::Device::current().mainScreenScale());
    EXPECT_TRUE(cell->accessibilityTraits() & platform::AccessibilityTrait::Button);
}

// Only the first badge the store returns for the level's ids is shown: earned before unearned,
// then the newest; not program badges, unknown ids and ids that are not numbers are passed over.
TEST_F(ProgramSummaryCellTest, OnlyTheFirstProgramBadgeOfTheLevelShows) {
    // Badge 54 is earned and has the highest timestamp, so it would win any choice that ignored
    // the program badge flag.
    storeBadges({
        {51, false, std::nullopt, "Unearned", std::nullopt},
        {52, true, 100, "Older", std::nullopt},
        {53, true, 300, "Newest", std::nullopt},
        {54, true, 900, "Not a program badge", std::nullopt, false},
        {55, false, std::nullopt, "Alone", std::nullopt},
    });
    // Every badge gets a file of its own width, id minus 45: 51 is 6 wide, 53 is 8 and 55 is 10.
    // The width shown then names the badge independently of shownBadgeID.
    for (std::int64_t id = 51; id <= 55; ++id) writePicture(LevelImage, id, static_cast<int>(id - 45));
    struct Case {
        const char* name;
        std::vector<std::int64_t> ids;
        std::optional<std::int64_t> shown;
    } cases[] = {
        {"newest earned", {51, 52, 53}, 53},
        {"earned before unearned", {51, 52}, 52},
        {"the program badge only", {54, 55}, 55},
        {"unknown ids", {404, 405}, std::nullopt},
        {"no ids", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto cell = row();
        ASSERT_TRUE(cell);
        LevelFacts facts;
        facts.badgeIDs = c.ids;
        cell->configureWithProgram(program(facts));
        // Checked without waiting: a picture already on disk shows before configureWithProgram
        // returns.
        EXPECT_EQ(!cell->imageview()->isHidden(), c.shown.has_value());
        EXPECT_EQ(cell->shownBadgeID(), c.shown);
        if (c.shown) {
            EXPECT_EQ(widthOf(cell->imageview()->image()), static_cast<int>(*c.shown - 45));
        }
        cell->removeFromSuperview();
    }
    // A text among the ids is passed over, not taken for badge 0.
    auto cell = row();
    auto made = program({});
    // LevelFacts holds only numbers, so the mixed list is set on the finished level. The text
    // comes first, which means the row has to get past it to reach 53.
    made->currentLevel()->setBadgeIDs(platform::Value(platform::Array{platform::Value("fifty-three"), platform::Value(53)}));
    cell->configureWithProgram(made);
    EXPECT_EQ(cell->shownBadgeID(), std::optional<std::int64_t>(53));
}

// Where the badge picture comes from, asked under the level kind with the badge's id: the file,
// else the badge's address; it shows and un-hides only once a picture loads.
TEST_F(ProgramSummaryCellTest, TheBadgePictureShowsOnlyOnceItLoads) {
    // The file on disk is 5 wide and the served picture 9, so the width tells the source. The
    // first case offers both and expects 5 with no request, which shows that the file wins.
    struct Case {
        const char* name;
        bool onDisk;
        std::optional<std::string> picture;
        bool servesAPicture;
        int width;  // 0: stays hidden
        std::vector<std::string> requests;
    } cases[] = {
        {"on disk", true, "/img/b1.png", true, 5, {}},
        {"downloaded", false, "/img/b2.png", true, 9, {"/img/b2.png"}},
        {"no picture in the reply", false, "/img/b3.png", false, 0, {"/img/b3.png"}},
        {"neither file nor address", false, std::nullopt, false, 0, {}},
    };
    std::int64_t id = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh id per case, 61 to 64, keeps a picture saved by one case from being found by the
        // next.
        ++id;
        storeBadges({{id, true, 10, "Badge", c.picture}});
        if (c.onDisk) writePicture(LevelImage, id, 5);
        if (c.picture) {
            if (c.servesAPicture)
                serve(*c.picture, 9);
            else
                backend().setReply("GET", *c.picture, zova::backend::BackendReply::text("not a picture", "text/plain"));
        }
        backend().clearRequests();
        auto cell = row();
        ASSERT_TRUE(cell);
        LevelFacts facts;
        facts.badgeIDs = {id};
        cell->configureWithProgram(program(facts));
        if (c.width) {
            ASSERT_TRUE(apitest::waitFor([&] { return !cell->imageview()->isHidden(); }));
            EXPECT_EQ(widthOf(cell->imageview()->image()), c.width);
            // The downloaded picture is also kept as a file under the badge's id.
            EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(stored(LevelImage, id)));
        } else {
            if (c.picture) {
                // The picture is hidden before the reply as well as after it. Without waiting for
                // the request, the check below could pass before the load had even begun.
                ASSERT_TRUE(apitest::waitFor([&] { return !imageRequests().empty(); }));
            }
            settle();
            EXPECT_TRUE(cell->imageview()->isHidden());
        }
        EXPECT_EQ(imageRequests(), c.requests);
        cell->removeFromSuperview();
    }
}

// A picture arriving for the badge of the row's earlier program is not shown on the program it
// shows now, and a program without a badge leaves no earlier badge behind.
TEST_F(ProgramSummaryCellTest, AnEarlierProgramsBadgeNeverStaysOnTheRow) {
    storeBadges({{71, true, 10, "Late", "/img/late-badge.png"}, {72, true, 10, "On disk", std::nullopt}});
    writePicture(LevelImage, 72, 4);
    zovatest::HoldGate gate;
    // This picture's width differs from the 4 of badge 72's file, so a late arrival would show in
    // the width.
    auto bytes = zovatest::testPNG(8, 8, 3);
    backend().setHandler("GET", "/img/late-badge.png", gate.holding([bytes](const zova::backend::RecordedRequest&) {
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }));
    auto cell = row();
    ASSERT_TRUE(cell);
    LevelFacts late;
    late.badgeIDs = {71};
    cell->configureWithProgram(program(late));
    // The first download must be under way and held before the row changes program; otherwise
    // nothing would arrive late.
    ASSERT_TRUE(gate.waitForArrivals(1));
    LevelFacts onDisk;
    onDisk.badgeIDs = {72};
    cell->configureWithProgram(program(onDisk));
    ASSERT_EQ(widthOf(cell->imageview()->image()), 4);
    gate.releaseAll();
    // The file for badge 71 shows that the held download ran to its end although the row had moved
    // on. Only then does an unchanged width mean that the late picture was dropped.
    ASSERT_TRUE(apitest::waitFor([] { return platform::FileManager::defaultManager().fileExists(stored(LevelImage, 71)); }));
    settle();
    EXPECT_EQ(widthOf(cell->imageview()->image()), 4) << "the earlier badge's picture reached the row";

    cell->configureWithProgram(program({}));
    EXPECT_TRUE(cell->imageview()->isHidden());
    EXPECT_FALSE(cell->imageview()->image());
}

// The texts: the level's title and its HTML text; without a current sublevel both stay as they
// were (the badge still shows); an empty text hides the description, and a later text fills it
// without showing it. A hidden description is not read.
TEST_F(ProgramSummaryCellTest, TheTextsFollowTheCurrentLevel) {
    storeBadges({{81, true, 10, "Badge", std::nullopt}});
    writePicture(LevelImage, 81, 6);
    auto cell = row();
    ASSERT_TRUE(cell);
    cell->configureWithProgram(program({}));
    EXPECT_EQ(cell->titleLabel()->text(), "Team lead");
    EXPECT_EQ(cell->descriptionLabel()->text(), "Run the shift huddle");
    EXPECT_FALSE(cell->descriptionLabel()->isHidden());
    EXPECT_EQ(cell->accessibilityLabel(), "Team lead, Run the shift huddle");
    // Only the title is offered as the spoken name, although the label also reads the description.
    EXPECT_EQ(cell->accessibilityUserInputLabels(), std::vector<std::string>{"Team lead"});

    LevelFacts noSublevel;
    noSublevel.title = "Another level";
    noSublevel.additionalText = "<p>Another text</p>";
    noSublevel.currentSublevel = false;
    // The row has shown no badge so far, so a visible one further down can only come from this
    // call.
    noSublevel.badgeIDs = {81};
    cell->configureWithProgram(program(noSublevel));
    EXPECT_EQ(cell->titleLabel()->text(), "Team lead");
    EXPECT_EQ(cell->descriptionLabel()->text(), "Run the shift huddle");
    EXPECT_FALSE(cell->imageview()->isHidden());

    LevelFacts empty;
    empty.title = "Shift lead";
    empty.additionalText = "";
    cell->configureWithProgram(program(empty));
    EXPECT_EQ(cell->titleLabel()->text(), "Shift lead");
    EXPECT_TRUE(cell->descriptionLabel()->isHidden());
    EXPECT_EQ(cell->accessibilityLabel(), "Shift lead");

    LevelFacts filled;
    filled.title = "Store lead";
    filled.additionalText = "Open the <i>store</i>";
    cell->configureWithProgram(program(filled));
    EXPECT_EQ(cell->descriptionLabel()->text(), "Open the store");
    EXPECT_TRUE(cell->descriptionLabel()->isHidden()) << "configuring never shows the description again";

    LevelFacts noText;
    noText.title = "Area lead";
    noText.additionalText.reset();
    cell->configureWithProgram(program(noText));
    EXPECT_EQ(cell->titleLabel()->text(), "Area lead");
    // The text kept here is the one filled in while the label was hidden, two programs after "Run
    // the shift huddle".
    EXPECT_EQ(cell->descriptionLabel()->text(), "Open the store") << "a level without a text leaves the description";
}

// The description's lines and the chevron follow the text size on the next layout pass.
TEST_F(ProgramSummaryCellTest, LinesAndChevronFollowTheTextSize) {
    auto cell = row();
    ASSERT_TRUE(cell);
    // The sizes go up and then down again, so the lines must return from 4 to 3 and the chevron
    // must shrink from 16.5 to 11 and then 5.
    struct Case {
        ContentSizeCategory category;
        int lines;
        double chevron;
    } cases[] = {
        {ContentSizeCategory::Large, 3, 7},
        {ContentSizeCategory::AccessibilityMedium, 4, 13},
        {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, 4, 16.5},
        {ContentSizeCategory::ExtraExtraExtraLarge, 3, 11},
        {ContentSizeCategory::ExtraSmall, 3, 5},
    };
    double titleSize = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::contentSizeCategoryName(c.category));
        driver->setContentSizeCategory(c.category);
        // Asks for the layout pass outright, since the lines and the chevron are updated in it.
        cell->setNeedsLayout();
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->descriptionLabel()->numberOfLines(), c.lines);
        EXPECT_DOUBLE_EQ(cell->chevronWidthConstraint()->constant(), c.chevron);
        // Compared with the case before, so neighbouring cases need different title sizes; the
        // starting 0 lets the first one pass.
        EXPECT_NE(cell->titleLabel()->font().pointSize(), titleSize);
        titleSize = cell->titleLabel()->font().pointSize();
    }
}

}  // namespace
}  // namespace programdetailcellstest
