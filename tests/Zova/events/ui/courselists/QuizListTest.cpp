// The course's quiz, survey and poll list against the real store and the local back end: which
// rows a refresh keeps and in what order, when it asks the back end and what it tells the app,
// what a bad answer leaves, and what a tap opens.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/events/ui/courselists/NUVCourseQSPListViewController.hpp"
#include "Zova/events/ui/qsp/CourseQSPListCell.hpp"
#include "Zova/events/ui/qsp/NUVCourseQSPViewController.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/web/ui/NUVAssessmentsRequestHandler.hpp"
#include "tests/Zova/events/ui/courselists/CourseListsTestSupport.hpp"

namespace courseliststest {
namespace {

using zova::NUVCourseQSPListViewController;
using Items = NUVCourseQSPListViewController::Items;

// Absent items give an empty vector, just as an empty list does, so a test that must tell the two
// apart looks at dataSource itself. An item without the key becomes "-" and one whose ID is not an
// integer becomes "text", so a row that carries no usable number still takes its place in the
// comparison.
std::vector<std::string> idsOf(const std::optional<Items>& items) {
    std::vector<std::string> ids;
    if (!items) return ids;
    for (const auto& item : *items) {
        const auto* id = item.find("assessmentID");
        ids.push_back(!id ? "-" : id->integerValue() ? std::to_string(*id->integerValue()) : "text");
    }
    return ids;
}

class QuizListTest : public CourseListsTest {
protected:
    void SetUp() override {
        CourseListsTest::SetUp();
        // The lambda holds its own share of the counter and not the fixture, so a notice that
        // comes late still counts into live memory. The atomic lets one thread count while the
        // test reads on another.
        fetched_ = platform::NotificationCenter::defaultCenter().observe(
            zova::NUVTrainingEventsNetworksService::EventsFetchedNotification, nullptr, nullptr,
            [count = fetchedCount_](const platform::Notification&) { ++*count; });
    }
    void TearDown() override {
        // The observation goes first, so that taking down the list and the base fixture happens
        // without the counter listening.
        fetched_.reset();
        list.reset();
        CourseListsTest::TearDown();
    }

    // The list of the items given, over the stored course, pushed; its first refresh answered.
    void showList(std::optional<Items> items) {
        // Items and course are in place before the push, because the appearance starts the first
        // refresh and that refresh needs both. The count is read before the push as well, so an
        // answer that comes quickly cannot be missed. The function returns void because
        // ASSERT_TRUE needs that.
        list = std::make_shared<NUVCourseQSPListViewController>();
        list->dataSource = std::move(items);
        list->setCourse(course);
        const int before = fetched();
        push(list);
        ASSERT_TRUE(waitForAnswers(before + 1));
    }
    // The answers announced so far reached `count`; the rebuild they queue has run.
    bool waitForAnswers(int count) {
        // The comparison is >=, so a count already passed succeeds at once. That makes this a wait
        // and not a check: a test that wants exactly one notice compares fetched() itself
        // afterwards.
        const bool answered = waitFor([&] { return fetched() >= count; });
        // The rebuild is queued right after the notice, from the same queue.
        settle(0.5);
        // The layout and the drained queue let the caller read rows and cells right after this
        // returns.
        window->layoutIfNeeded();
        driver->runUntilIdle();
        return answered;
    }
    int fetched() const { return fetchedCount_->load(); }
    // Null when there is no cell at that index or it is of another class, so tests assert on the
    // result before they read labels from it.
    std::shared_ptr<zova::CourseQSPListCell> row(std::size_t index) {
        return std::dynamic_pointer_cast<zova::CourseQSPListCell>(list->listView()->cellForRow({0, index}));
    }
    // The course's stored item of that assessment.
    std::optional<Dictionary> courseItem(std::int64_t id) {
        // The course is read from the store again on each call, so the result reflects what the
        // last answer left there. The two blocks are searched in turn and the first match wins; no
        // course or no match gives nullopt.
        auto stored = storedCourse();
        if (!stored) return std::nullopt;
        for (bool post : {false, true})
            for (auto& item : stored->courseWorkAssessments(post))
                if (item["assessmentID"].integerValue() == id) return item;
        return std::nullopt;
    }

    std::shared_ptr<NUVCourseQSPListViewController> list;

private:
    std::shared_ptr<std::atomic<int>> fetchedCount_ = std::make_shared<std::atomic<int>>(0);
    platform::NotificationCenter::Observation fetched_;
};

TEST_F(QuizListTest, ARefreshKeepsTheShownItemsInTheCoursesOrderWithTheirFreshValues) {
    // The same number as text: integerValue() finds nothing in it, and idsOf shows it as "text".
    Dictionary textID = assessment(8103, "POLL", "Next Topic Poll");
    textID.set("assessmentID", "8103");
    // This item stands before 8102 in the server's answer, so a comparison that let a missing ID
    // match would show it as an extra first row.
    Dictionary noID = assessment(8105, "SURVEY", "Unnumbered");
    noID.erase("assessmentID");
    // Here shown is what the opener hands over and serverPre and serverPost are what the back end
    // answers with; expected is written the way idsOf writes it.
    struct Case {
        const char* name;
        Items shown;
        Array serverPre, serverPost;
        std::vector<std::string> expected;
    };
    // In the first case 8103 and 8101 are shown, the answer runs 8101, 8102, then the post-work
    // with 8103, and the rows become 8101, 8103. In the third, the answer holds only 8101, so
    // filtering would leave nothing; the text ID stops the filtering altogether, and even 8104,
    // which the answer lacks, stays where it was.
    const Case cases[] = {
        {"two of four, shown out of order, come back in the course's order",
         {assessment(8103, "POLL", "Next Topic Poll"), assessment(8101, "QUIZ", "Launch Quiz", false)},
         Array{assessment(8101, "QUIZ", "Launch Quiz", true), assessment(8102, "SURVEY", "Readiness Survey")},
         postAssessments(),
         {"8101", "8103"}},
        {"an item gone from the server's course drops out",
         {assessment(8101, "QUIZ", "Launch Quiz", false), assessment(8103, "POLL", "Next Topic Poll")},
         Array{assessment(8101, "QUIZ", "Launch Quiz", true)},
         Array{assessment(8104, "QUIZ", "Final Quiz")},
         {"8101"}},
        {"a shown item without an integer ID keeps the rows as they were",
         {assessment(8104, "QUIZ", "Final Quiz"), textID},
         Array{assessment(8101, "QUIZ", "Launch Quiz", true)},
         Array{},
         {"8104", "text"}},
        {"a course item without an ID is never taken",
         {assessment(8102, "SURVEY", "Readiness Survey")},
         Array{noID, assessment(8102, "SURVEY", "Readiness Survey")},
         Array{},
         {"8102"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The full course is stored again for each case, so that none starts from what the
        // previous answer left in the store.
        storeCourse(courseJSON(preAssessments(), postAssessments()));
        serverHas(courseJSON(c.serverPre, c.serverPost));
        showList(c.shown);
        EXPECT_EQ(idsOf(list->dataSource), c.expected);
        // The table is checked besides the items, because rows that were not reloaded would still
        // have the count from before the refresh.
        EXPECT_EQ(list->listView()->numberOfRows(0), c.expected.size());
        navigation->popViewController(false);
        driver->runUntilIdle();
    }
}

TEST_F(QuizListTest, RowsShowTheFreshCompletionAndCloseWithAHairline) {
    storeCourse(courseJSON(preAssessments(), postAssessments()));
    // 8101 is handed over with false and answered with true, so "Passed" in the row can only come
    // from the refreshed item.
    serverHas(courseJSON(Array{assessment(8101, "QUIZ", "Launch Quiz", true)}, postAssessments()));
    showList(Items{assessment(8104, "QUIZ", "Final Quiz"), assessment(8101, "QUIZ", "Launch Quiz", false)});
    ASSERT_EQ(idsOf(list->dataSource), (std::vector<std::string>{"8101", "8104"}));
    auto first = row(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->quizTitleLabel()->text().value_or(""), "Launch Quiz");
    const std::string status = first->quizCompletionStatus()->text().value_or("");
    EXPECT_NE(status.find("Passed"), std::string::npos) << status << ": the server's answer, not the opener's";
    // Both words are looked for as parts of the text, which leaves the rest of the wording free
    // but rules out a status that names both results.
    EXPECT_EQ(status.find("Failed"), std::string::npos) << status;
    EXPECT_EQ(first->accessoryType(), platform::ListCell::AccessoryType::DisclosureIndicator);
    auto footer = list->listView()->tableFooterView();
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->frame().height(), 0.5);
    EXPECT_EQ(footer->frame().width(), list->listView()->bounds().width());
    EXPECT_EQ(footer->backgroundColor(), platform::SystemColor::separator());
}

TEST_F(QuizListTest, EachAppearanceAndEachCompletionAsksForTheEventOnceAndTellsTheApp) {
    storeCourse(courseJSON(preAssessments(), postAssessments()));
    serverHas(courseJSON(preAssessments(), postAssessments()));
    showList(Items{assessment(8101, "QUIZ", "Launch Quiz", false)});
    // From here the requests and the notices are counted together: 1 after the first appearance, 2
    // and 3 after the two completions, 4 after the return.
    EXPECT_EQ(requestsTo(EventPath), 1u);
    EXPECT_EQ(fetched(), 1);

    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(zova::NUVAssessmentsRequestHandler::AssessmentCompletedNotification);
    ASSERT_TRUE(waitForAnswers(2));
    // This one is posted with the test as its sender and the one before without any, so the list
    // has to react whoever posts.
    center.post(zova::NUVLearnPersistentService::LearnAssetCompletedNotification, this);
    ASSERT_TRUE(waitForAnswers(3));
    EXPECT_EQ(requestsTo(EventPath), 3u);

    // Back from a screen pushed over it.
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    driver->runUntilIdle();
    EXPECT_EQ(requestsTo(EventPath), 3u) << "leaving asks nothing";
    navigation->popViewController(false);
    ASSERT_TRUE(waitForAnswers(4));
    // waitForAnswers is content with at least four; the extra time lets a surplus request or
    // notice turn up before the exact counts are compared.
    settle();
    EXPECT_EQ(requestsTo(EventPath), 4u);
    EXPECT_EQ(fetched(), 4);
}

TEST_F(QuizListTest, ABadAnswerStillTellsTheAppAndLeavesTheRowsAndTheStoredCourse) {
    storeCourse(courseJSON(preAssessments(), postAssessments()));
    serverHas(courseJSON(preAssessments(), postAssessments()));
    showList(Items{assessment(8102, "SURVEY", "Readiness Survey"), assessment(8101, "QUIZ", "Launch Quiz", false)});
    ASSERT_EQ(idsOf(list->dataSource), (std::vector<std::string>{"8101", "8102"}));
    // A dropped connection has no body or status to build a reply from, so only its ending is set.
    BackendReply dropped;
    dropped.ending = BackendReply::Ending::Drop;
    struct Case {
        const char* name;
        BackendReply reply;
    };
    // The empty object and the array are valid JSON, so for them it is the content that has to be
    // refused: neither describes an event.
    const Case cases[] = {
        {"500", BackendReply::json(R"({"errorCode":"DOWN"})", 500)},
        {"HTML", BackendReply::text("<html><body>maintenance</body></html>", "text/html")},
        {"empty object", BackendReply::json("{}")},
        {"array", BackendReply::json("[1,2]")},
        {"dropped connection", dropped},
    };
    // All cases run against the same list and the same stored course, with nothing restored in
    // between, so harm done by one answer would also show in the cases after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes().event(EventID, c.reply);
        const int before = fetched();
        list->fetchNetworkEventDetails();
        ASSERT_TRUE(waitForAnswers(before + 1));
        settle();
        EXPECT_EQ(fetched(), before + 1) << "one notice per answer";
        EXPECT_EQ(idsOf(list->dataSource), (std::vector<std::string>{"8101", "8102"}));
        EXPECT_EQ(list->listView()->numberOfRows(0), 2u);
        // 8104 is not among the shown rows, so finding it proves that the whole stored course
        // survived and not just the part on screen.
        ASSERT_TRUE(courseItem(8104)) << "the stored course keeps its items";
        EXPECT_EQ(courseItem(8101)->find("title")->textValue().value_or(""), "Launch Quiz");
    }
}

TEST_F(QuizListTest, WithoutItemsOrCourseTheListIsEmptyAndStaysSo) {
    storeCourse(courseJSON(preAssessments(), postAssessments()));
    serverHas(courseJSON(preAssessments(), postAssessments()));
    showList(std::nullopt);
    EXPECT_EQ(list->listView()->numberOfRows(0), 0u);
    list->fetchNetworkEventDetails();
    // Two is the total: the first answer came within showList, the second belongs to the call just
    // made.
    ASSERT_TRUE(waitForAnswers(2));
    // The items must stay absent and not turn into an empty list, a difference that idsOf would
    // hide.
    EXPECT_FALSE(list->dataSource);
    EXPECT_EQ(list->listView()->numberOfRows(0), 0u);
    navigation->popViewController(false);
    driver->runUntilIdle();

    // A course no longer held by its opener: nothing to ask for.
    auto orphan = std::make_shared<NUVCourseQSPListViewController>();
    orphan->dataSource = Items{assessment(8101, "QUIZ", "Launch Quiz", false)};
    orphan->setCourse(course);
    // The fixture lets go of the course only after setCourse has taken it. The earlier list is
    // still alive in the fixture, and the assertion below confirms that it does not keep the
    // course alive either.
    course.reset();
    ASSERT_FALSE(orphan->course()) << "held weakly: the opener let it go";
    // The first list has already asked twice, so the record is cleared to make zero the expected
    // count.
    backend().clearRequests();
    push(orphan);
    // No answer is due, so there is no count to wait for; a fixed pause gives an unwanted request
    // the time to appear.
    settle();
    EXPECT_EQ(requestsTo(EventPath), 0u);
    EXPECT_EQ(idsOf(orphan->dataSource), std::vector<std::string>{"8101"});
}

// What the opener hands decides the flag; a refresh hands the course's own (false once closed).
TEST_F(QuizListTest, ATapOpensTheWebScreenFullScreenInAStackOfItsOwn) {
    Dictionary absent = assessment(8101, "QUIZ", "Launch Quiz", false);
    Dictionary disabled = assessment(8102, "SURVEY", "Readiness Survey");
    disabled.set("isQSPEnabled", false);
    Dictionary enabled = assessment(8103, "POLL", "Next Topic Poll");
    enabled.set("isQSPEnabled", true);
    // The text "false" is no boolean, so it counts like a missing flag and the screen comes up
    // enabled.
    Dictionary textFlag = assessment(8104, "QUIZ", "Final Quiz");
    textFlag.set("isQSPEnabled", "false");
    struct Case {
        const char* name;
        Dictionary item;
        const char* eventStatus;
        // True puts the case's own item back after the refresh; false taps the item as the refresh
        // left it.
        bool handedAfterRefresh;
        bool enabledOnScreen;
    };
    // In the last case the opener hands true, but the refresh over a closed event replaces it with
    // false, and that is what reaches the screen.
    const Case cases[] = {
        {"flag absent", absent, "Open", true, true},
        {"flag false", disabled, "Open", true, false},
        {"flag true", enabled, "Open", true, true},
        {"flag not a boolean", textFlag, "Open", true, true},
        {"open event, refreshed", absent, "Open", false, true},
        {"closed event, refreshed", enabled, "Closed", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeCourse(courseJSON(preAssessments(), postAssessments()), c.eventStatus);
        serverHas(courseJSON(preAssessments(), postAssessments()), c.eventStatus);
        showList(Items{c.item});
        if (c.handedAfterRefresh) {
            // The refresh within showList has already swapped the handed item for the course's
            // own, so it is set again here and the rows are reloaded before the tap.
            list->dataSource = Items{c.item};
            list->listView()->reloadData();
            window->layoutIfNeeded();
        }
        ASSERT_TRUE(driver->tap(row(0))) << driver->lastFailure();
        driver->settle();
        auto stack = std::dynamic_pointer_cast<platform::NavigationController>(navigation->presentedViewController());
        ASSERT_TRUE(stack);
        EXPECT_EQ(stack->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FullScreen);
        auto web = std::dynamic_pointer_cast<zova::NUVCourseQSPViewController>(stack->topViewController());
        ASSERT_TRUE(web);
        // The screen is given the principal ID and not the assessmentID by which the list matches
        // its rows.
        EXPECT_EQ(web->assessmentID(), c.item["principalAssessmentID"].integerValue());
        EXPECT_EQ(web->course(), course);
        EXPECT_EQ(web->isQSPEnabled(), c.enabledOnScreen);
        EXPECT_TRUE(web->doneButton()) << "presented, it can be closed";
        // The presented stack lies over the navigation, so it is dismissed before the list beneath
        // it is popped.
        navigation->dismiss(false);
        driver->settle();
        navigation->popViewController(false);
        driver->runUntilIdle();
    }

    // No assessment to run: nothing opens.
    Dictionary unnumbered = assessment(8101, "QUIZ", "Launch Quiz", false);
    // Only the principal ID is removed. The item goes in after the refresh, which would otherwise
    // bring back the course's complete one.
    unnumbered.erase("principalAssessmentID");
    showList(Items{assessment(8101, "QUIZ", "Launch Quiz", false)});
    list->dataSource = Items{unnumbered};
    list->listView()->reloadData();
    window->layoutIfNeeded();
    // The tap itself has to succeed, so that an empty screen afterwards means the list declined to
    // open and not that the tap missed.
    ASSERT_TRUE(driver->tap(row(0))) << driver->lastFailure();
    driver->settle();
    EXPECT_FALSE(navigation->presentedViewController());
}

}  // namespace
}  // namespace courseliststest
