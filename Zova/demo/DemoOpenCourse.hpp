#pragma once
// Demo tooling for the windowed app: `Zova --window --open-course 9813` presents the course detail
// in a navigation controller over the main screen once the learner is signed in and the first sync
// is over: the stored course of the learner's applicable session, else the course described from
// the learner's asset record of that ID, else nothing and one log line. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

namespace zova {

class CourseDetailViewController;

class DemoOpenCourse {
public:
    DemoOpenCourse() = delete;

    static constexpr const char* Option = "--open-course";
    static constexpr const char* LogCategory = "demo";

    // Takes "--open-course <ID>" out of the arguments (DemoOpenAsset::takeIDOption).
    static std::optional<std::int64_t> takeOption(std::vector<std::string>& args, std::string* error);
    // The course detail for the ID (view not loaded); none, with one log line, when neither the
    // events store nor the learn store knows the course.
    static std::shared_ptr<CourseDetailViewController> screenForCourse(std::int64_t courseID);
    // Presents the screen for the ID over `host`; false when there is none.
    static bool presentCourse(std::int64_t courseID, const std::shared_ptr<platform::ViewController>& host);
    // Looks every second until the main screen shows and no sync runs, then presents (once).
    static void openAfterSignIn(std::int64_t courseID);
};

}  // namespace zova
