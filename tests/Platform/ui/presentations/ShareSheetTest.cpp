/*
 * Checks the share sheet from opening to completion, and the pasteboard it copies to. Most tests
 * build a sheet through the fixture, present it over the root, choose an activity or cancel
 * through the driver, and then read the log, the recorded hand-offs or the pasteboard. The item
 * source and the completion handler write to the same log, which shows what was asked before a
 * choice and what only after it. The phone gives cards at the bottom and the tablet a popover,
 * which needs an anchor set before the present.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/presentations/Pasteboard.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/presentations/ShareSheet.hpp"
#include "Platform/ui/presentations/ShareSheetView.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "PresentingFixture.hpp"

namespace ui_sharesheettest {

using namespace platform;
using Log = std::vector<std::string>;
using Style = ViewController::ModalPresentationStyle;

// Excluding these twelve leaves message, mail and copy, a short list the tests can name in full.
const std::vector<std::string> everySocialAndOther = {
    ActivityType::AddToReadingList, ActivityType::AssignToContact, ActivityType::MarkupAsPDF,     ActivityType::OpenInBooks,
    ActivityType::PostToVimeo,      ActivityType::PostToWeibo,     ActivityType::PostToFlickr,    ActivityType::PostToTwitter,
    ActivityType::PostToFacebook,   ActivityType::PostToTencentWeibo, ActivityType::Print,        ActivityType::SaveToCameraRoll,
};

// An item source that answers with a link and a title and writes down what it is asked.
class LinkSource : public ActivityItemSource {
public:
    LinkSource(Log& log, std::string link) : log_(log), link_(std::move(link)) {}
    std::optional<Pasteboard::Item> placeholderItem(ShareSheet&) override {
        log_.push_back("placeholder");
        return item();
    }
    // Asked with the chosen activity, so the log entry shows both that a choice was made and which
    // one it was.
    std::optional<Pasteboard::Item> itemForActivityType(ShareSheet&, std::string_view type) override {
        log_.push_back("item for " + std::string(type));
        return item();
    }
    std::optional<std::string> subjectForActivityType(ShareSheet&, std::string_view type) override {
        log_.push_back("subject for " + std::string(type));
        return "Safety basics";
    }

private:
    // A link that doesn't parse gives no item, neither as placeholder nor for an activity. The
    // test with "not a link" relies on this.
    std::optional<Pasteboard::Item> item() const {
        auto url = URL::parse(link_);
        if (!url) return std::nullopt;
        return Pasteboard::Item(*url);
    }
    Log& log_;
    std::string link_;
};

class ShareSheetTest : public ui_test::PresentingTest {
protected:
    // The anchor is added for the popover tests; clearing the log removes the root's appearance
    // entries so that expected logs start with the sheet.
    void SetUp() override {
        PresentingTest::SetUp();
        anchor = add<Button>(root->view(), {300, 80, 60, 44});
        log.clear();
    }
    // Makes a sheet with the short list of activities and a logging completion. A test that wants
    // every activity replaces the exclusions with an empty list afterwards.
    std::shared_ptr<ShareSheet> sheet(std::vector<ActivityItem> items) {
        auto made = ShareSheet::make(std::move(items));
        made->setExcludedActivityTypes(everySocialAndOther);
        // Records the moment as well as the result: "while up" if the root still presents
        // something when the handler runs, "after" once it doesn't. The handler captures the
        // fixture, so it must not run after the test has ended.
        made->setCompletion([this](std::optional<std::string> type, bool completed) {
            log.push_back("completion " + type.value_or("none") + (completed ? " completed" : " not completed") +
                          (root->presentedViewController() ? " while up" : " after"));
        });
        return made;
    }
    std::shared_ptr<LinkSource> source(const std::string& link) { return std::make_shared<LinkSource>(log, link); }
    std::shared_ptr<Button> anchor;
};

TEST_F(ShareSheetTest, TheExcludedKindsAreAbsentAndCopyPutsTheSourcesURLOnThePasteboard) {
    auto shared = sheet({ActivityItem(source("https://learn.example.com/asset/42"))});
    root->present(shared, true);
    driver->settle();
    EXPECT_EQ(log, Log{"placeholder"}) << "only the placeholder before a choice";
    // What remains after the exclusions, in the order the sheet offers it.
    EXPECT_EQ(shared->offeredActivityTypes(), (std::vector<std::string>{ActivityType::Message, ActivityType::Mail, ActivityType::Copy}));
    std::string text = describe(*window);
    EXPECT_NE(text.find("ShareSheet activities=[\"message\",\"mail\",\"copy\"] presented fullScreen"), std::string::npos) << text;
    EXPECT_NE(text.find("Label \"https://learn.example.com/asset/42\""), std::string::npos) << text;
    EXPECT_EQ(text.find("Print"), std::string::npos) << text;

    // The general pasteboard is shared by the whole process, so the test compares with the count
    // before the copy and not with a fixed number.
    long before = Pasteboard::general().changeCount();
    ASSERT_TRUE(driver->chooseActivity(ActivityType::Copy)) << driver->lastFailure();
    driver->settle();
    // The real item and the subject are fetched only once copy is chosen, and the completion comes
    // last, when the sheet is already gone.
    EXPECT_EQ(log, (Log{"placeholder", "item for copy", "subject for copy", "completion copy completed after"}));
    EXPECT_EQ(Pasteboard::general().url(), URL::parse("https://learn.example.com/asset/42"));
    EXPECT_EQ(Pasteboard::general().changeCount(), before + 1);
    EXPECT_TRUE(ShareSheet::handOffs().empty()) << "copy is no hand-off";
    EXPECT_FALSE(driver->chooseActivity(ActivityType::Copy)) << "gone";
}

TEST_F(ShareSheetTest, AnotherActivityIsHandedOffWithTheItemsAndSubjectForIt) {
    // One item comes from a source and one is plain text, to show that both kinds end up in one
    // hand-off, in the order given.
    auto shared = sheet({ActivityItem(source("https://learn.example.com/asset/42")), ActivityItem(std::string("Have a look"))});
    root->present(shared, false);
    driver->runUntilIdle();
    // Choosing an excluded activity fails without closing the sheet, which is why Mail can still
    // be chosen next.
    EXPECT_FALSE(driver->chooseActivity(ActivityType::Print)) << "excluded";
    ASSERT_TRUE(driver->chooseActivity(ActivityType::Mail));
    driver->settle();
    auto handOffs = ShareSheet::handOffs();
    ASSERT_EQ(handOffs.size(), 1u);
    EXPECT_EQ(handOffs[0].activityType, ActivityType::Mail);
    EXPECT_EQ(handOffs[0].subject, "Safety basics");
    ASSERT_EQ(handOffs[0].items.size(), 2u);
    // std::get throws if the item holds another type, so these lines check the kind of each item
    // along with its value.
    EXPECT_EQ(std::get<URL>(handOffs[0].items[0]), *URL::parse("https://learn.example.com/asset/42"));
    EXPECT_EQ(std::get<std::string>(handOffs[0].items[1]), "Have a look");
    EXPECT_EQ(log.back(), "completion mail completed after");
}

TEST_F(ShareSheetTest, AnItemSourceWithNoItemSharesNothingButTheSheetStillOpens) {
    auto shared = sheet({ActivityItem(source("not a link"))});
    root->present(shared, false);
    driver->runUntilIdle();
    EXPECT_TRUE(shared->placeholders().empty());
    ASSERT_TRUE(driver->chooseActivity(ActivityType::Message));
    driver->settle();
    // The hand-off is recorded even though the source had nothing to give; only its list of items
    // is empty.
    ASSERT_EQ(ShareSheet::handOffs().size(), 1u);
    EXPECT_TRUE(ShareSheet::handOffs()[0].items.empty());
}

TEST_F(ShareSheetTest, CancelDismissesItAndTheCompletionHearsNothingChosen) {
    auto shared = sheet({ActivityItem(std::string("text"))});
    root->present(shared, true);
    driver->settle();
    // The cast is unchecked and relies on a ShareSheet's view being a ShareSheetView.
    auto view = std::static_pointer_cast<ShareSheetView>(shared->view());
    EXPECT_TRUE(view->showsAsCard());
    Rect card = windowFrame(view->card());
    EXPECT_LT(card.maxY(), windowFrame(view->cancelButton()).minY()) << "the Cancel card below it";
    // The Cancel button ends 8 points above the bottom safe area inset.
    EXPECT_EQ(windowFrame(view->cancelButton()).maxY(), window->bounds().height() - window->safeAreaInsets().bottom - 8);
    ASSERT_TRUE(driver->cancelShare());
    driver->settle();
    // With nothing chosen the type is empty, which the fixture's handler writes as "none".
    EXPECT_EQ(log, Log{"completion none not completed after"});
    EXPECT_TRUE(ShareSheet::handOffs().empty());
}

TEST_F(ShareSheetTest, InARegularWidthItIsAPopoverAtItsAnchorAndAnOutsideTapCancels) {
    // The switch to the tablet comes before the present, so the sheet meets the regular width from
    // the start and opens as a popover instead of cards.
    useTablet();
    auto shared = sheet({ActivityItem(std::string("text"))});
    shared->setPreferredContentSize({375, 350});
    shared->popoverPresentationController()->setSourceView(anchor);
    root->present(shared, true);
    driver->settle();
    EXPECT_EQ(driver->presented().style, Style::Popover);
    EXPECT_EQ(windowFrame(shared->view()).size, Size(375, 350));
    EXPECT_FALSE(std::static_pointer_cast<ShareSheetView>(shared->view())->showsAsCard());
    ASSERT_TRUE(driver->cancelShare());
    driver->settle();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The same entry as for Cancel on the phone, so a caller need not tell the two ways of leaving
    // apart.
    EXPECT_EQ(log, Log{"completion none not completed after"});
}

TEST_F(ShareSheetTest, WithoutItsOwnSizeThePopoverFitsTheGrid) {
    useTablet();
    auto shared = sheet({ActivityItem(std::string("text"))});
    // Replaces the fixture's exclusions, so that the grid has its full number of tiles to fit.
    shared->setExcludedActivityTypes({});
    shared->popoverPresentationController()->setSourceView(anchor);
    root->present(shared, false);
    driver->runUntilIdle();
    Size size = windowFrame(shared->view()).size;
    EXPECT_EQ(size.width, ShareSheetView::PopoverWidth);
    auto view = std::static_pointer_cast<ShareSheetView>(shared->view());
    // The Vimeo tile serves as the last one: if its bottom edge lies inside the popover, the rows
    // above it do too.
    auto last = view->tileFor(ActivityType::PostToVimeo);
    ASSERT_TRUE(last);
    EXPECT_LE(windowFrame(last).maxY(), windowFrame(shared->view()).maxY()) << "every tile inside";
}

TEST_F(ShareSheetTest, AtTheLargestTextTheTilesAreRowsThatScrollAndTheLastCanStillBeChosen) {
    // Set before the sheet is made, so that its first layout already uses the largest text.
    driver->setContentSizeCategory(ContentSizeCategory::AccessibilityExtraExtraExtraLarge);
    auto shared = sheet({ActivityItem(std::string("text"))});
    shared->setExcludedActivityTypes({});
    root->present(shared, false);
    driver->runUntilIdle();
    auto view = std::static_pointer_cast<ShareSheetView>(shared->view());
    Rect card = windowFrame(view->card());
    EXPECT_LE(card.maxY(), windowFrame(view->cancelButton()).minY()) << "the card stays above Cancel";
    EXPECT_GE(card.minY(), window->safeAreaInsets().top);
    auto first = view->tileFor(ActivityType::Message), last = view->tileFor(ActivityType::PostToVimeo);
    // Equal widths together with one tile ending above the next one's top show a single column; in
    // a grid, neighbours would share a row.
    EXPECT_EQ(first->frame().width(), view->tileFor(ActivityType::Mail)->frame().width());
    EXPECT_LT(first->frame().maxY(), view->tileFor(ActivityType::Mail)->frame().minY()) << "one a row";
    EXPECT_GT(windowFrame(last).minY(), card.maxY()) << "out of sight until scrolled";
    // The tile starts below the card's visible part, as checked just above, so this succeeds only
    // if the driver can reach a tile that needs scrolling.
    ASSERT_TRUE(driver->chooseActivity(ActivityType::PostToVimeo)) << driver->lastFailure();
    driver->settle();
    ASSERT_EQ(ShareSheet::handOffs().size(), 1u);
    EXPECT_EQ(ShareSheet::handOffs()[0].activityType, ActivityType::PostToVimeo);
}

using ShareSheetDeathTest = ShareSheetTest;

TEST_F(ShareSheetDeathTest, AnUnanchoredSheetInARegularWidthIsAProgrammingError) {
#ifndef ZOVA_CHECK_QUEUES
    // GTEST_SKIP leaves the test at once, so without the define nothing below it runs.
    GTEST_SKIP() << "a release build logs it and shows the bottom card";
#endif
    useTablet();
    // The block runs in a child process, so the parent's window and log stay as they were. Both
    // the present and the run after it are inside, so the check may fire in either. The text is
    // matched as a pattern against the child's error output.
    EXPECT_DEATH(
        {
            root->present(sheet({ActivityItem(std::string("text"))}), false);
            driver->runUntilIdle();
        },
        "ShareSheet: the share sheet in a regular width needs an anchor");
}

TEST(PasteboardTest, ReadsAreTypedAndEverySetCounts) {
    // A board of its own, not the general one, so its count starts at 0 whatever other tests have
    // copied.
    Pasteboard board;
    EXPECT_EQ(board.changeCount(), 0);
    board.setString("Join at 10");
    EXPECT_EQ(board.string(), "Join at 10");
    EXPECT_FALSE(board.url()) << "a text is no URL";
    board.setURL(URL::parse("https://example.com/a"));
    EXPECT_EQ(board.url(), URL::parse("https://example.com/a"));
    EXPECT_FALSE(board.string()) << "the URL replaced the text";
    // The text doesn't parse, so an empty optional is set, which removes the earlier URL.
    board.setURL(URL::parse("not a link"));
    EXPECT_FALSE(board.hasURLs()) << "none clears it";
    EXPECT_TRUE(board.items().empty());
    board.setStrings({"a", "b"});
    EXPECT_EQ(board.strings(), (std::vector<std::string>{"a", "b"}));
    // Four sets were made: the string, the URL, the empty URL and the two strings. The one that
    // only cleared the board counts like the others, and the reads in between add nothing.
    EXPECT_EQ(board.changeCount(), 4);
}

}  // namespace ui_sharesheettest
