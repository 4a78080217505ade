// The options sheet presented by a test presenter over the real store: sections and rows by type,
// admin mode and rights, parent collections, row titles and symbols, each row acting after the
// dismissal through a recording delegate, the header's part number and accessibility, close and
// escape.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/presentations/Pasteboard.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/discover/ui/ContentStandInViewController.hpp"
#include "Zova/discover/ui/OptionCell.hpp"
#include "Zova/discover/ui/OptionsDelegate.hpp"
#include "Zova/discover/ui/OptionsViewController.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"
#include "tests/Zova/discover/ui/options/OptionsTestSupport.hpp"

namespace optionssheettest {
namespace {

using namespace optionstest;
using zova::OptionsViewController;
using zova::RowKind;
using zova::SectionKind;

// Records each call with the asset's ID and flags as the sheet handed them over.
class RecordingDelegate : public zova::OptionsDelegate {
public:
    void copyLink(const Asset& a) override { note("copyLink", a); }
    Asset save(const Asset& a) override { return note("save", a); }
    Asset unsave(const Asset& a) override { return note("unsave", a); }
    Asset like(const Asset& a) override { return note("like", a); }
    Asset dislike(const Asset& a) override { return note("dislike", a); }
    void share(const Asset& a) override { note("share", a); }
    void reportIssue(const Asset& a) override { note("reportIssue", a); }
    // Locks the weak pointer, so this yields null once the host has been destroyed.
    std::shared_ptr<platform::ViewController> controller() const override { return presenter.lock(); }

    // Adds one entry made of the call's name and the asset's ID, so save on asset 4301 gives
    // "save:4301". The asset goes back unchanged, which means a save or like here does not flip
    // any flag.
    Asset note(const std::string& name, const Asset& a) {
        calls.push_back(name + ":" + std::to_string(a.assetID));
        return a;
    }
    std::vector<std::string> calls;
    // Weak, so that the recorder does not keep the host alive past the fixture's teardown.
    std::weak_ptr<platform::ViewController> presenter;
};

// Adds three things to the base fixture: rights() puts a learner's privileges in the shared
// session, present() shows a configured sheet from the host with a fresh recorder, and
// dismissSheet() clears it away before the next one. Tests that loop over cases call them in that
// order.
class OptionsSheetTest : public OptionsTest {
protected:
    // rights() writes to the shared session, which outlives the test, so the learner is signed in
    // again and both selections are cleared. This happens before the base teardown takes the rest
    // of the environment apart.
    void TearDown() override {
        signIn(Learner);
        zova::NUVAppSession::sharedSession().setViewAsSelection(nullptr);
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(nullptr);
        OptionsTest::TearDown();
    }
    // The learner's rights and modes.
    static void rights(bool staging, bool viewAsAccess, bool viewAsMode, bool stagingOn = false) {
        // Builds new learner details on each call, so no right carries over from an earlier case
        // in a loop.
        auto details = apitest::learner(Learner, "auth-501");
        details->preferredLocaleCode = "en_US";
        details->setStagingAccess(staging);
        details->setViewAsAccess(viewAsAccess);
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        std::shared_ptr<zova::NUVProfileViewAsSelection> viewAs;
        // Stays null unless the mode is wanted, and the null is handed over too: that is what
        // clears a selection left by the previous call. The audiences below work the same way.
        if (viewAsMode) {
            viewAs = std::make_shared<zova::NUVProfileViewAsSelection>();
            viewAs->viewAsOn = true;
            viewAs->learnerID = 777;
        }
        zova::NUVAppSession::sharedSession().setViewAsSelection(viewAs);
        std::shared_ptr<zova::NUVProfileStagingAudienceSelection> audiences;
        if (stagingOn) {
            audiences = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
            audiences->isStagingOn = true;
        }
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(audiences);
    }
    // Configures the sheet fully before it goes on screen: asset, delegate, then the caller's
    // narrow step, which can still change sections, actions, subtitle or presentation style.
    // Returns null, with a failed expectation, if the factory gives no sheet of the right class,
    // so callers assert the result before using it.
    std::shared_ptr<OptionsViewController> present(std::optional<Asset> asset,
                                                   const std::function<void(OptionsViewController&)>& narrow = {}) {
        auto sheet = std::dynamic_pointer_cast<OptionsViewController>(zova::NUVStoryboardAdditions::instantiateOptionsVC());
        EXPECT_TRUE(sheet);
        if (!sheet) return nullptr;
        sheet->asset = std::move(asset);
        // A new recorder for each sheet, so the calls seen after present() belong to that sheet
        // alone. The fixture keeps its own pointer, which lets a test read the calls even after
        // the sheet has dropped its delegate.
        delegate = std::make_shared<RecordingDelegate>();
        delegate->presenter = host;
        sheet->delegate = delegate;
        if (narrow) narrow(*sheet);
        host->present(sheet, false);
        driver->runUntilIdle();
        return sheet;
    }
    // Does nothing to the host when the sheet is already gone, so it may follow a test step that
    // dismissed it. Draining the driver leaves the host free to present again.
    void dismissSheet() {
        if (host->presentedViewController()) host->dismiss(false);
        driver->runUntilIdle();
    }
    // The outer index is the section's position in sections(), the inner one the row, the same
    // pair that performOption takes. A section without rows gives an empty inner list.
    static std::vector<std::vector<RowKind>> rowsOf(const OptionsViewController& sheet) {
        std::vector<std::vector<RowKind>> rows;
        for (std::size_t s = 0; s < sheet.sections().size(); ++s) rows.push_back(sheet.rowsForSection(s));
        return rows;
    }
    std::shared_ptr<RecordingDelegate> delegate;
};

// Each case sets the rights, presents a sheet and compares its sections, its rows and the table's
// section count with the expected ones. All cases use ID 4001, the one the parent collection
// lists.
TEST_F(OptionsSheetTest, SectionsAndRowsFollowTheTypeTheAdminModeAndTheRights) {
    auto course = main()->insert<zova::NUVTrainingCourse>();
    course->setCourseID(4001);
    auto parent = collection(4002, 94002);
    // The link is of type COURSE. The plain resource cases carry the same number 4001 and still
    // expect no viewParent section, so a match on the number without the type would fail them.
    list(parent, "COURSE", 4001);
    saveMain();
    using Rows = std::vector<std::vector<RowKind>>;
    // The two optional lists stand for the sheet's allowed sections and actions. Left empty, the
    // sheet keeps its own defaults; a value replaces them before presentation.
    struct Case {
        const char* name;
        AssetType type;
        bool staging, viewAsAccess, viewAsMode, stagingOn;
        std::string partNumber;
        std::vector<SectionKind> sections;
        Rows rows;
        std::optional<std::vector<SectionKind>> narrowSections;
        std::optional<std::vector<RowKind>> narrowActions;
    };
    const Rows learnerRows{{RowKind::copy, RowKind::share}, {RowKind::save, RowKind::like, RowKind::dislike}, {RowKind::reportIssue}};
    // The extra row sits between copy and share, so share moves from row 1 to row 2 for a
    // privileged learner.
    const Rows privilegedRows{{RowKind::copy, RowKind::copyPartNumber, RowKind::share},
                              {RowKind::save, RowKind::like, RowKind::dislike},
                              {RowKind::reportIssue}};
    const std::vector<SectionKind> resourceSections{SectionKind::copyShare, SectionKind::save, SectionKind::reportIssue};
    // Some cases pin down edges. Staging mode and view-as mode both drop the report section, and
    // an empty part number still gets its copy row. The narrowed actions {like, dislike,
    // reportIssue, like} lose save and show like once, giving {like, dislike} and {reportIssue}.
    // An allowed section whose actions are all left out stays in the list with no rows.
    const std::vector<Case> cases{
        {"a course with parents", AssetType::Course, false, false, false, false, "C-1",
         {SectionKind::viewParent, SectionKind::reportIssue}, {{RowKind::parentCollection}, {RowKind::reportIssue}}, {}, {}},
        {"a course in staging mode", AssetType::Course, true, false, false, true, "C-1", {SectionKind::viewParent},
         {{RowKind::parentCollection}}, {}, {}},
        {"a short video", AssetType::ZovaPlus, false, false, false, false, "Z-1", {SectionKind::reportIssue},
         {{RowKind::reportIssue}}, {}, {}},
        {"a section", AssetType::CollectionSection, false, false, false, false, "S-1", {SectionKind::reportIssue},
         {{RowKind::reportIssue}}, {}, {}},
        {"a plain learner's resource", AssetType::Resource, false, false, false, false, "R-1", resourceSections, learnerRows, {}, {}},
        {"with staging rights", AssetType::Resource, true, false, false, false, "R-1", resourceSections, privilegedRows, {}, {}},
        {"with view-as rights", AssetType::Resource, false, true, false, false, "R-1", resourceSections, privilegedRows, {}, {}},
        {"in view-as mode, empty part number", AssetType::Collection, false, false, true, false, "",
         {SectionKind::copyShare}, {{RowKind::copy, RowKind::copyPartNumber, RowKind::share}}, {}, {}},
        {"narrowed for program content", AssetType::Resource, false, false, false, false, "R-1",
         {SectionKind::save, SectionKind::reportIssue}, {{RowKind::like, RowKind::dislike}, {RowKind::reportIssue}},
         std::vector<SectionKind>{SectionKind::save, SectionKind::reportIssue},
         std::vector<RowKind>{RowKind::like, RowKind::dislike, RowKind::reportIssue, RowKind::like}},
        {"an allowed section without rows", AssetType::Resource, false, false, false, false, "R-1",
         {SectionKind::copyShare, SectionKind::reportIssue}, {{}, {RowKind::reportIssue}},
         std::vector<SectionKind>{SectionKind::copyShare, SectionKind::reportIssue}, std::vector<RowKind>{RowKind::reportIssue}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rights(c.staging, c.viewAsAccess, c.viewAsMode, c.stagingOn);
        Asset asset = Asset::keyForm(c.type, 4001, 94001, c.partNumber);
        // Only the course case carries a stored record; the others are made of keys and a part
        // number.
        if (c.type == AssetType::Course) asset.asset = course;
        // The lambda captures the case by reference, which holds because present() runs it before
        // returning.
        auto sheet = present(asset, [&](OptionsViewController& s) {
            if (c.narrowSections) s.availableSections = *c.narrowSections;
            if (c.narrowActions) s.availableActions = *c.narrowActions;
        });
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->sections(), c.sections);
        EXPECT_EQ(rowsOf(*sheet), c.rows);
        ASSERT_TRUE(sheet->tableView());
        // The table must count sections without rows too: the last case expects 2, although its
        // first section is empty.
        EXPECT_EQ(sheet->tableView()->numberOfSections(), c.sections.size());
        dismissSheet();
    }
}

// Three collections list the resource and a fourth lists something else. The test checks the order
// the sheet puts them in, then follows the parent row to the screen it pushes.
TEST_F(OptionsSheetTest, ParentCollectionsListThePrimaryFirstAndEachOnce) {
    auto resource = learnAsset(4101, 94101);
    // The primary collection is named by principal ID, so 94103 points to the collection whose own
    // ID is 4103.
    resource->metaData()->setPrimaryCollectionPrincipalId(94103);
    auto older = collection(4102, 94102);
    // The records are created in a different order from the one expected. With timestamps of 100
    // for 4102 and 200 for 4104, the newer 4104 has to come before 4102, behind the primary 4103.
    older->guidedLearningMetaData()->setModifiedTimestamp(100);
    auto primary = collection(4103, 94103);
    primary->guidedLearningMetaData()->setModifiedTimestamp(300);
    auto newer = collection(4104, 94104);
    newer->guidedLearningMetaData()->setModifiedTimestamp(200);
    auto unrelated = collection(4105, 94105);
    for (const auto& parent : {older, primary, newer}) list(parent, "ASSET", 4101);
    // Lists asset 9999, so 4105 must not turn up among the parents.
    list(unrelated, "ASSET", 9999);
    saveMain();
    Asset asset = value(AssetType::Resource, 4101, 94101, resource);
    auto sheet = present(asset);
    ASSERT_TRUE(sheet);
    std::vector<std::int64_t> ids;
    for (const auto& parent : sheet->parentCollections()) ids.push_back(parent->guidedLearningID().value_or(0));
    EXPECT_EQ(ids, (std::vector<std::int64_t>{4103, 4104, 4102})) << "primary first, then newest change first, once each";
    ASSERT_FALSE(sheet->sections().empty());
    EXPECT_EQ(sheet->sections().front(), SectionKind::viewParent);

    // The parent row pushes the list on the presenter's navigation stack once the sheet is gone:
    // the collections screens' list once installed, here the stand-in naming what it was given.
    zova::ContentScreenHooks::parentCollectionsHook().reset();
    sheet->performOption({0, 0});
    driver->runUntilIdle();
    (void)platform::RunLoop::main().runUntil([&] { return !host->presentedViewController(); }, 2);
    driver->runUntilIdle();
    EXPECT_FALSE(host->presentedViewController());
    // The cast gives null if the host is still on top, so the assertion below also catches a push
    // that did not happen.
    auto shown = std::dynamic_pointer_cast<zova::ContentStandInViewController>(navigation->topViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->destination(), "ParentCollectionsViewController");
    auto listed = shown->fact("collections");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->substr(0, 2), "3:") << *listed;
    EXPECT_LT(listed->find("4103"), listed->find("4104")) << "in the sheet's order: " << *listed;
    EXPECT_LT(listed->find("4104"), listed->find("4102")) << *listed;
}

// The asset has no stored record, so the flags in the value are what the titles and symbols must
// follow.
TEST_F(OptionsSheetTest, RowTitlesAndSymbolsFollowTheAssetsState) {
    rights(false, false, false);
    // Titles and symbols are indexed by row: save, like, dislike.
    struct Case {
        const char* name;
        bool saved, liked, disliked;
        std::vector<std::string> titles;
        std::vector<std::string> symbols;
    };
    const std::vector<Case> cases{
        {"none", false, false, false, {"VST.SAVE.TITLE", "VST.LIKE.TITLE", "VST.DISLIKE.TITLE"}, {"bookmark", "hand.thumbsup", "hand.thumbsdown"}},
        {"saved and liked", true, true, false, {"VST.SAVED.TITLE", "VST.LIKED.TITLE", "VST.DISLIKE.TITLE"},
         {"bookmark.fill", "hand.thumbsup.fill", "hand.thumbsdown"}},
        {"disliked", false, false, true, {"VST.SAVE.TITLE", "VST.LIKE.TITLE", "VST.DISLIKED.TITLE"},
         {"bookmark", "hand.thumbsup", "hand.thumbsdown.fill"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Mind the argument order: value() takes liked, disliked, saved, while the case lists
        // saved first. Allowing just the save section makes it section 0, which the cell lookup
        // below relies on.
        auto sheet = present(value(AssetType::Resource, 4201, 94201, nullptr, c.liked, c.disliked, c.saved),
                             [](OptionsViewController& s) { s.availableSections = {SectionKind::save}; });
        ASSERT_TRUE(sheet);
        auto table = sheet->tableView();
        // Lay the table out before asking for its cells.
        table->layoutIfNeeded();
        for (std::size_t row = 0; row < 3; ++row) {
            auto cell = std::dynamic_pointer_cast<zova::OptionCell>(table->cellForRow(platform::IndexPath{0, row}));
            ASSERT_TRUE(cell) << row;
            // The expected title goes through the same localizer as the screen, so the test does
            // not depend on the wording of a language.
            EXPECT_EQ(cell->optionTitle()->text().value_or(""),
                      zova::NUVLocalization::sharedLocalizer().localizedValueForKey(c.titles[row]));
            auto image = cell->optionImage()->image();
            EXPECT_EQ(image ? image->name() : std::string("(none)"), c.symbols[row]) << "symbols the table has";
            // The symbol's side is 22 scaled for the Large text category, compared through the
            // font metrics and not as a fixed number.
            EXPECT_DOUBLE_EQ(cell->symbolSide(), platform::FontMetrics().scaledValue(22, platform::ContentSizeCategory::Large));
            EXPECT_TRUE(cell->accessibilityTraits() & platform::AccessibilityTrait::Button);
        }
        dismissSheet();
    }
}

// Staging rights are on, so the part number row is there and share is row 2 of section 0. Each
// case presents a sheet, picks a row, checks that nothing was called yet, lets the dismissal
// finish and then compares calls and posted notices.
TEST_F(OptionsSheetTest, EveryRowActsAfterTheDismissalWithTheAssetOfThatMoment) {
    rights(true, false, false);
    auto resource = learnAsset(4301, 94301);
    saveMain();
    int savedPosts = 0;
    // The callback holds savedPosts by reference. The counter is declared first and therefore
    // outlives the observation, since locals are destroyed in reverse order.
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        OptionsViewController::SavedNotification, nullptr, nullptr, [&](const platform::Notification&) { ++savedPosts; });
    struct Case {
        const char* name;
        std::size_t section, row;
        bool saved;
        std::vector<std::string> calls;
        int posts;
    };
    // Sections: copy/share (copy, copy part number, share), save (save, like, dislike), report.
    const std::vector<Case> cases{
        {"copy", 0, 0, false, {"copyLink:4301"}, 0},
        {"share", 0, 2, false, {"share:4301"}, 0},
        {"save of a saved asset unsaves", 1, 0, true, {"unsave:4301"}, 1},
        {"save", 1, 0, false, {"save:4301"}, 1},
        {"like", 1, 1, false, {"like:4301"}, 0},
        {"dislike", 1, 2, false, {"dislike:4301"}, 0},
        {"report", 2, 0, false, {"reportIssue:4301"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter is shared by the cases and has to start from zero, unlike the calls, which
        // get a new recorder.
        savedPosts = 0;
        auto sheet = present(value(AssetType::Resource, 4301, 94301, resource, false, false, c.saved));
        ASSERT_TRUE(sheet);
        // The rows are addressed by number, so the layout must be right first. Asset 4301 is in no
        // collection; a parent section at the front would shift the indexes.
        ASSERT_EQ(sheet->sections().size(), 3u);
        // With animations that end at once, the dismissal could be over too early for the next
        // check to tell "before" from "after".
        platform::Animation::setEndsImmediately(false);
        sheet->performOption({c.section, c.row});
        EXPECT_TRUE(delegate->calls.empty()) << "nothing before the sheet is gone";
        // Three steps wait for the end: drain the driver, run the loop for up to 2 seconds until
        // the host presents nothing, then drain again for work queued by the dismissal itself.
        driver->runUntilIdle();
        (void)platform::RunLoop::main().runUntil([&] { return !host->presentedViewController(); }, 2);
        driver->runUntilIdle();
        EXPECT_FALSE(host->presentedViewController());
        EXPECT_EQ(delegate->calls, c.calls);
        // Both save and unsave post one notice; the other rows post none.
        EXPECT_EQ(savedPosts, c.posts);
    }
    // The share row records its event before dismissing.
    auto shares = storedEvents(1);
    // Stop here on an empty list, because front() below needs an element.
    ASSERT_FALSE(shares.empty());
    EXPECT_EQ(shares.front().name, std::optional<std::string>("ShareClickedEvent"));
    EXPECT_EQ(shares.front().attributes["sourceType"], platform::Value("ASSET"));
    EXPECT_EQ(shares.front().attributes["principalAssetID"], platform::Value(94301));

    // Copy part number: the text on the pasteboard, no delegate call.
    auto sheet = present(value(AssetType::Resource, 4301, 94301, resource));
    // Row 1 of section 0 is copy part number, still present because the staging right from the top
    // of the test is in force. The expected text is the part number value() builds, "PN-" and the
    // ID.
    sheet->performOption({0, 1});
    driver->runUntilIdle();
    (void)platform::RunLoop::main().runUntil([&] { return !host->presentedViewController(); }, 2);
    EXPECT_EQ(platform::Pasteboard::general().string(), std::optional<std::string>("PN-4301"));
    EXPECT_TRUE(delegate->calls.empty());

    // The asset taken away before the dismissal ends: the call is skipped, the notice still posted.
    savedPosts = 0;
    sheet = present(value(AssetType::Resource, 4301, 94301, resource));
    sheet->performOption({1, 0});
    // The sheet loses its delegate after the row was chosen but before the loop has run the
    // dismissal. The fixture still holds the recorder, so its empty list shows that no call was
    // made.
    sheet->delegate.reset();
    driver->runUntilIdle();
    (void)platform::RunLoop::main().runUntil([&] { return !host->presentedViewController(); }, 2);
    driver->runUntilIdle();
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_EQ(savedPosts, 1);
}

TEST_F(OptionsSheetTest, TheHeaderShowsThePartNumberOnlyToThePrivileged) {
    for (bool privileged : {false, true}) {
        SCOPED_TRACE(privileged);
        // The staging right alone switches between the plain and the privileged learner.
        rights(privileged, false, false);
        auto sheet = present(value(AssetType::Resource, 4401, 94401, nullptr), [](OptionsViewController& s) {
            s.subtitleText = "3 of 5 completed";
        });
        ASSERT_TRUE(sheet);
        auto stack = sheet->titleStackView();
        auto part = sheet->partNumberLabel();
        const auto& arranged = stack->arrangedSubviews();
        // Checks whether the label is arranged in the stack, not whether it is hidden.
        const bool inStack = std::find(arranged.begin(), arranged.end(), part) != arranged.end();
        EXPECT_EQ(inStack, privileged);
        // The plain label joins title and subtitle with a comma and is the same for both learners.
        // The part number is added in the attributed label alone.
        EXPECT_EQ(stack->accessibilityLabel(), std::optional<std::string>("Title 4401, 3 of 5 completed"));
        EXPECT_TRUE(stack->isAccessibilityElement());
        EXPECT_TRUE(stack->accessibilityTraits() & platform::AccessibilityTrait::Header);
        auto attributed = stack->accessibilityAttributedLabel();
        if (privileged) {
            ASSERT_TRUE(attributed);
            EXPECT_EQ(attributed->string(), "Title 4401, 3 of 5 completed, PN-4401");
            // Title and subtitle with their separator take 28 characters, and the second ", "
            // takes 2 more, so the part number starts at index 30. Spelling out must begin exactly
            // there: index 29, the space before it, must not have the attribute.
            const std::size_t start = std::string("Title 4401, 3 of 5 completed").size() + 2;
            EXPECT_TRUE(attributed->attributesAt(start).stored.count(platform::AccessibilitySpeechSpellOutAttribute));
            EXPECT_FALSE(attributed->attributesAt(start - 1).stored.count(platform::AccessibilitySpeechSpellOutAttribute));
            ASSERT_TRUE(part->attributedText());
            EXPECT_TRUE(part->attributedText()->attributesAt(0).stored.count(platform::AccessibilitySpeechSpellOutAttribute));
        } else {
            EXPECT_FALSE(attributed);
        }
        dismissSheet();
    }
}

// Runs the same sheet under three device profiles and compares the close button and the line
// limits.
TEST_F(OptionsSheetTest, CloseIsHiddenInAPopoverAndLinesGrowAtAccessibilitySizes) {
    struct Case {
        const char* name;
        bool tablet;
        platform::ContentSizeCategory category;
        bool closeHidden;
        int titleLines, subtitleLines;
    };
    const std::vector<Case> cases{
        {"half sheet", false, platform::ContentSizeCategory::Large, false, 2, 1},
        {"popover", true, platform::ContentSizeCategory::Large, true, 2, 1},
        {"largest text", false, platform::ContentSizeCategory::AccessibilityExtraExtraExtraLarge, false, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto profile = c.tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone();
        profile.contentSizeCategory = c.category;
        // The profile is applied and settled before the sheet is made, so the sheet starts out
        // with the device and text size of its case.
        app->applyProfile(profile);
        driver->runUntilIdle();
        auto sheet = present(value(AssetType::Resource, 4501, 94501, nullptr), [&](OptionsViewController& s) {
            if (c.tablet) {
                // The style is set before the popover controller is used, and the anchor, a 1 by 1
                // rectangle in the host's view, is in place before the sheet is presented.
                s.setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
                s.popoverPresentationController()->setSourceView(host->view());
                s.popoverPresentationController()->setSourceRect({10, 10, 1, 1});
            }
        });
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->closeButton()->isHidden(), c.closeHidden);
        EXPECT_EQ(sheet->assetTitleLabel()->numberOfLines(), c.titleLines);
        EXPECT_EQ(sheet->subtitleLabel()->numberOfLines(), c.subtitleLines);
        EXPECT_FALSE(sheet->shouldAutorotate());
        dismissSheet();
    }
}

// Covers two ways out, the accessibility escape on a sheet without an asset and the close button
// on a normal one.
TEST_F(OptionsSheetTest, EscapeAndCloseDismissWithoutActingAndNoAssetShowsNoRows) {
    auto sheet = present(std::nullopt);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->sections().empty());
    EXPECT_EQ(sheet->tableView()->numberOfSections(), 0u);
    // Accepts a title that is missing as well as one that is empty.
    EXPECT_FALSE(sheet->assetTitleLabel()->text().has_value() && !sheet->assetTitleLabel()->text()->empty());
    // True reports the escape as handled; the dismissal itself is waited for below.
    EXPECT_TRUE(sheet->accessibilityPerformEscape());
    driver->runUntilIdle();
    (void)platform::RunLoop::main().runUntil([&] { return !host->presentedViewController(); }, 2);
    EXPECT_FALSE(host->presentedViewController());

    // This present() also brings a new recorder, so the empty call list at the end speaks for the
    // close button.
    sheet = present(value(AssetType::Resource, 4601, 94601, nullptr));
    sheet->closeButton()->sendActions(platform::ControlEvent::TouchUpInside);
    driver->runUntilIdle();
    (void)platform::RunLoop::main().runUntil([&] { return !host->presentedViewController(); }, 2);
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_TRUE(delegate->calls.empty());
}

}  // namespace
}  // namespace optionssheettest
