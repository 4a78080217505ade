#pragma once
// The course detail's header (layout "CourseDetailHeaderView"): the course picture, a caption,
// the title, the duration, the registration-required note and the description under its caption.
// Filled from a stored course or from the stand-in record of a course that is not stored. The
// picture comes from the image cache, else it is downloaded once; an answer for a course the
// header no longer shows is dropped. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"
#include "Zova/events/data/NUVCourseMaterialType.hpp"

namespace platform {
class ImageView;
class Label;
class LayoutBuilder;
class StackView;
}  // namespace platform

namespace zova {

class NUVTrainingCourse;

class CourseDetailHeaderView : public platform::View, public platform::OutletHolder {
public:
    static constexpr const char* LayoutName = "CourseDetailHeaderView";
    static constexpr const char* CourseCaptionKey = "NUV.EVENTS.COURSE.TITLE";
    static constexpr const char* DescriptionCaptionKey = "VST.EVENT.DESCRIPTION.TITLE";
    static constexpr const char* DurationKey = "VST.ASSET.DURATION.TITLE";
    static constexpr const char* RegistrationRequiredKey = "VST.EVENT.REGISTRATIONREQUIRED.TITLE";
    static constexpr double SpacingAfterTitle = 10;
    static constexpr double SpacingAfterDuration = 11;
    static constexpr double SpacingAfterDescription = 16;

    CourseDetailHeaderView();
    std::string_view className() const override { return "CourseDetailHeaderView"; }
    // Makes the header's objects into a load (the header first, its outlets on the header).
    static std::shared_ptr<CourseDetailHeaderView> build(platform::LayoutBuilder& build);
    static void registerLayout();

    std::shared_ptr<platform::ImageView> courseImageView() const { return courseImageView_.lock(); }
    std::shared_ptr<platform::Label> courseTitleLabel() const { return courseTitleLabel_.lock(); }
    std::shared_ptr<platform::Label> courseDurationLabel() const { return courseDurationLabel_.lock(); }
    std::shared_ptr<platform::StackView> courseDescriptionStackView() const { return courseDescriptionStackView_.lock(); }
    std::shared_ptr<platform::StackView> rootStackView() const { return rootStackView_.lock(); }
    std::shared_ptr<platform::StackView> mainHeaderstackView() const { return mainHeaderstackView_.lock(); }
    std::shared_ptr<platform::Label> descriptionCaptionLabel() const { return descriptionCaptionLabel_.lock(); }
    std::shared_ptr<platform::Label> courseDescriptionLabel() const { return courseDescriptionLabel_.lock(); }
    std::shared_ptr<platform::Label> courseCaptionLabel() const { return courseCaptionLabel_.lock(); }
    std::shared_ptr<platform::Label> accessLabel() const { return accessLabel_.lock(); }

    void configure(const NUVTrainingCourse& course);
    void configure(const UnavailableCourse& course);
    // The cached picture of the course, else (with an address) its download.
    void loadCourseImage(std::int64_t courseID, const std::optional<std::string>& imageURL);
    // The course whose picture the header shows or waits for.
    std::optional<std::int64_t> imageCourseID() const { return imageCourseID_; }

    void awakeFromNib() override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    void showDuration(std::optional<std::int64_t> minutes);
    void showDownloadedImage(std::int64_t courseID, const std::string& path);

    std::weak_ptr<platform::ImageView> courseImageView_;
    std::weak_ptr<platform::Label> courseTitleLabel_, courseDurationLabel_, descriptionCaptionLabel_, courseDescriptionLabel_,
        courseCaptionLabel_, accessLabel_;
    std::weak_ptr<platform::StackView> courseDescriptionStackView_, rootStackView_, mainHeaderstackView_;
    std::optional<std::int64_t> imageCourseID_;
};

}  // namespace zova
