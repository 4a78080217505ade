// The course detail: what its inputs show, the registration-required note, the picture from the
// cache or the back end, the header fitted above the rows, and Done only when presented.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/events/ui/course/CourseDetailViewController.hpp"
#include "Zova/events/ui/materials/CourseMaterialsDataSourceDelegate.hpp"
#include "tests/Zova/events/ui/course/CourseDetailTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace coursedetailtest {
namespace {

using zova::CourseDetailHeaderView;
using zova::CourseDetailViewController;
using zova::UnavailableCourse;

// A missing or hidden label gives nullopt, so one comparison checks visibility and wording
// together: a hidden label that still holds "45 min" does not count as showing it.
std::optional<std::string> shownText(const std::shared_ptr<platform::Label>& label) {
    if (!label || label->isHidden()) return std::nullopt;
    return label->text();
}

// Adds up the rows of every section, so a table without sections and one whose sections are all
// empty both count as 0.
std::size_t rowCount(platform::ListView& table) {
    std::size_t rows = 0;
    for (std::size_t section = 0; section < table.numberOfSections(); ++section) rows += table.numberOfRows(section);
    return rows;
}

// The title, text and ID differ from those of the stored courses used here, so a check can tell
// which input reached the header. No imageURL is set; the picture test adds one where it wants a
// download.
UnavailableCourse standIn(std::optional<std::int64_t> duration) {
    UnavailableCourse course;
    course.title = "Advanced Clienteling";
    course.titleDesc = "Opens once you are registered.";
    course.courseDuration = duration;
    course.courseID = 9301;
    return course;
}

TEST_F(CourseDetailScreenTest, TheStoredCourseWinsOverTheStandInAndOnlyItBringsRows) {
    auto stored = storedCourse(courseWithPreWork(9001));
    ASSERT_TRUE(stored);
    struct Case {
        const char* name;
        bool withCourse;
        std::optional<UnavailableCourse> unavailable;
        // A nullopt duration demands a hidden label. Title and description are compared through
        // value_or(""), so for them a hidden label and a visible empty one count the same.
        std::optional<std::string> title, duration, description;
        bool rows;
    };
    const Case cases[] = {
        {"both inputs", true, standIn(45), "Course 9001", "90 min", "What the course covers.", true},
        {"the course only", true, std::nullopt, "Course 9001", "90 min", "What the course covers.", true},
        {"the stand-in only", false, standIn(45), "Advanced Clienteling", "45 min", "Opens once you are registered.", false},
        {"a stand-in without a duration", false, standIn(std::nullopt), "Advanced Clienteling", std::nullopt,
         "Opens once you are registered.", false},
        {"neither", false, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = std::make_shared<CourseDetailViewController>();
        if (c.withCourse) screen->course = stored;
        screen->unavailableCourse = c.unavailable;
        push(screen);
        auto header = screen->courseHeaderView;
        ASSERT_TRUE(header);
        EXPECT_EQ(screen->listView()->tableHeaderView(), header);
        EXPECT_EQ(screen->navigationItem()->title(), "Course");
        EXPECT_EQ(shownText(header->courseTitleLabel()).value_or(""), c.title.value_or(""));
        EXPECT_EQ(shownText(header->courseDurationLabel()), c.duration);
        EXPECT_EQ(shownText(header->courseDescriptionLabel()).value_or(""), c.description.value_or(""));
        EXPECT_EQ(shownText(header->courseCaptionLabel()), "Course");
        EXPECT_EQ(shownText(header->descriptionCaptionLabel()), "Description");
        EXPECT_EQ(shownText(header->accessLabel()), std::nullopt);
        EXPECT_EQ(screen->courseMaterialsDatasource != nullptr, c.withCourse);
        // Resources and the quiz, one row each.
        EXPECT_EQ(rowCount(*screen->listView()), c.rows ? 2u : 0u);
    }
}

TEST_F(CourseDetailScreenTest, ALearnerNotYetRegisteredSeesTheNoteAndNoRows) {
    struct Case {
        const char* status;
        bool required;
    };
    const Case cases[] = {{"Waitlisted", true}, {"Declined", true}, {"Invited", true}, {"Registered", false}, {"Attended", false}};
    // Raised before each use, so the cases store events 91 to 95 with courses 9100 to 9500 and no
    // two statuses share an event.
    std::int64_t eventID = 90;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        ++eventID;
        auto course = storedCourse(courseWithPreWork(eventID * 100), c.status, eventID);
        ASSERT_TRUE(course);
        auto screen = std::make_shared<CourseDetailViewController>();
        screen->course = course;
        push(screen);
        auto header = screen->courseHeaderView;
        ASSERT_TRUE(header);
        EXPECT_EQ(shownText(header->accessLabel()), c.required ? std::optional<std::string>("Registration is required to attend this event.") : std::nullopt);
        // Comparing two booleans checks both directions: "Waitlisted" must give no rows, and
        // "Registered" must give at least one.
        EXPECT_EQ(rowCount(*screen->listView()) == 0, c.required);
    }
}

TEST_F(CourseDetailScreenTest, AStoredCourseWithoutADurationShowsNoDurationLine) {
    Dictionary course = eventtest::courseJSON(9002);
    course.set("description", "No length given.");
    auto stored = storedCourse(course);
    ASSERT_TRUE(stored);
    // Holds the premise of the test: if the course JSON carried a duration, the hidden label
    // expected below would be the wrong answer.
    ASSERT_FALSE(stored->courseDuration());
    auto screen = std::make_shared<CourseDetailViewController>();
    screen->course = stored;
    push(screen);
    ASSERT_TRUE(screen->courseHeaderView);
    EXPECT_TRUE(screen->courseHeaderView->courseDurationLabel()->isHidden());
    EXPECT_EQ(shownText(screen->courseHeaderView->courseTitleLabel()), "Course 9002");
}

TEST_F(CourseDetailScreenTest, AStoredPictureShowsWithoutADownloadAndALateAnswerForAnotherCourseIsDropped) {
    // The stored course's cached picture: no request.
    writePicture(9003, 3);
    Dictionary course = eventtest::courseJSON(9003);
    course.set("portraitImageUrl", url("/images/course-9003.png"));
    // The back end has an answer ready, so an unneeded download would go through and turn up among
    // the requests checked below.
    backend().setReply("GET", "/images/course-9003.png", png(4));
    auto stored = storedCourse(course);
    ASSERT_TRUE(stored);
    auto screen = std::make_shared<CourseDetailViewController>();
    screen->course = stored;
    push(screen);
    auto cached = platform::Image::imageWithContentsOfFile(coursePicturePath(9003));
    ASSERT_TRUE(cached);
    auto shown = screen->courseHeaderView->courseImageView()->image();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pngData(), cached->pngData());
    // An empty request list proves little right after the push; the wait gives a request that
    // should not exist time to arrive.
    settle(0.2);
    EXPECT_TRUE(apitest::ApiTest::requestsTo("/images/course-9003.png").empty()) << "no download for a cached picture";

    // A header waiting for one course's picture is filled for another whose picture is cached:
    // the first answer, when it comes, is not shown.
    auto objects = platform::LayoutResource::load(CourseDetailHeaderView::LayoutName, nullptr);
    auto header = objects.empty() ? nullptr : std::dynamic_pointer_cast<CourseDetailHeaderView>(objects.front());
    ASSERT_TRUE(header);
    zovatest::HoldGate gate;
    // The gate keeps the answer for 9302 back until releaseAll, which fixes the order: request
    // out, header changed to another course, answer in.
    backend().setHandler("GET", "/images/course-9302.png", gate.holding([](const zova::backend::RecordedRequest&) { return png(9); }));
    UnavailableCourse waiting = standIn(30);
    waiting.courseID = 9302;
    waiting.imageURL = url("/images/course-9302.png");
    header->configure(waiting);
    // Without this wait the header could be given its second course before the request was out,
    // and no late answer would be tested.
    ASSERT_TRUE(gate.waitForArrivals(1));
    EXPECT_FALSE(header->courseImageView()->image()) << "nothing cached for the first course";
    UnavailableCourse cachedCourse = standIn(30);
    cachedCourse.courseID = 9003;
    // This course has no imageURL, so its picture has to come from the file cached for 9003 above.
    header->configure(cachedCourse);
    gate.releaseAll();
    // The late answer is still written to the cache under its own course, 9302. The file shows
    // that the download has finished, and the settle after it lets a pending header update run
    // before the picture is checked.
    ASSERT_TRUE(apitest::waitFor([&] { return platform::FileManager::defaultManager().fileExists(coursePicturePath(9302)); }, 20));
    settle(0.3);
    ASSERT_TRUE(header->courseImageView()->image());
    EXPECT_EQ(header->courseImageView()->image()->pngData(), cached->pngData()) << "the header keeps the course it shows now";
    EXPECT_EQ(header->imageCourseID(), 9003);

    // A course without a cached picture gets the downloaded one.
    backend().setReply("GET", "/images/course-9303.png", png(11));
    UnavailableCourse downloaded = standIn(30);
    downloaded.courseID = 9303;
    downloaded.imageURL = url("/images/course-9303.png");
    header->configure(downloaded);
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [&] {
            auto image = header->courseImageView()->image();
            // While the download runs the header may hold no image or still the one of 9003, so
            // the wait ends only at a different picture.
            return image && image->pngData() != cached->pngData();
        },
        20));
    EXPECT_EQ(apitest::ApiTest::requestsTo("/images/course-9303.png").size(), 1u);
}

TEST_F(CourseDetailScreenTest, DoneShowsOnlyWhenPresentedAndClosesTheScreen) {
    auto pushed = std::make_shared<CourseDetailViewController>();
    pushed->unavailableCourse = standIn(45);
    push(pushed);
    EXPECT_TRUE(pushed->navigationItem()->rightBarButtonItems().empty()) << "pushed: no Done";

    auto presented = std::make_shared<CourseDetailViewController>();
    presented->unavailableCourse = standIn(45);
    auto host = present(presented);
    const auto& items = presented->navigationItem()->rightBarButtonItems();
    // Stops the test on an empty list, since front() on an empty vector is undefined.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front()->title(), "Done");
    EXPECT_EQ(items.front()->style(), platform::BarButtonItem::Style::Done);
    ASSERT_TRUE(driver->tapBarItem("Done"));
    // The animated dismissal on the manual clock.
    advance(1);
    driver->runUntilIdle();
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(CourseDetailScreenTest, TheHeaderFitsItsContentAndTheRowsStartBelowIt) {
    Dictionary course = courseWithPreWork(9004);
    std::string longText;
    // Twelve copies of the sentence push the header past the 420 points checked below, so one left
    // at its layout height would not pass.
    for (int line = 0; line < 12; ++line) longText += "Colour blocking, the eye-level shelf and the hero product, practised on the floor. ";
    course.set("description", longText);
    auto stored = storedCourse(course);
    ASSERT_TRUE(stored);
    auto screen = std::make_shared<CourseDetailViewController>();
    screen->course = stored;
    push(screen);
    auto table = screen->listView();
    auto header = screen->courseHeaderView;
    ASSERT_TRUE(header);
    // Checks the header and the first row at the current text size and returns the height for
    // comparison. It uses EXPECT because gtest's ASSERT macros return without a value, which does
    // not compile in a lambda returning double; hence the explicit row check before row 0 is
    // touched.
    const auto fits = [&]() -> double {
        const double width = table->bounds().width();
        EXPECT_DOUBLE_EQ(header->frame().size.width, width);
        // The target height is 0, so the height that comes back is what the content needs at the
        // table's width.
        const double fitted = header->systemLayoutSizeFitting({width, 0}, 1000, 50).height;
        EXPECT_NEAR(header->frame().size.height, fitted, 0.5);
        EXPECT_GT(table->numberOfRows(0), 0u);
        if (table->numberOfRows(0) > 0) {
            EXPECT_GE(table->rectForRow({0, 0}).origin.y, header->frame().size.height - 0.5) << "the first row below the header";
            auto cell = table->cellForRow({0, 0});
            // Realised when in sight: placed there too.
            if (cell) {
                // The cell's bounds are converted into the table's coordinates, so its actual
                // place is compared and not just the one rectForRow reports.
                EXPECT_GE(cell->convertRect(cell->bounds(), table.get()).origin.y, header->frame().size.height - 0.5);
            }
        }
        return header->frame().size.height;
    };
    const double regular = fits();
    EXPECT_GT(regular, 420) << "taller than the layout's frame: the long description";
    EXPECT_FALSE(screen->sizeHeaderToFit()) << "fitted already: nothing changes";

    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityLarge);
    settleLayout();
    const double larger = fits();
    EXPECT_GT(larger, regular) << "larger text, taller header";
    driver->setContentSizeCategory(platform::ContentSizeCategory::Large);
    settleLayout();
    // Going back to the first text size must shrink the header again, so the fit has to work in
    // both directions.
    EXPECT_NEAR(fits(), regular, 0.5);
}

}  // namespace
}  // namespace coursedetailtest
