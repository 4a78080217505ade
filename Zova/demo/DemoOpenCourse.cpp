/*
 * Turns a course ID from the command line into a course detail screen over the running app.
 * openAfterSignIn polls for a host screen and hands it to presentCourse, which wraps what
 * screenForCourse builds in a navigation controller. The course comes from the events store, or
 * failing that from the learn store.
 */
#include "Zova/demo/DemoOpenCourse.hpp"

#include <string>

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/demo/DemoOpenAsset.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/course/CourseDetailViewController.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

std::optional<std::int64_t> DemoOpenCourse::takeOption(std::vector<std::string>& args, std::string* error) {
    return DemoOpenAsset::takeIDOption(args, Option, "course", error);
}

std::shared_ptr<CourseDetailViewController> DemoOpenCourse::screenForCourse(std::int64_t courseID) {
    auto screen = std::make_shared<CourseDetailViewController>();
    // The pair's second half is the session. A session without a course counts as none, so the
    // lookup goes on to the asset record instead of returning a screen with no course.
    if (auto session = NUVTrainingEventsPersistentService::applicableSessionForCourse(courseID).second; session && session->course()) {
        screen->course = session->course();
        return screen;
    }
    if (auto asset = NUVLearnPersistentService::fetchAssetForAssetID(courseID))
        if (auto meta = asset->metaData()) {
            screen->unavailableCourse = CourseDetailViewController::unavailableCourseFromAsset(*meta, courseID);
            return screen;
        }
    platform::Log::info(LogCategory, "no stored course " + std::to_string(courseID) + " to open");
    return nullptr;
}

bool DemoOpenCourse::presentCourse(std::int64_t courseID, const std::shared_ptr<platform::ViewController>& host) {
    if (!host) return false;
    auto screen = screenForCourse(courseID);
    if (!screen) return false;
    host->present(platform::NavigationController::withRoot(screen), true);
    return true;
}

void DemoOpenCourse::openAfterSignIn(std::int64_t courseID) {
    DemoOpenAsset::pollUntil([courseID] {
        auto host = DemoOpenAsset::presentingScreen();
        // The learner's events and assets arrive with the first sync: asked once it is over.
        if (!host || NUVAppSession::sharedSession().isSyncing()) return false;
        (void)presentCourse(courseID, host);
        // True ends the polling even when presentCourse found nothing, so an unknown ID is logged
        // once and not again every second.
        return true;
    });
}

}  // namespace zova
