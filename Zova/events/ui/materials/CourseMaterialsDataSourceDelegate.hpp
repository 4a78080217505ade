#pragma once
// The course materials table of one training course: a pre-work and a post-work section, each
// only when it has something to show, with one row per kind (resources, quizzes, surveys, polls)
// and the learner's progress on it. Which blocks and kinds appear follows the learner's status for
// the course's event, the event's state and the course's post-work flags. A row tap pushes the
// course resource list or the quiz/survey/poll list on `navigationController`.
//
// Owners: make one for the course and their table (it registers the row and header layouts on the
// table and builds when the course is accessible), set navigationController (and showPostQSP),
// call attachToTable() (the table holds data source and delegate weakly: the owner keeps the only
// strong reference) and reload the table. On refresh: replace course if needed, call
// courseWorkForSession(), reload. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/lists/table/ListViewDataSource.hpp"
#include "Zova/events/data/NUVCourseMaterialType.hpp"

namespace platform {
class ListView;
class NavigationController;
}  // namespace platform

namespace zova {

class NUVTrainingCourse;

class CourseMaterialsDataSourceDelegate : public platform::ListViewDataSource,
                                          public platform::ListViewDelegate,
                                          public std::enable_shared_from_this<CourseMaterialsDataSourceDelegate> {
public:
    static constexpr const char* CellReuseIdentifier = "CourseMaterialsListCell";
    static constexpr const char* HeaderReuseIdentifier = "sectionHeaderView";
    static constexpr const char* HeaderLayoutName = "SectionHeaderView";
    static constexpr const char* PreWorkKey = "preWork";
    static constexpr const char* PostWorkKey = "postWork";
    static constexpr const char* ProgressKey = "NUV.COLLECTIONS.ENTITIES.COMPLETION.PROGRESS.TITLE";
    static constexpr double DimmedAlpha = 0.5;

    // The content of one kind: asset IDs for Resources (course order), the course's assessment
    // items of that type for the others (course order, each with "isQSPEnabled" and "courseID").
    struct Content {
        std::vector<std::int64_t> assetIDs;
        std::vector<platform::Dictionary> items;
    };
    // Only kinds that have content.
    using Block = std::map<CourseMaterialType, Content>;

    // Both are needed: without either it is a programming error (dev builds stop, release builds
    // log and answer an empty table). showPostQSP given here counts in the first build; set
    // afterwards it counts from the next courseWorkForSession.
    static std::shared_ptr<CourseMaterialsDataSourceDelegate> make(std::shared_ptr<NUVTrainingCourse> course,
                                                                   std::shared_ptr<platform::ListView> tableView,
                                                                   bool showPostQSP = false);
    CourseMaterialsDataSourceDelegate(std::shared_ptr<NUVTrainingCourse> course, std::shared_ptr<platform::ListView> tableView,
                                      bool showPostQSP = false);
    ~CourseMaterialsDataSourceDelegate() override;

    // Replaced by owners after fetching their event again, before courseWorkForSession.
    std::shared_ptr<NUVTrainingCourse> course;
    // Post-work assessments are shown even before the event is attended and closed. The build
    // sets it from the course's isPostWorkActive and never clears it.
    bool showPostQSP = false;

    const std::shared_ptr<platform::ListView>& tableView() const { return tableView_; }
    // Held weakly: the stack usually holds the owner, which holds this.
    std::shared_ptr<platform::NavigationController> navigationController() const { return navigationController_.lock(); }
    void setNavigationController(const std::shared_ptr<platform::NavigationController>& navigation) { navigationController_ = navigation; }

    // Makes this the table's data source and delegate.
    void attachToTable();

    // Rebuilds the sections unless the learner is waitlisted, declined or invited (then the rows
    // built before stay). Does not reload the table.
    void courseWorkForSession();

    const std::vector<CourseWorkType>& sections() const { return sections_; }
    // "preWork" and "postWork" to their blocks.
    const std::map<std::string, Block>& dataSource() const { return dataSource_; }
    // The kinds of a section in display order (empty for a missing section).
    std::vector<CourseMaterialType> kindsInSection(std::size_t section) const;
    // Completed and total for a kind's content, as the row shows them.
    std::pair<std::int64_t, std::int64_t> progress(CourseMaterialType kind, const Content& content) const;

    // Data source.
    std::size_t numberOfSections(platform::ListView&) override;
    std::size_t numberOfRows(platform::ListView&, std::size_t section) override;
    std::shared_ptr<platform::ListCell> cellForRow(platform::ListView& list, const platform::IndexPath& path) override;

    // Delegate.
    std::shared_ptr<platform::View> viewForHeader(platform::ListView& list, std::size_t section) override;
    // Sized to the header view (the list asks the delegate before it shows a view of its own).
    std::optional<double> heightForHeader(platform::ListView&, std::size_t section) override;
    std::optional<platform::IndexPath> willSelectRow(platform::ListView&, const platform::IndexPath& path) override;
    void didSelectRow(platform::ListView& list, const platform::IndexPath& path) override;

private:
    void build();
    const Block* blockForSection(std::size_t section) const;

    std::shared_ptr<platform::ListView> tableView_;
    std::weak_ptr<platform::NavigationController> navigationController_;
    std::vector<CourseWorkType> sections_;
    std::map<std::string, Block> dataSource_;
};

}  // namespace zova
