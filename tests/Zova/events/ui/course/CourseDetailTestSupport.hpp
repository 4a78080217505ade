/*
 * Gives each test a running application, window and test driver on top of the events service's
 * fixture, and takes them down again afterwards. A test usually gets its course from storedCourse,
 * which sends it through the back end's list, the fetch and the store, then shows a screen with
 * push or present, which lay it out before they return. Set-up changes state shared by the whole
 * process, such as the bundle path, the signed-in learner, the shared application and the layouts,
 * so TearDown has to undo it for the next test.
 */
#pragma once
// The course detail over events that the events service fetched from the local back end and
// stored, in a phone window with the test driver on the manual clock.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/storage/Bundle.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/course/CourseDetailHeaderView.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "tests/Zova/events/data/EventServiceTestSupport.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace coursedetailtest {

using platform::Array;
using platform::Dictionary;
using zova::backend::BackendReply;

// app, window and driver are null outside SetUp and TearDown, so a subclass that overrides either
// must call this class's version too.
class CourseDetailScreenTest : public eventservicetest::EventServiceTest {
protected:
    void SetUp() override {
        EventServiceTest::SetUp();
        // Read before setMainPath overwrites it; TearDown puts this path back.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        // The screens read the app's own texts and layouts.
        platform::Bundle::setMainPath("");
        // The localizer is shared, so it is cleared after the path changes, lest texts read under
        // the former bundle stay in use.
        zova::NUVLocalization::sharedLocalizer().clear();
        // The image cache lives under the signed-in learner's locale.
        auto details = apitest::learner(eventtest::Learner, "auth-501");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // Removes pictures left by earlier tests. This has to follow setLearnerDetails, since the
        // folder depends on the learner's locale; the result is ignored because there may be
        // nothing to remove.
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        app->setInterfaceOrientation(platform::InterfaceOrientation::Portrait);
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        // One layout name stands for its whole group here: the group is registered only when that
        // name is missing.
        if (!platform::LayoutResource::exists(zova::CourseDetailHeaderView::LayoutName)) zova::registerCourseDetailLayouts();
        if (!platform::LayoutResource::exists("CourseMaterialsListCell")) zova::registerMaterialsLayouts();
        driver->runUntilIdle();
    }
    void TearDown() override {
        // Stopped first, so that no picture request is still running while the screens and the
        // window go away.
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        // Letting go of the screens and then running until idle lets their remaining work finish
        // while the driver, window and application still exist.
        if (window) window->setRootViewController(nullptr);
        driver->runUntilIdle();
        driver.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        // A block may queue another, so one pass is not enough: the loop ends at the first pass
        // that runs nothing, before the shared registries are reset.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        platform::CaptureHooks::shared().reset();
        platform::ClassRegistry::shared().reset();
        platform::LayoutResource::reset();
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::Bundle::setMainPath(savedBundle_);
        EventServiceTest::TearDown();
    }

    // An event of the learner with one session teaching `course`, fetched and stored; the
    // stored course from the main context.
    std::shared_ptr<zova::NUVTrainingCourse> storedCourse(const Dictionary& course, const std::string& status = "Registered",
                                                          std::int64_t eventID = 81) {
        // The session's id comes from the event's, 81 giving 811 and 82 giving 821, so different
        // events never share a session id.
        Dictionary session = eventtest::sessionJSON(eventID * 10 + 1);
        session.set("course", course);
        Dictionary event = eventtest::eventJSON(eventID, status);
        event.set("sessions", Array{session});
        routes.listEvents(Array{event});
        eventservicetest::Answer answer;
        fetchList(answer);
        auto stored = zova::NUVTrainingEvent::fetchRequestForEventID(eventID, main());
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The
        // fetch's answer is not checked here, so a failed fetch shows up as a missing event, and
        // callers must check for null.
        EXPECT_TRUE(stored) << "event " << eventID;
        if (!stored) return nullptr;
        for (const auto& candidate : stored->sessions().objects())
            if (candidate->course()) return candidate->course();
        ADD_FAILURE() << "no course stored";
        return nullptr;
    }
    // A course with pre-work: two resources and a quiz.
    static Dictionary courseWithPreWork(std::int64_t id) {
        // Only the course id varies: two courses made here share the pre-work ids 7001, 7002 and
        // 7101.
        Dictionary course = eventtest::courseJSON(id);
        course.set("description", "What the course covers.");
        course.set("timeOnTask", 90);
        course.set("resources", Dictionary{{"preWork", Array{Dictionary{{"assetID", 7001}, {"displayPosition", 1}},
                                                             Dictionary{{"assetID", 7002}, {"displayPosition", 2}}}}});
        course.set("assessments", Dictionary{{"preWork", Array{Dictionary{{"type", "QUIZ"}, {"assessmentID", 7101}, {"title", "Quiz"}}}}});
        return course;
    }

    // Pushed over a stand-in opener, laid out.
    std::shared_ptr<platform::NavigationController> push(const std::shared_ptr<platform::ViewController>& screen) {
        auto stack = platform::NavigationController::withRoot(std::make_shared<platform::ViewController>());
        window->setRootViewController(stack);
        driver->runUntilIdle();
        stack->pushViewController(screen, false);
        settleLayout();
        return stack;
    }
    // Presented in a navigation controller over a stand-in screen, as the openers present it.
    std::shared_ptr<platform::ViewController> present(const std::shared_ptr<platform::ViewController>& screen) {
        auto host = std::make_shared<platform::ViewController>();
        window->setRootViewController(host);
        driver->runUntilIdle();
        // The caller gets the host back; the screen sits inside the navigation controller that the
        // host presents.
        host->present(platform::NavigationController::withRoot(screen), false);
        settleLayout();
        return host;
    }
    // Pending work runs first because it may change the views, then layout, then whatever the
    // layout itself queued.
    void settleLayout() {
        driver->runUntilIdle();
        window->layoutIfNeeded();
        driver->runUntilIdle();
    }

    std::string url(const std::string& path) { return backend().baseURL() + path; }
    static std::string coursePicturePath(std::int64_t courseID) {
        // An empty string means there is no path; writePicture fails on it.
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(zova::NUVImageTypeCourse, courseID).value_or("");
    }
    static BackendReply png(std::uint8_t seed) {
        auto bytes = zovatest::testPNG(seed, 8, 8);
        // Built from the byte range, so zero bytes inside the image do not cut it short.
        return BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }
    // A failed ASSERT leaves only this function, and the calling test carries on.
    static void writePicture(std::int64_t courseID, std::uint8_t seed) {
        const auto path = coursePicturePath(courseID);
        ASSERT_FALSE(path.empty());
        (void)platform::FileManager::defaultManager().createDirectory(path.substr(0, path.rfind('/')), true);
        ASSERT_TRUE(platform::writeFileAtomically(path, zovatest::testPNG(seed, 8, 8), 0600));
    }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;

private:
    std::string savedBundle_;
};

}  // namespace coursedetailtest
