#pragma once
// The quizzes, surveys and polls of one course of a training event, one "CourseQSPListCell" row
// each, in the order the opener handed them. Each appearance, and each asset or assessment the
// learner completes, fetches the event again and rebuilds the rows from the stored course: the
// rows shown stay, now in the course's order and with the fresh values; items gone from the course
// drop out. A tap opens the item on the course web screen, presented full screen in a stack of its
// own. The opener sets `dataSource` and the course (and may set the title) before showing it.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"

namespace zova {

class NUVTrainingCourse;

class NUVCourseQSPListViewController : public platform::ListViewController {
public:
    using Items = std::vector<platform::Dictionary>;

    static constexpr const char* ReuseIdentifier = "CourseQSPListCell";
    static constexpr double FooterHeight = 0.5;

    NUVCourseQSPListViewController();
    ~NUVCourseQSPListViewController() override;
    std::string_view className() const override { return "NUVCourseQSPListViewController"; }

    // The row's layout (once, from the group's registration; the screen registers it when missing).
    static void registerLayouts();

    // The rows in display order; none: no rows, and refreshes leave it so.
    std::optional<Items> dataSource;
    // Held weakly: the opener owns the course; its eventID names the event to refresh.
    std::shared_ptr<NUVTrainingCourse> course() const { return course_.lock(); }
    void setCourse(const std::shared_ptr<NUVTrainingCourse>& course) { course_ = course; }

    // Asks the back end for the course's event, then posts "EventsFetchedNotification" from the
    // completion's queue and rebuilds the rows on the main queue, whatever the answer.
    void fetchNetworkEventDetails();
    // The shown items as the course now stores them (see the class comment); unchanged while any
    // shown item lacks an integer "assessmentID".
    void rebuildRows();
    // The rows rebuilt from the items given: exposed for the rebuild's rule alone.
    static std::optional<Items> rebuiltRows(const Items& shown, const Items& courseItems);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::size_t numberOfRows(platform::ListView&, std::size_t) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;

    // The row count and the items' assessment IDs.
    std::string describeLine() const override;

private:
    std::weak_ptr<NUVTrainingCourse> course_;
    platform::NotificationCenter::Observation assetObservation_;
    platform::NotificationCenter::Observation assessmentObservation_;
};

}  // namespace zova
