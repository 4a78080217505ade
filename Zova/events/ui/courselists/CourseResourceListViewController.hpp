#pragma once
// The learning assets of a course's pre-work or post-work, one "resourceListCell" row each, in
// the course's own order of its resource items. A tap opens the asset through the entity router,
// presented in a stack of its own, from "Course". The presenter sets the course first, then
// `resourceIDs`. Each appearance reloads the rows, so progress made in an opened asset shows on
// return. Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"

namespace zova {

class ActivityDetailPresentationController;
class NUVLearnAssetUserData;
class NUVTrainingCourse;

class CourseResourceListViewController : public platform::ListViewController {
public:
    using Records = std::vector<std::shared_ptr<NUVLearnAssetUserData>>;

    static constexpr const char* TitleKey = "VST.EVENT.COURSE.PREREQUISITES.RESOURCES.TITLE";
    static constexpr const char* ReuseIdentifier = "resourceListCell";
    static constexpr const char* EventFrom = "Course";
    static constexpr double FooterHeight = 0.5;

    CourseResourceListViewController();
    ~CourseResourceListViewController() override;
    std::string_view className() const override { return "CourseResourceListViewController"; }

    // The row's layout (once, from the group's registration; the screen registers it when missing).
    static void registerLayouts();

    // Held weakly: the presenter owns the course.
    std::shared_ptr<NUVTrainingCourse> course() const { return course_.lock(); }
    void setCourse(const std::shared_ptr<NUVTrainingCourse>& course) { course_ = course; }

    const std::vector<std::int64_t>& resourceIDs() const { return resourceIDs_; }
    // Runs loadResources.
    void setResourceIDs(std::vector<std::int64_t> ids);
    const Records& resources() const { return resources_; }

    // The learner's stored records of `resourceIDs` (empty when the fetch gives nothing); while the
    // course lives, put in the order of its resource items by "displayPosition": per item, every
    // record whose assetID equals the item's "assetID" (an item without one matches the records
    // without one). Records no item names drop out; one named twice is listed twice.
    void loadResources();
    // The order step alone, over records already fetched.
    static Records orderedByCourse(const Records& fetched, const std::vector<platform::Dictionary>& sortedItems);

    // Made on first use and kept.
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::size_t numberOfRows(platform::ListView&, std::size_t) override { return resources_.size(); }
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;

    // The row count and the rows' asset IDs.
    std::string describeLine() const override;

private:
    std::weak_ptr<NUVTrainingCourse> course_;
    std::vector<std::int64_t> resourceIDs_;
    Records resources_;
    std::shared_ptr<ActivityDetailPresentationController> activityPresentationController_;
};

}  // namespace zova
