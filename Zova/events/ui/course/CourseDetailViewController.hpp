#pragma once
// The course detail: a header with the course's picture, title, duration, access note and
// description, and under it the course's pre-work and post-work materials. It shows a stored
// course, or, when the course is not stored, only a header from its stand-in record (an empty
// table below). The presenter sets `course` or `unavailableCourse` before the view loads; they are
// read once. A Done button closes it when it is presented modally. Main thread only.

#include <memory>
#include <optional>
#include <string_view>

#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Zova/events/data/NUVCourseMaterialType.hpp"

namespace platform {
class ViewController;
}  // namespace platform

namespace zova {

class CourseDetailHeaderView;
class CourseMaterialsDataSourceDelegate;
class NUVLearnAssetMetaData;
class NUVTrainingCourse;

class CourseDetailViewController : public platform::ListViewController {
public:
    static constexpr const char* TitleKey = "NUV.EVENTS.COURSE.TITLE";
    static constexpr const char* DoneTitleKey = "VST.DONE.TITLE";

    CourseDetailViewController();
    ~CourseDetailViewController() override;
    std::string_view className() const override { return "CourseDetailViewController"; }

    static void registerLayouts();
    // The stand-in record of a course the learner holds no session of, from its asset.
    static UnavailableCourse unavailableCourseFromAsset(const NUVLearnAssetMetaData& meta, std::int64_t courseID);

    // Inputs; `course` wins when both are set.
    std::shared_ptr<NUVTrainingCourse> course;
    std::optional<UnavailableCourse> unavailableCourse;

    std::shared_ptr<CourseDetailHeaderView> courseHeaderView;
    std::shared_ptr<CourseMaterialsDataSourceDelegate> courseMaterialsDatasource;

    // Dismisses the screen, animated.
    void close();
    // Refits the header to its content; answers whether its size changed.
    bool sizeHeaderToFit();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void showDoneWhenPresented();

    bool hasAppeared_ = false;
};

}  // namespace zova
