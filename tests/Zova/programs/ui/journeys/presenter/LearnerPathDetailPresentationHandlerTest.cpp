// What a tap on each kind of learning-path entry opens (the locked sheet, the badge detail with
// its up-next option, the entity router with its dictionary and origin, a course's session or its
// stand-in, or nothing), the sheet sizes on a regular width, the screens missing from the build,
// and no navigation controller to show from.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/discover/ui/ContentStandInViewController.hpp"
#include "Zova/discover/ui/Modal.hpp"
#include "Zova/programs/ui/journeys/ContentLockedViewController.hpp"
#include "tests/Zova/programs/ui/journeys/presenter/PresenterTestSupport.hpp"

namespace presentertest {
namespace {

using Style = platform::ViewController::ModalPresentationStyle;
using zova::ActivityEntityInfo;
using zova::ContentLockedViewController;
using zova::Modal;

// The outcomes of a tap that the tests tell apart; Nothing also stands for whatever opened() does
// not recognise.
enum class Opened { LockedSheet, BadgeDetail, Router, SessionDetail, Nothing };

// Comparing names instead of enum values makes a failed row say what opened in words.
const char* openedName(Opened opened) {
    switch (opened) {
        case Opened::LockedSheet: return "the locked sheet";
        case Opened::BadgeDetail: return "the badge detail";
        case Opened::Router: return "the router";
        case Opened::SessionDetail: return "the session detail";
        case Opened::Nothing: return "nothing";
    }
    // Reached just for a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new one is left out.
    return "?";
}

class LearnerPathDetailPresentationHandlerTest : public PresenterTest {
protected:
    // What the last tap opened, from what is on screen and what reached the router.
    Opened opened() const {
        // The order matters. A sheet counts here only if its first screen is the locked one; a
        // badge or session shown in a sheet falls through to the recorded screen below.
        if (auto sheet = presentedSheet(); sheet && !sheet->viewControllers().empty() &&
                                           std::dynamic_pointer_cast<ContentLockedViewController>(sheet->viewControllers().front()))
            return Opened::LockedSheet;
        if (auto screen = recorded()) return screen->badge ? Opened::BadgeDetail : Opened::SessionDetail;
        // Asked last, so an entry that both showed a recorded screen and reached the router would
        // be reported by its screen.
        if (!routed.empty()) return Opened::Router;
        return Opened::Nothing;
    }
};

// One table over the kinds, flags and records of entries, on a phone.
TEST_F(LearnerPathDetailPresentationHandlerTest, EachEntryOpensWhatItsLockBadgeFlagAndKindCallFor) {
    badge(501, true);
    auto plain = asset(2001);
    auto withBadge = asset(2002, true, {501});
    auto course = asset(2003, false, {501});
    auto path = collection(8301, false, {501});
    auto badgeless = collection(8302);
    save();

    struct Case {
        const char* name;
        Entry tapped;
        Opened expected;
    };
    // The rows pin down an order of choice. The lock wins over everything, even an earned badge or
    // a missing record. Next comes the badge, which needs both the flag and a badge on the record.
    // Then the kind decides: resources and collections go to the router, courses to their session,
    // and sections and short videos open nothing. A flag without a badge falls back to the kind,
    // as with course 2001.
    const std::vector<Case> cases{
        {"a locked resource", entry(AssetType::Resource, 2001, plain, true), Opened::LockedSheet},
        {"a locked course with an earned badge", entry(AssetType::Course, 2003, course, true, true), Opened::LockedSheet},
        {"a locked section", entry(AssetType::CollectionSection, 7, nullptr, true), Opened::LockedSheet},
        {"no lock value counts as unlocked", entry(AssetType::Resource, 2001, plain, std::nullopt), Opened::Router},
        {"a resource", entry(AssetType::Resource, 2001, plain), Opened::Router},
        {"a resource shown as its badge", entry(AssetType::Resource, 2002, withBadge, false, true), Opened::BadgeDetail},
        {"a badge flag on a record without badges", entry(AssetType::Resource, 2001, plain, false, true), Opened::Router},
        {"a badge without the flag", entry(AssetType::Resource, 2002, withBadge), Opened::Router},
        {"a collection", entry(AssetType::Collection, 8302, badgeless), Opened::Router},
        {"a collection shown as its badge", entry(AssetType::Collection, 8301, path, false, true), Opened::BadgeDetail},
        {"a course shown as its badge", entry(AssetType::Course, 2003, course, false, true), Opened::BadgeDetail},
        {"a course", entry(AssetType::Course, 2003, course), Opened::SessionDetail},
        {"a course whose flag finds no badge", entry(AssetType::Course, 2001, plain, false, true), Opened::SessionDetail},
        {"a section", entry(AssetType::CollectionSection, 7, nullptr), Opened::Nothing},
        {"a short video", entry(AssetType::ZovaPlus, 8, plain), Opened::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // opened() reads what is on screen and what was routed, so the traces of the row before
        // must be gone or they would pass for this row's result.
        closeEverything();
        tap(c.tapped);
        EXPECT_EQ(openedName(opened()), std::string(openedName(c.expected)));
        // Nothing is also what opened() returns for a screen it does not know, so the empty state
        // is confirmed separately.
        if (c.expected == Opened::Nothing) {
            EXPECT_TRUE(nothingShown());
        }
        if (c.expected == Opened::BadgeDetail || c.expected == Opened::SessionDetail) {
            // A phone has a compact width, so the detail has to be the top of the stack and not a
            // sheet over it.
            EXPECT_EQ(navigation->topViewController(), recorded()) << "pushed on a compact width";
        }
    }
    closeEverything();
    // A tap without an entry has neither lock nor kind to go by and must end quietly.
    tap(nullptr);
    EXPECT_TRUE(nothingShown());
}

TEST_F(LearnerPathDetailPresentationHandlerTest, TheLockedSheetIsAFormSheetInItsOwnStackSizedByTheTitleMetrics) {
    tap(entry(AssetType::Resource, 2001, asset(2001), true));
    auto sheet = presentedSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->modalPresentationStyle(), Style::FormSheet);
    ASSERT_EQ(sheet->viewControllers().size(), 1u);
    // Large is the default text size, at which scaling leaves the base values alone; that is why
    // the plain numbers 375 and 674 can be expected below.
    const auto expected = zova::modal::scaledSheetSize(Modal::ContentLocked, platform::ContentSizeCategory::Large);
    EXPECT_DOUBLE_EQ(expected.width, 375);
    EXPECT_DOUBLE_EQ(expected.height, 674);
    EXPECT_EQ(sheet->preferredContentSize(), expected);
    EXPECT_TRUE(routed.empty()) << "a locked entry never reaches the router";
}

// The router gets the kind's text, the ID and the typed record, with the path's origin; the real
// router then pushes the collection's screen.
TEST_F(LearnerPathDetailPresentationHandlerTest, AnOpenEntryReachesTheRouterWithItsRecordAndThePathsOrigin) {
    auto plain = asset(2001);
    auto path = collection(8302);
    save();
    zova::ContentScreenHooks::collectionDetailHook().reset();

    tap(entry(AssetType::Collection, 8302, path));
    // Asserted before the first element is read, and proof that one tap is routed once.
    ASSERT_EQ(routed.size(), 1u);
    EXPECT_EQ(routed[0].info.text(ActivityEntityInfo::EntityTypeKey), std::optional<std::string>("RECOMMENDATION"));
    EXPECT_EQ(routed[0].info.integer(ActivityEntityInfo::EntityIdKey), std::optional<std::int64_t>(8302));
    // The very same record object has to arrive, under its own type, so the router need not look
    // it up again by ID.
    EXPECT_EQ(routed[0].info.template object<zova::NUVGuidedLearningUserData>(ActivityEntityInfo::EntityKey), path);
    // The origin names the path the tap came from, by a text and by the path's ID, not by the ID
    // of the entry.
    EXPECT_EQ(routed[0].from, "learningSeeAll");
    EXPECT_EQ(routed[0].fromID, PathID);
    auto shown = std::dynamic_pointer_cast<zova::ContentStandInViewController>(navigation->topViewController());
    ASSERT_TRUE(shown) << "the router pushed the collection";
    EXPECT_EQ(shown->destination(), zova::ContentScreenHooks::CollectionDetailClass);

    closeEverything();
    tap(entry(AssetType::Resource, 2001, plain));
    // One again and not two: the first tap's routing has been cleared in between.
    ASSERT_EQ(routed.size(), 1u);
    EXPECT_EQ(routed[0].info.text(ActivityEntityInfo::EntityTypeKey), std::optional<std::string>("ASSET"));
    EXPECT_EQ(routed[0].info.integer(ActivityEntityInfo::EntityIdKey), std::optional<std::int64_t>(2001));
    EXPECT_EQ(routed[0].info.template object<zova::NUVLearnAssetUserData>(ActivityEntityInfo::EntityKey), plain);
}

TEST_F(LearnerPathDetailPresentationHandlerTest, TheBadgeDetailGetsTheFirstBadgeAndTheEntryAsItsUpNextOption) {
    // Badge 501 is there to be passed over. The records below name 502, so a handler that took the
    // first stored badge would fail the ID check.
    badge(501, false);
    badge(502, true);
    struct Case {
        const char* name;
        AssetType kind;
        bool completed;
        AssetType optionKind;
        const char* title;
    };
    const Case cases[] = {
        {"a completed resource", AssetType::Resource, true, AssetType::Resource, "Asset 2010"},
        {"an open collection", AssetType::Collection, false, AssetType::Collection, "Collection 2020"},
        {"a course: its asset record", AssetType::Course, false, AssetType::Resource, "Asset 2030"},
    };
    // Raised by 10 before use, so the rows get 2010, 2020 and 2030, the numbers in their titles.
    // Moving or adding a row means changing the titles with it.
    std::int64_t id = 2000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closeEverything();
        id += 10;
        std::shared_ptr<platform::ManagedObject> record;
        // Courses have no record type of their own here: like resources they are backed by an
        // asset, which is why the course row expects a Resource option.
        if (c.kind == AssetType::Collection) record = collection(id, c.completed, {502});
        else record = asset(id, c.completed, {502});
        save();
        tap(entry(c.kind, id, record, false, true));
        auto screen = recorded();
        ASSERT_TRUE(screen && screen->badge);
        const auto& detail = *screen->badge;
        ASSERT_TRUE(detail.badge);
        EXPECT_EQ(detail.badge->badgeID(), std::optional<std::int64_t>(502)) << "the badge the record names";
        EXPECT_EQ(detail.tableStyle, platform::ListView::Style::InsetGrouped);
        ASSERT_TRUE(detail.upNext);
        // Earned follows the completion of the record and not the state of the badge: badge 502 is
        // earned throughout, yet the open collection expects false.
        EXPECT_EQ(detail.upNext->earned, c.completed);
        EXPECT_EQ(detail.upNext->option.asset, record);
        EXPECT_EQ(detail.upNext->option.assetType, c.optionKind);
        EXPECT_EQ(detail.upNext->option.title, c.title);
    }
}

// The delivery types split at every comma without trimming: a space before "Challenge" makes it
// another word.
TEST_F(LearnerPathDetailPresentationHandlerTest, ACourseOpensItsSessionOrTheStandInMadeFromItsAsset) {
    auto taught = asset(3001);
    auto session = eventTeaching(3001);
    auto bare = asset(3002, false, {}, std::string("Classroom,Challenge"));
    auto spaced = asset(3003, false, {}, std::string("Classroom, Challenge"));
    auto none = asset(3004);
    auto upper = asset(3005, false, {}, std::string("CHALLENGE"));
    save();

    tap(entry(AssetType::Course, 3001, taught));
    ASSERT_TRUE(recorded() && recorded()->session);
    ASSERT_TRUE(recorded()->session->session);
    EXPECT_EQ(recorded()->session->session->sessionID(), session->sessionID());
    EXPECT_TRUE(recorded()->session->showLinkToEvent);
    EXPECT_FALSE(recorded()->session->unavailableSession);

    struct Case {
        const char* name;
        std::int64_t id;
        std::shared_ptr<zova::NUVLearnAssetUserData> record;
        bool challenge;
    };
    // "Classroom,Challenge" splits into "Classroom" and "Challenge", and the second part matches.
    // With a space after the comma the part is " Challenge", which does not. Letter case plays no
    // role, so "CHALLENGE" matches, and a course without delivery types is no challenge.
    const Case cases[] = {
        {"joined by a bare comma", 3002, bare, true},
        {"joined by a comma and a space", 3003, spaced, false},
        {"no delivery types", 3004, none, false},
        {"upper case", 3005, upper, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closeEverything();
        tap(entry(AssetType::Course, c.id, c.record));
        ASSERT_TRUE(recorded() && recorded()->session);
        const auto& detail = *recorded()->session;
        EXPECT_FALSE(detail.session);
        EXPECT_FALSE(detail.showLinkToEvent);
        ASSERT_TRUE(detail.unavailableSession);
        const auto& stand = *detail.unavailableSession;
        EXPECT_EQ(stand.isChallengeCourse, c.challenge);
        EXPECT_EQ(stand.title, "Asset " + std::to_string(c.id));
        EXPECT_EQ(stand.titleDesc, "About asset " + std::to_string(c.id));
        EXPECT_EQ(stand.sessionID, c.id);
        EXPECT_EQ(stand.principalSessionID, c.id + 50000);
        EXPECT_FALSE(stand.partNumber);
        EXPECT_EQ(stand.imageURL, "https://cdn.zova.example/assets/" + std::to_string(c.id) + ".png");
        EXPECT_EQ(stand.darkImageURL, "https://cdn.zova.example/assets/" + std::to_string(c.id) + "-dark.png");
        // The collection named is the path the learner came from, not something read from the
        // asset.
        EXPECT_EQ(stand.primaryCollectionID, std::optional<std::int64_t>(PathID));
    }

    // A course entry holding no asset record: the screen with neither.
    closeEverything();
    tap(entry(AssetType::Course, 3099, collection(3099)));
    ASSERT_TRUE(recorded() && recorded()->session);
    EXPECT_FALSE(recorded()->session->session);
    EXPECT_FALSE(recorded()->session->unavailableSession);
}

TEST_F(LearnerPathDetailPresentationHandlerTest, OnARegularWidthTheDetailsAreFormSheetsOfTheirSizes) {
    // The profile is applied and settled before the first tap, because the width at the time of
    // the tap decides between pushing and presenting.
    driver->applyProfile(platform::DeviceProfile::tablet());
    driver->settle();
    badge(601, true);
    badge(602, false);
    auto earned = asset(2101, false, {601});
    auto unearned = asset(2102, false, {602});
    auto course = asset(2103);
    save();
    struct Case {
        const char* name;
        Entry tapped;
        double width;
        double height;
    };
    // The height of a badge sheet depends on whether the badge is earned, 544 against 718. Neither
    // asset is completed, so the difference can come only from the badge.
    const std::vector<Case> cases{
        {"an earned badge", entry(AssetType::Resource, 2101, earned, false, true), 375, 544},
        {"a badge not yet earned", entry(AssetType::Course, 2102, unearned, false, true), 375, 718},
        {"a session", entry(AssetType::Course, 2103, course), 540, 750},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closeEverything();
        tap(c.tapped);
        auto sheet = presentedSheet();
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->modalPresentationStyle(), Style::FormSheet);
        ASSERT_TRUE(recorded());
        // Width and height both scale by the title-1 metrics at the current text size, so the
        // expected values go through the same call as the sheet's.
        const platform::FontMetrics title(platform::TextStyle::Title1);
        const auto size = sheet->preferredContentSize();
        EXPECT_DOUBLE_EQ(size.width, title.scaledValue(c.width));
        EXPECT_DOUBLE_EQ(size.height, title.scaledValue(c.height));
        // The stack still holds just its root, so the detail was presented and not pushed as well.
        EXPECT_EQ(navigation->viewControllers().size(), 1u) << "nothing pushed";
    }
}

TEST_F(LearnerPathDetailPresentationHandlerTest, WithoutANavigationControllerOrAScreenNothingIsShown) {
    badge(701, true);
    auto withBadge = asset(2201, false, {701});
    auto course = asset(2202);
    save();
    // One entry for each way of showing a screen: the locked sheet, the badge detail and the
    // course session.
    for (const auto& tapped : {entry(AssetType::Resource, 2201, withBadge, true), entry(AssetType::Resource, 2201, withBadge, false, true),
                               entry(AssetType::Course, 2202, course)}) {
        closeEverything();
        // The second argument takes the navigation controller away, so there is nothing to push
        // onto or present from.
        tap(tapped, false);
        EXPECT_TRUE(nothingShown());
    }

    // The screens of later features not in this build: one line each, nothing shown.
    NUVProgramScreens::badgeDetailHook().reset();
    NUVProgramScreens::sessionDetailHook().reset();
    for (const auto& tapped : {entry(AssetType::Resource, 2201, withBadge, false, true), entry(AssetType::Course, 2202, course)}) {
        closeEverything();
        tap(tapped);
        EXPECT_TRUE(nothingShown());
        std::size_t programLines = 0;
        // rfind with position 0 matches just at the start of the line, so "programs: x" counts and
        // "x programs: " does not; the comparison adds 1 or 0.
        for (const auto& line : logLines()) programLines += line.rfind("programs: ", 0) == 0;
        // Exactly one line for each tap: a missing screen is neither passed over in silence nor
        // reported twice.
        EXPECT_EQ(programLines, 1u);
    }
}

}  // namespace
}  // namespace presentertest
