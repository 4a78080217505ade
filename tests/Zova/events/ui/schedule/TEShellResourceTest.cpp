// The training shell's screen: a header of a heading and two statements, both always shown, read
// out as the attended or the unattended statement by the completed flag; the phrase inside the
// attended statement and the heading follow the text size and the header's height with them; no
// rows and no separators. The router opens it for a training shell item as a form sheet in a
// navigation controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/discover/ui/Modal.hpp"
#include "Zova/events/ui/schedule/ShellResourceView.hpp"
#include "Zova/events/ui/schedule/TEShellResourceViewController.hpp"
#include "tests/Zova/discover/ui/router/RouterTestSupport.hpp"
#include "tests/Zova/events/ui/schedule/ScheduleTestSupport.hpp"

namespace scheduletest {
namespace {

using zova::ShellResourceView;
using zova::TEShellResourceViewController;

// Checks the training shell screen from both ends: built directly through the content hook, and
// reached by routing a stored item. The direct tests put the screen in the fixture's window, let
// the driver run until idle and then read the laid-out header, since frames, fonts and
// accessibility elements are only meaningful after that. The completed flag enters at the hook or
// in the stored record and is followed to the header's spoken label. The routed tests use a
// different fixture, which installs the screen's hook before each test and clears it afterwards.
class TEShellResourceTest : public ScheduleTest {
protected:
    // Replaces the fixture's navigation controller and the window's root on every call, so a test
    // may call it repeatedly and see only the latest screen. It gives null when the hook answers
    // nothing or another kind of screen, which is why callers assert the result before using it.
    std::shared_ptr<TEShellResourceViewController> showShell(bool completed) {
        auto screen = std::dynamic_pointer_cast<TEShellResourceViewController>(zova::ContentScreenHooks::makeTrainingShell(completed));
        if (!screen) return nullptr;
        navigation = platform::NavigationController::withRoot(screen);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
        return screen;
    }
    // Where the phrase sits in the attended statement, by the characters of both texts.
    static std::size_t phraseStart(const platform::AttributedString& statement) {
        // Cuts the localized template at its placeholder. With a template starting "Done: %@", the
        // text before it is 6 bytes long, so the phrase must be found at byte 6 of the finished
        // statement.
        const std::string before = text(ShellResourceView::AttendedKey).substr(0, text(ShellResourceView::AttendedKey).find("%@"));
        EXPECT_EQ(statement.string().find(text(ShellResourceView::CompletedBeforeKey)), before.size());
        // The result is used as an index into an attributed string, so it is measured by that
        // type's own length and not by the byte count compared above.
        return platform::AttributedString(before).length();
    }
};

TEST_F(TEShellResourceTest, BothStatementsShowAndTheFlagDecidesWhatIsReadOut) {
    for (bool completed : {true, false}) {
        SCOPED_TRACE(completed ? "attended" : "not attended");
        auto screen = showShell(completed);
        ASSERT_TRUE(screen) << "the hook answers the screen";
        auto header = screen->shellResourceHeaderView;
        ASSERT_TRUE(header);
        EXPECT_EQ(screen->listView()->tableHeaderView(), header);
        EXPECT_EQ(header->completed, completed);
        for (const auto& label : {header->headerLabel(), header->checkedResourceLabel(), header->uncheckedResourceLabel()}) {
            ASSERT_TRUE(label);
            EXPECT_FALSE(label->isHidden());
            // Each frame is converted into the header's coordinates first; a label's own frame is
            // relative to its direct parent and could not be compared with the header's height if
            // the label is nested.
            const auto frame = label->convertRect(label->bounds(), header.get());
            EXPECT_GT(frame.height(), 0);
            EXPECT_LE(frame.maxY(), header->bounds().height()) << "inside the fitted header";
        }
        EXPECT_EQ(labelText(header->headerLabel()), text(ShellResourceView::HeaderKey));
        EXPECT_EQ(labelText(header->uncheckedResourceLabel()), text(ShellResourceView::UnattendedKey));
        const auto elements = platform::Accessibility::elements(*window);
        // The cast gives std::count the same pointer type as the list's elements. A count of 0
        // would mean the header is not read out, and more than 1 that it is listed repeatedly.
        const auto headerElements = std::count(elements.begin(), elements.end(), std::static_pointer_cast<platform::View>(header));
        EXPECT_EQ(headerElements, 1) << "the header is one element";
        EXPECT_FALSE(screen->listView()->isAccessibilityElement());
        EXPECT_EQ(header->accessibilityLabel(),
                  text(completed ? ShellResourceView::AttendedAccessibilityKey : ShellResourceView::UnattendedAccessibilityKey));
        EXPECT_EQ(screen->listView()->numberOfSections(), 1u);
        EXPECT_EQ(screen->listView()->numberOfRows(0), 0u);
        EXPECT_TRUE(screen->listView()->tableFooterView()) << "an empty footer: no separator lines under the header";
    }
}

TEST_F(TEShellResourceTest, ThePhraseAndTheHeadingGrowWithTheTextSizeAndTheHeaderWithThem) {
    auto screen = showShell(true);
    ASSERT_TRUE(screen);
    auto header = screen->shellResourceHeaderView;
    ASSERT_TRUE(header);
    auto checked = header->checkedResourceLabel();
    ASSERT_TRUE(checked && checked->attributedText());
    // No placeholder may remain, which shows that the phrase was really inserted before its
    // position is worked out.
    const std::string filled = checked->attributedText()->string();
    EXPECT_EQ(filled.find("%@"), std::string::npos);
    // Computed once and used again after the size change, which holds as long as only the fonts
    // change and the wording stays the same.
    const std::size_t at = phraseStart(*checked->attributedText());
    const auto phraseFont = checked->attributedText()->attributesAt(at).font;
    ASSERT_TRUE(phraseFont);
    EXPECT_EQ(phraseFont->weight(), platform::FontWeight::Semibold);
    // The expected size is asked for at Large explicitly, so this check relies on the window
    // starting in that category, as does the unscaled heading size below.
    const double bodyLarge = platform::Font::preferredFont(platform::TextStyle::Body, platform::ContentSizeCategory::Large).pointSize();
    EXPECT_EQ(phraseFont->pointSize(), bodyLarge);
    // Index 0 lies in the words before the phrase, so an unset font there shows that only the
    // phrase carries its own.
    EXPECT_FALSE(checked->attributedText()->attributesAt(0).font) << "the rest keeps the label's font";
    auto heading = header->headerLabel();
    EXPECT_EQ(heading->font().pointSize(), ShellResourceView::HeaderPointSize);
    EXPECT_EQ(heading->font().weight(), platform::FontWeight::Semibold);
    const double shortHeader = header->frame().height();

    // The category changes while the screen is already shown. The same header and labels are
    // examined afterwards, so they have to update in place; building a new screen would not prove
    // that.
    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityExtraLarge);
    driver->runUntilIdle();
    // The attributed text is fetched again because the fonts checked earlier belong to the text as
    // it was before the change.
    const auto grown = checked->attributedText()->attributesAt(at).font;
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->weight(), platform::FontWeight::Semibold);
    EXPECT_GT(grown->pointSize(), bodyLarge);
    EXPECT_EQ(heading->font().pointSize(),
              platform::FontMetrics(platform::TextStyle::Headline)
                  .scaledValue(ShellResourceView::HeaderPointSize, platform::ContentSizeCategory::AccessibilityExtraLarge));
    EXPECT_GT(header->frame().height(), shortHeader) << "the header's height follows on the next layout";
    EXPECT_EQ(screen->listView()->tableHeaderView(), header);
    EXPECT_LE(heading->convertRect(heading->bounds(), header.get()).maxY(), header->bounds().height());
}

// The router's training shell route with this screen installed, over an item the back end served.
class TEShellRouteTest : public routertest::RouterTest {
protected:
    // The base fixture sets up first and this screen's registration follows, so the hook the
    // router asks is the one installed here.
    void SetUp() override {
        RouterTest::SetUp();
        TEShellResourceViewController::registerScreen();
    }
    void TearDown() override {
        // The hook is reached through a static function and would outlive the fixture, so it is
        // cleared before the base tears down.
        zova::ContentScreenHooks::trainingShellHook().reset();
        RouterTest::TearDown();
    }
};

TEST_F(TEShellRouteTest, ATrainingShellItemOpensTheScreenInAFormSheetWithItsCompletedFlag) {
    for (bool completed : {true, false}) {
        SCOPED_TRACE(completed ? "completed" : "not completed");
        // The second pass must start with nothing presented, otherwise presentedStack could answer
        // the sheet of the first.
        closeEverything();
        // Each pass has its own id, so the second cannot pick up the record stored with the other
        // flag.
        const std::int64_t id = completed ? 9811 : 9812;
        auto shell = asset(id, "Till practice");
        shell.set("resourceAssetType", "TRAININGSHELL");
        shell.set("isCompleted", completed);
        // Stored before routing, because the routed entity carries just a type and an id; the
        // resource type and the completed flag have to come from the record.
        storeAssets({shell});
        route(entity("asset", id), false);
        auto stack = presentedStack();
        ASSERT_TRUE(stack) << describeShown();
        EXPECT_EQ(stack->modalPresentationStyle(), routertest::Style::FormSheet);
        EXPECT_EQ(stack->preferredContentSize(), zova::modal::scaledSheetSize(zova::Modal::TEResource));
        // Exactly one controller in the stack means the shell is the sheet's root, with no screen
        // beneath it to go back to.
        ASSERT_EQ(stack->viewControllers().size(), 1u);
        auto screen = std::dynamic_pointer_cast<TEShellResourceViewController>(stack->viewControllers().front());
        ASSERT_TRUE(screen) << describeShown();
        EXPECT_EQ(screen->completed, completed);
        ASSERT_TRUE(screen->shellResourceHeaderView);
        EXPECT_EQ(screen->shellResourceHeaderView->accessibilityLabel(),
                  routertest::text(completed ? ShellResourceView::AttendedAccessibilityKey
                                             : ShellResourceView::UnattendedAccessibilityKey));
        ASSERT_TRUE(driver->tapBarItem(routertest::text("VST.CLOSE.TITLE"))) << driver->lastFailure();
        settle();
        EXPECT_FALSE(navigation->presentedViewController());
    }
}

}  // namespace
}  // namespace scheduletest
