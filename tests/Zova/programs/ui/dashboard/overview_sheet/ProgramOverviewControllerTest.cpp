// The level overview sheet over the stored program and assets: which sections it shows, its rows
// and headers, leaving the program through the opt-out content (the sheet and the stack below
// tidied once the learner left), learn more through the router, and the sheet's size.

#include <gtest/gtest.h>

#include "OverviewSheetTestSupport.hpp"
#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "Zova/kit/ShowMoreCell.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/ui/dashboard/ProgramOverviewCell.hpp"
#include "Zova/programs/ui/dashboard/ProgramOverviewController.hpp"

namespace overviewsheettest {
namespace {

using zova::ProgramOverviewController;
using Kind = ProgramOverviewController::SectionKind;

// Fixture that builds one stack per test: pushed screens at the bottom, the sheet over them in a
// navigation controller of its own, and above that whatever a tapped row opens. The helpers follow
// that order. leavableProgram prepares the data, presentSheet shows it, row finds a cell to tap,
// and presentedViewer reaches the screen the tap brought up. Tests that open a second sheet call
// closeEverything first.
class ProgramOverviewControllerTest : public OverviewSheetTest {
protected:
    // The base class makes the navigation controller, so its SetUp runs before anything is pushed.
    // The layouts are registered before a sheet is built because the summary row is made from a
    // layout file.
    void SetUp() override {
        OverviewSheetTest::SetUp();
        zova::registerProgramsLayouts();
        // Two screens pushed: the stack below the sheet is not at its root.
        for (const char* title : {"Programs", "Dashboard"}) {
            auto screen = std::make_shared<ViewController>();
            screen->setTitle(std::string(title));
            navigation->pushViewController(screen, false);
        }
        settle();
    }

    // Program 30 with both assets in reach: learn more 4002, opt-out content 4001.
    std::shared_ptr<zova::NUVProgram> leavableProgram() {
        // ASSERT macros need a function returning void, so this one uses EXPECT and then returns
        // early by itself. A caller can therefore get null or a program without a level, with the
        // failure already recorded.
        auto shown = program();
        EXPECT_TRUE(shown && level(shown));
        if (!shown || !level(shown)) return shown;
        shown->setOptOutEnabled(true);
        shown->setOptOutResourceID(OptOutAsset);
        shown->setTitle(std::string("Opt-in Leadership Program"));
        // The two asset ids live in different places: the opt-out id on the program, the
        // learn-more id on its current level. A test that wants to lose one row has to change the
        // right object.
        level(shown)->setLearnMoreAssetPrincipalID(LearnMoreAsset);
        level(shown)->setTitle(std::string("Level 1"));
        // The bold tag sits in the middle of the sentence so that the row test can tell converted
        // text from raw markup.
        level(shown)->setTitleDescription(std::string("<p>Lead the <b>morning</b> huddle.</p>"));
        return shown;
    }

    // Opened as the older dashboard opens it: in its own navigation controller, a form sheet.
    std::shared_ptr<ProgramOverviewController> presentSheet(const std::shared_ptr<zova::NUVProgram>& shown) {
        // The program is set before the controller is put on screen, and tests change the
        // program's values before calling this. The sections are worked out by the time this
        // returns, so a later change to the program does not remove a row.
        auto overview = std::make_shared<ProgramOverviewController>(platform::ListView::Style::InsetGrouped);
        overview->program = shown;
        auto sheet = NavigationController::withRoot(overview);
        sheet->setModalPresentationStyle(Style::FormSheet);
        sheet->setPreferredContentSize(ProgramOverviewController::sheetSize(platform::ContentSizeCategory::Large));
        navigation->present(sheet, true);
        // The presentation is animated, so callers may read sections and cells only after this has
        // let it finish.
        settle();
        return overview;
    }
    std::shared_ptr<NavigationController> sheetOf(const std::shared_ptr<ProgramOverviewController>& overview) const {
        return overview->navigationController();
    }
    // A section's table index is its position in sections, not the raw value of its kind. With
    // summary and manage alone, manage has raw value 2 but is found in section 1. Each section has
    // one row, hence row 0. A kind that is not shown gives null.
    static std::shared_ptr<platform::ListCell> row(const std::shared_ptr<ProgramOverviewController>& overview, Kind kind) {
        const auto& kinds = overview->sections;
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (kinds[i] == kind) return overview->listView()->cellForRow(platform::IndexPath::forRow(0, i));
        return nullptr;
    }
    // The marker text keeps a missing row apart from a row whose label is empty, so a failed
    // comparison tells which of the two happened.
    static std::string rowText(const std::shared_ptr<platform::ListCell>& cell) {
        return cell ? cell->textLabel()->text().value_or("") : "<no row>";
    }
    // The viewer the sheet presented full screen, as the root of its own stack.
    static std::shared_ptr<zova::WebViewViewController> presentedViewer(const std::shared_ptr<NavigationController>& sheet) {
        // Null comes back for a missing sheet, for nothing presented, for a presented controller
        // that is not a navigation controller, and for a stack holding more or less than one
        // screen. Tests assert on the result before using it.
        auto stack = sheet ? std::dynamic_pointer_cast<NavigationController>(sheet->presentedViewController()) : nullptr;
        if (!stack || stack->viewControllers().size() != 1) return nullptr;
        return std::dynamic_pointer_cast<zova::WebViewViewController>(stack->viewControllers().front());
    }
};

// Each case starts from a program that would show all three sections and changes only the three
// stored values. The section list, the table's counts and the resources held by the controller
// must then agree.
TEST_F(ProgramOverviewControllerTest, SectionsFollowWhatIsStoredOnTheDevice) {
    // The optionals keep "not set" apart from a stored 0 or false, which are cases of their own.
    // The ids 4998 and 4999 are set but have no stored asset, so they test the lookup rather than
    // the id.
    struct Case {
        const char* name;
        std::optional<std::int64_t> learnMore;
        std::optional<bool> optOutEnabled;
        std::optional<std::int64_t> optOutResource;
        std::vector<Kind> sections;
    } cases[] = {
        {"both assets stored", LearnMoreAsset, true, OptOutAsset, {Kind::summary, Kind::learnMore, Kind::manage}},
        {"only the opt-out asset", 4999, true, OptOutAsset, {Kind::summary, Kind::manage}},
        {"a learn-more id of 0, though an asset answers to it", 0, true, OptOutAsset, {Kind::summary, Kind::manage}},
        {"a negative learn-more id", -1, true, OptOutAsset, {Kind::summary, Kind::manage}},
        {"no learn-more id", std::nullopt, true, OptOutAsset, {Kind::summary, Kind::manage}},
        {"leaving not enabled", LearnMoreAsset, false, OptOutAsset, {Kind::summary, Kind::learnMore}},
        {"enabled unknown", LearnMoreAsset, std::nullopt, OptOutAsset, {Kind::summary, Kind::learnMore}},
        {"no opt-out asset id", LearnMoreAsset, true, std::nullopt, {Kind::summary, Kind::learnMore}},
        {"the opt-out asset not stored", LearnMoreAsset, true, 4998, {Kind::summary, Kind::learnMore}},
    };
    // If nothing were stored under id 0, the failed lookup alone would hide the section. With an
    // asset there, only a check on the id itself can explain why learn more is absent.
    ASSERT_TRUE(zova::NUVLearnPersistentService::fetchAssetForAssetID(0)) << "the id-0 case would prove nothing";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sheet of the previous case is still up at this point and has to go before another
        // can be presented from the same stack.
        closeEverything();
        auto shown = leavableProgram();
        ASSERT_TRUE(shown);
        level(shown)->setLearnMoreAssetPrincipalID(c.learnMore);
        shown->setOptOutEnabled(c.optOutEnabled);
        shown->setOptOutResourceID(c.optOutResource);
        auto overview = presentSheet(shown);
        EXPECT_EQ(overview->sections, c.sections);
        auto list = overview->listView();
        ASSERT_EQ(list->numberOfSections(), c.sections.size()) << "the table asks only for the sections held";
        for (std::size_t i = 0; i < c.sections.size(); ++i) EXPECT_EQ(list->numberOfRows(i), 1u);
        // The learn-more asset is held exactly when its section is shown. Three sections always
        // include it, and with two sections the second is either learn more or manage. For summary
        // and manage the right side is false, so the resource must be null. Every case lists at
        // least two sections, which keeps index 1 valid.
        EXPECT_EQ(overview->learnMoreResource != nullptr, c.sections.size() == 3 || c.sections[1] == Kind::learnMore);
        // Some cases have no opt-out asset to hold, so only its identity is checked, and only when
        // there is one.
        if (overview->optOutResource) {
            EXPECT_EQ(overview->optOutResource->assetID(), OptOutAsset);
        }
    }
    // Raw values: the three cases in order, nothing else.
    EXPECT_EQ(ProgramOverviewController::sectionKind(0), Kind::summary);
    EXPECT_EQ(ProgramOverviewController::sectionKind(1), Kind::learnMore);
    EXPECT_EQ(ProgramOverviewController::sectionKind(2), Kind::manage);
    // One past the last value and one below the first both give an empty optional instead of a
    // kind outside the enum.
    EXPECT_FALSE(ProgramOverviewController::sectionKind(3));
    EXPECT_FALSE(ProgramOverviewController::sectionKind(-1));
}

TEST_F(ProgramOverviewControllerTest, RowsHeadersAndTitleShowTheLevel) {
    auto shown = leavableProgram();
    auto overview = presentSheet(shown);
    // The fixed section numbers 0, 1 and 2 used for the headers further down hold only while all
    // three sections are shown.
    ASSERT_EQ(overview->sections.size(), 3u);
    // The title is the level's, not the program's, which is a different text in this data.
    EXPECT_EQ(overview->title(), "Level 1");
    auto done = onlyItem(overview->navigationItem()->rightBarButtonItems());
    ASSERT_TRUE(done);
    EXPECT_EQ(done->title(), routertest::text("VST.DONE.TITLE"));
    auto list = overview->listView();
    EXPECT_EQ(list->separatorStyle(), platform::ListView::SeparatorStyle::None);
    EXPECT_EQ(list->sectionFooterHeight(), 0);

    auto summary = std::dynamic_pointer_cast<zova::ProgramOverviewCell>(row(overview, Kind::summary));
    ASSERT_TRUE(summary) << "the summary row comes from its layout file";
    ASSERT_TRUE(summary->descLabel() && summary->descLabel()->attributedText());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Text after the sentence, such as a line break left by the paragraph, does not fail it.
    EXPECT_EQ(summary->descLabel()->attributedText()->string().rfind("Lead the morning huddle.", 0), 0u)
        << "the HTML description as text: " << summary->descLabel()->attributedText()->string();
    // The spoken text sits on the background view and must equal the whole converted description,
    // including anything the prefix test lets through.
    EXPECT_EQ(summary->overviewBg()->accessibilityLabel(), summary->descLabel()->attributedText()->string());
    EXPECT_EQ(summary->selectionStyle(), platform::ListCell::SelectionStyle::None);

    auto learnMore = row(overview, Kind::learnMore);
    auto manage = row(overview, Kind::manage);
    ASSERT_TRUE(std::dynamic_pointer_cast<zova::ShowMoreCell>(learnMore));
    ASSERT_TRUE(std::dynamic_pointer_cast<zova::ShowMoreCell>(manage));
    EXPECT_EQ(rowText(learnMore), routertest::text("VST.PROGRAM.OVERVIEW.LEARNMORE.TITLE"));
    // The comparison after this one would also pass if the localized format had no placeholder,
    // since both sides would lack the title. This check proves that the title really reaches the
    // row.
    EXPECT_NE(rowText(manage).find("Opt-in Leadership Program"), std::string::npos) << rowText(manage);
    EXPECT_EQ(rowText(manage), platform::TextTemplate::fill(routertest::text("VST.PROGRAM.OVERVIEW.LEAVEPROGRAM.TITLE"),
                                                            {"Opt-in Leadership Program"}));
    EXPECT_EQ(manage->textLabel()->numberOfLines(), 0);
    for (const auto& link : {learnMore, manage}) {
        // The traits are a bit set, so the Button bit is tested by itself and others may be
        // present. With no accessory and no selection style, this trait is what marks the row as
        // something to press.
        EXPECT_TRUE(link->accessibilityTraits() & platform::AccessibilityTrait::Button);
        EXPECT_EQ(link->accessoryType(), platform::ListCell::AccessoryType::None);
        EXPECT_EQ(link->selectionStyle(), platform::ListCell::SelectionStyle::None);
    }

    // Headers: the summary's and manage's titles; none over learn more, 10 points of room.
    auto header = [&](std::size_t section) { return std::dynamic_pointer_cast<zova::SectionHeaderView>(list->headerView(section)); };
    ASSERT_TRUE(header(0));
    EXPECT_EQ(header(0)->sectionTitleLabel()->text(), routertest::text("VST.PROGRAM.OVERVIEW.LABEL.TEXT"));
    // The cast gives null both for no header at all and for a plain view, so either is accepted
    // here. The reserved height is checked separately.
    EXPECT_FALSE(std::dynamic_pointer_cast<zova::SectionHeaderView>(list->headerView(1)));
    EXPECT_DOUBLE_EQ(list->rectForHeaderInSection(1).height(), ProgramOverviewController::LearnMoreHeaderHeight);
    ASSERT_TRUE(header(2));
    EXPECT_EQ(header(2)->sectionTitleLabel()->text(), routertest::text("VST.PROGRAM.OVERVIEW.MANAGE.TEXT"));
    EXPECT_EQ(header(2)->sectionTitleLabel()->font().weight(), platform::FontWeight::Semibold);

    // An untitled program fills the format with an empty text.
    closeEverything();
    auto untitled = leavableProgram();
    untitled->setTitle(std::nullopt);
    overview = presentSheet(untitled);
    EXPECT_EQ(rowText(row(overview, Kind::manage)),
              platform::TextTemplate::fill(routertest::text("VST.PROGRAM.OVERVIEW.LEAVEPROGRAM.TITLE"), {""}));
}

TEST_F(ProgramOverviewControllerTest, WithoutAProgramTheSummaryIsEmptyAndUntitled) {
    auto overview = presentSheet(nullptr);
    // The summary does not depend on a program, so the table has one section even with nothing to
    // show. The other two need ids that only a program or its level can supply.
    EXPECT_EQ(overview->sections, std::vector<Kind>{Kind::summary});
    EXPECT_TRUE(overview->title().empty());
    auto summary = std::dynamic_pointer_cast<zova::ProgramOverviewCell>(row(overview, Kind::summary));
    ASSERT_TRUE(summary);
    EXPECT_FALSE(summary->program);
    // The description is absent, not an empty string, when there is no program to take it from.
    EXPECT_FALSE(summary->descLabel()->attributedText());
    EXPECT_FALSE(summary->overviewImageView()->image());
    // A tap on the summary opens nothing.
    ASSERT_TRUE(driver->tap(summary)) << driver->lastFailure();
    settle();
    EXPECT_FALSE(sheetOf(overview)->presentedViewController());
}

// Both cases must open the same viewer: a missing program id changes what is recorded, but does
// not stop the learner from reaching the opt-out content.
TEST_F(ProgramOverviewControllerTest, TheLeaveRowRecordsItsEventAndOpensTheOptOutContentFullScreen) {
    struct Case {
        const char* name;
        bool withID;
        std::int64_t recorded;
    } cases[] = {{"with the program's id", true, ProgramID}, {"a program without an id records 0", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        closeEverything();
        auto shown = leavableProgram();
        // The id is removed before the sheet opens. The event still carries its key, with 0 as the
        // value.
        if (!c.withID) shown->setUlmarProgramID(std::nullopt);
        auto overview = presentSheet(shown);
        ASSERT_TRUE(driver->tap(row(overview, Kind::manage))) << driver->lastFailure();
        settle();
        // The whole dictionary is compared, so an added or missing attribute fails as well as a
        // wrong value.
        EXPECT_EQ(attributesOf("ProgramLeaveButtonClickEvent"), (platform::Dictionary{{"ulmarProgramID", c.recorded}}));
        auto stack = std::dynamic_pointer_cast<NavigationController>(sheetOf(overview)->presentedViewController());
        ASSERT_TRUE(stack) << describeShown();
        EXPECT_EQ(stack->modalPresentationStyle(), Style::FullScreen);
        auto viewer = presentedViewer(sheetOf(overview));
        ASSERT_TRUE(viewer);
        // Shared pointers compare by address: the viewer must get the very asset and program the
        // sheet holds, not equal copies.
        EXPECT_EQ(viewer->asset(), overview->optOutResource);
        EXPECT_EQ(viewer->program(), shown);
        EXPECT_TRUE(viewer->hidesBottomBarWhenPushed());
        // Only the presence of the callback is checked here. What closing the viewer does to the
        // sheet and the stack below is checked in the next test.
        EXPECT_TRUE(viewer->optOutContentDismissBlock());
    }
}

// The notification only marks the viewer, and nothing closes at that moment. Done then closes the
// viewer, and the mark decides whether the sheet goes too and the stack below returns to its root.
// The loop runs the unmarked case first, so both outcomes are seen from the same starting stack.
TEST_F(ProgramOverviewControllerTest, LeavingInsideTheContentClosesTheSheetAndTakesTheStackBelowToItsRoot) {
    for (bool optsOut : {false, true}) {
        SCOPED_TRACE(optsOut ? "left inside the content" : "closed without leaving");
        closeEverything();
        // closeEverything also removes the screens pushed in SetUp, so two are pushed again: the
        // root plus two makes the 3 asserted below. Without them, a return to the root could not
        // be seen.
        for (int i = 0; i < 2; ++i) navigation->pushViewController(std::make_shared<ViewController>(), false);
        settle();
        ASSERT_EQ(navigation->viewControllers().size(), 3u);
        auto overview = presentSheet(leavableProgram());
        // Held in a variable of its own because the checks after Done still need the sheet when it
        // is no longer presented.
        auto sheet = sheetOf(overview);
        ASSERT_TRUE(driver->tap(row(overview, Kind::manage))) << driver->lastFailure();
        settle();
        auto viewer = presentedViewer(sheet);
        ASSERT_TRUE(viewer);
        // The content's leave route posts this once the learner left.
        if (optsOut) platform::NotificationCenter::defaultCenter().post(zova::NUVProgramsNetworkService::UserOptedOutOfProgramNotification);
        settle();
        // The viewer must know the outcome before Done is sent, since closing is when it is used.
        EXPECT_EQ(viewer->hasUserOptedOutOfProgram(), optsOut);
        ASSERT_FALSE(viewer->presentedViewController()) << "the content shows: nothing over the viewer";
        ASSERT_TRUE(viewer->doneBarButtonItem());
        ASSERT_TRUE(viewer->doneBarButtonItem()->send());
        settle();
        EXPECT_FALSE(sheet->presentedViewController()) << "the viewer closed";
        if (optsOut) {
            EXPECT_FALSE(navigation->presentedViewController()) << describeShown();
            EXPECT_EQ(navigation->viewControllers().size(), 1u) << "the screen below is back at its root";
        } else {
            // The same sheet must still be up, not a new one, and the pushed screens below it stay
            // untouched.
            EXPECT_EQ(navigation->presentedViewController(), sheet) << "the sheet stays";
            EXPECT_EQ(navigation->viewControllers().size(), 3u);
        }
    }
}

// A tap goes through the router, with the asset already loaded by the sheet passed along. The
// second half takes the level away while the sheet is open and expects the same tap to do nothing.
TEST_F(ProgramOverviewControllerTest, LearnMoreOpensTheStoredAssetThroughTheRouterModally) {
    auto overview = presentSheet(leavableProgram());
    ASSERT_TRUE(overview->learnMoreResource);
    ASSERT_TRUE(driver->tap(row(overview, Kind::learnMore))) << driver->lastFailure();
    settle();
    auto stack = std::dynamic_pointer_cast<NavigationController>(sheetOf(overview)->presentedViewController());
    ASSERT_TRUE(stack) << describeShown();
    auto viewer = presentedViewer(sheetOf(overview));
    ASSERT_TRUE(viewer) << "the router's asset route in a stack of its own";
    EXPECT_EQ(viewer->asset(), overview->learnMoreResource) << "the stored asset handed over, not looked up again";
    ASSERT_TRUE(overview->activityPresentationController());
    // The getter is called twice on purpose. One that made a new controller on each call would
    // return two different pointers and fail.
    EXPECT_EQ(overview->activityPresentationController(), overview->activityPresentationController()) << "kept";
    EXPECT_EQ(attributesOf("ContentTappedEvent"),
              (platform::Dictionary{{"eventFromID", 0}, {"eventFrom", ""}, {"assetID", LearnMoreAsset}, {"principalAssetID", LearnMoreAsset}}))
        << "an empty source text";

    // Without a level there is nothing to open.
    closeEverything();
    auto shown = leavableProgram();
    overview = presentSheet(shown);
    // The level is removed only after the sheet is up. Its sections are already fixed, so the
    // learn-more row is still there to tap and the handler has to cope with the missing level.
    shown->setCurrentLevel(nullptr);
    ASSERT_TRUE(driver->tap(row(overview, Kind::learnMore))) << driver->lastFailure();
    settle();
    EXPECT_FALSE(sheetOf(overview)->presentedViewController());
}

TEST_F(ProgramOverviewControllerTest, TheSheetFollowsTheTextSize) {
    const auto large = ProgramOverviewController::sheetSize(platform::ContentSizeCategory::Large);
    EXPECT_DOUBLE_EQ(large.width, 540);
    EXPECT_DOUBLE_EQ(large.height, 620);
    const auto bigger = ProgramOverviewController::sheetSize(platform::ContentSizeCategory::AccessibilityLarge);
    EXPECT_GT(bigger.width, 540);
    // Scaling both sides by one factor f gives 620f / 540f, which stays 620 / 540. The small
    // tolerance covers floating-point rounding only.
    EXPECT_NEAR(bigger.height / bigger.width, 620.0 / 540.0, 1e-9) << "both scaled alike";

    auto overview = presentSheet(leavableProgram());
    auto sheet = sheetOf(overview);
    // presentSheet set this size itself, so this line only fixes the starting point. The checks
    // after the text-size changes show that the sheet is resized while open.
    EXPECT_EQ(sheet->preferredContentSize(), large);
    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityLarge);
    settle();
    EXPECT_EQ(sheet->preferredContentSize(), bigger) << "set again on the text-size change";
    driver->setContentSizeCategory(platform::ContentSizeCategory::Large);
    settle();
    // Going back must restore the exact first size. A size scaled from the previous one instead of
    // from the base would drift with each change.
    EXPECT_EQ(sheet->preferredContentSize(), large);
}

}  // namespace
}  // namespace overviewsheettest
