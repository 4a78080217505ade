/*
 * Turns a few lists of course work into a course materials table on screen that a test can read
 * back. The item builders fill a CourseWork, materialsEvent() wraps it in event JSON, and show()
 * imports that event, pushes a MaterialsHost and attaches a CourseMaterialsDataSourceDelegate to
 * its table. The fixture keeps the current screen in host, which reload(), row() and
 * shownSections() dereference, so show() has to succeed before they are called. After a change to
 * the stored data a test calls reload(), preceded by courseWorkForSession() when the blocks
 * themselves must change.
 */
#pragma once
// The course materials table in a screen of its own on the course-work fixture (phone window,
// manual clock, learner 501, the real store, events fetched from the local back end): one event
// with one session and its course, the learner's asset records as a case sets them.

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/materials/CourseMaterialsDataSourceDelegate.hpp"
#include "Zova/events/ui/materials/CourseMaterialsListCell.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "tests/Zova/events/ui/coursework/CourseWorkTestSupport.hpp"

namespace materialstest {

using courseworktest::Array;
using courseworktest::Dictionary;
using courseworktest::Value;
using zova::CourseMaterialsDataSourceDelegate;
using zova::CourseMaterialsListCell;
using zova::CourseMaterialType;
using zova::CourseWorkType;

// Events built by materialsEvent() share this ID, so a test that shows several cases imports the
// same event again with other content.
constexpr std::int64_t EventID = 5181;

// The asset ID is a Value and not a number, so a case can pass a string or a fraction and check
// that the item is skipped.
inline Value resourceItem(Value assetID, std::int64_t position = 1) {
    return Value(Dictionary{{"assetID", std::move(assetID)}, {"displayPosition", position}, {"title", "Resource"}});
}
// An assessment of the type; the flags only when given.
inline Value assessmentItem(const std::string& type, std::int64_t id, std::optional<bool> passed = std::nullopt,
                            std::optional<bool> completed = std::nullopt) {
    // The two IDs differ by 1000, for example 7 and 1007, so a list of IDs shows which of the two
    // keys was read.
    Dictionary item{{"type", type}, {"assessmentID", id}, {"principalAssessmentID", id + 1000}, {"title", type + " " + std::to_string(id)}};
    // A flag that is not given leaves its key out altogether, which the table treats differently
    // from false: a quiz with no flags is incomplete but is not open work.
    if (passed) item.set("isPassed", *passed);
    if (completed) item.set("isCompleted", *completed);
    return Value(std::move(item));
}

// Lists left off the end stay empty. The order is resources then assessments, first for pre-work
// and then for post-work.
struct CourseWork {
    CourseWork(Array preResources = {}, Array preAssessments = {}, Array postResources = {}, Array postAssessments = {})
        : preResources(std::move(preResources)), preAssessments(std::move(preAssessments)), postResources(std::move(postResources)),
          postAssessments(std::move(postAssessments)) {}
    Array preResources, preAssessments, postResources, postAssessments;
};

// One event (status omitted when empty) with one session teaching the course.
inline Dictionary materialsEvent(const std::string& status, const CourseWork& work, bool postResourceActive = false,
                                 bool postWorkActive = false, const std::string& eventStatus = "OPEN") {
    // The course ID 7181 is what the tests expect to find on the items handed to the quiz lists.
    Dictionary course{{"id", 7181},
                      {"title", "Course 7181"},
                      {"resources", Dictionary{{"preWork", work.preResources}, {"postWork", work.postResources}}},
                      {"assessments", Dictionary{{"preWork", work.preAssessments}, {"postWork", work.postAssessments}}}};
    Dictionary session = eventtest::sessionJSON(6181);
    // Two separate switches sit on the session: postResourceActive opens the post-work resources,
    // and isActive, set from postWorkActive, opens the post-work assessments.
    session.set("postResourceActive", postResourceActive);
    session.set("isActive", postWorkActive);
    session.set("course", std::move(course));
    // An empty status is replaced by a filler for the builder, and the key is then erased, so the
    // event arrives with no status at all and not with an empty one.
    Dictionary event = eventtest::eventJSON(EventID, status.empty() ? "Registered" : status);
    if (status.empty()) event.erase("status");
    event.set("eventStatus", eventStatus);
    event.set("sessions", Array{Value(std::move(session))});
    return event;
}

// The screen that owns the table and the data source, as the detail screens do.
class MaterialsHost : public platform::ViewController {
public:
    void viewDidLoad() override {
        table = std::make_shared<platform::ListView>(view()->bounds());
        // Rows take their height from their content, so a row can grow when large text puts the
        // progress under the title.
        table->setRowHeight(platform::ListView::AutomaticDimension);
        table->setSectionHeaderHeight(platform::ListView::AutomaticDimension);
        view()->addSubview(table);
    }
    // The table gets its first frame when the view loads; this keeps it in step when the view is
    // laid out at another size.
    void viewDidLayoutSubviews() override { table->setFrame(view()->bounds()); }
    std::shared_ptr<platform::ListView> table;
    // Declared after the table, so it is destroyed before it.
    std::shared_ptr<CourseMaterialsDataSourceDelegate> materials;
};

// Adds the materials table to the course-work fixture. The window, the navigation stack, the store
// and the import of events come from the base class.
class MaterialsTest : public courseworktest::CourseWorkTest {
protected:
    void SetUp() override {
        CourseWorkTest::SetUp();
        // Cells are loaded from layouts, so these are registered before any test shows a table or
        // loads a cell by itself.
        zova::registerMaterialsLayouts();
    }
    void TearDown() override {
        // The fixture's hold on the screen, and through it on the data source, ends before the
        // base class takes down what it set up.
        host.reset();
        CourseWorkTest::TearDown();
    }

    // Gives the course of the first session, or null for a null event or one without sessions.
    // Events built here have exactly one session.
    std::shared_ptr<zova::NUVTrainingCourse> courseOf(const std::shared_ptr<zova::NUVTrainingEvent>& event) {
        if (!event) return nullptr;
        auto sessions = event->sessions().objects();
        return sessions.empty() ? nullptr : sessions.front()->course();
    }
    // The learner's records of assets: completed or not.
    void recordAssets(const std::vector<std::pair<std::int64_t, bool>>& states) {
        // Records are inserted without looking for earlier ones, so calling this twice for one
        // asset leaves two records of it.
        auto main = store_->mainObjectContext();
        for (const auto& [assetID, completed] : states) {
            auto record = main->insert<zova::NUVLearnAssetUserData>();
            record->setLearnerID(eventtest::Learner);
            record->setAssetID(assetID);
            record->setIsCompleted(completed);
        }
        store_->saveContext(main);
    }
    // The event fetched and stored, its course's table shown on a pushed screen.
    std::shared_ptr<CourseMaterialsDataSourceDelegate> show(const Dictionary& event, bool withNavigation = true,
                                                            std::optional<bool> showPostQSP = std::nullopt) {
        auto course = courseOf(importEvent(event));
        // ASSERT_TRUE needs a function that returns void, so the failure is recorded here and null
        // is returned; callers assert on the result.
        EXPECT_TRUE(course) << "the course is stored";
        if (!course) return nullptr;
        host = std::make_shared<MaterialsHost>();
        navigation->pushViewController(host, false);
        // The table is created in viewDidLoad(), so the screen has to be up before host->table is
        // handed to the data source.
        driver->runUntilIdle();
        host->materials = CourseMaterialsDataSourceDelegate::make(course, host->table);
        if (withNavigation) host->materials->setNavigationController(navigation);
        // make() has already built the blocks without the flag, so setting it needs a second build
        // to count.
        if (showPostQSP) {
            host->materials->showPostQSP = *showPostQSP;
            host->materials->courseWorkForSession();
        }
        host->materials->attachToTable();
        reload();
        return host->materials;
    }
    // The host view is laid out first because that sets the table's frame; the table then lays out
    // its rows at the right size.
    void reload() {
        host->table->reloadData();
        host->view()->layoutIfNeeded();
        host->table->layoutIfNeeded();
    }
    // Null when the table has no cell for the row or the cell is of another class.
    std::shared_ptr<CourseMaterialsListCell> row(std::size_t section, std::size_t item) {
        return std::dynamic_pointer_cast<CourseMaterialsListCell>(host->table->cellForRow(platform::IndexPath::forRow(item, section)));
    }
    // "pre: Resources Quiz | post: Survey", from the table as shown.
    std::string shownSections() {
        std::string text;
        for (std::size_t section = 0; section < host->table->numberOfSections(); ++section) {
            if (!text.empty()) text += " | ";
            // Block names come from the data source and rows from the table, matched by index, so
            // the table must be reloaded after a rebuild. Two sections read, for example, "pre:
            // resource QUIZ | post: resource".
            text += host->materials->sections()[section] == CourseWorkType::Pre ? "pre:" : "post:";
            for (std::size_t item = 0; item < host->table->numberOfRows(section); ++item) {
                auto cell = row(section, item);
                auto kind = cell ? cell->courseMaterialType : std::nullopt;
                // A row with no cell or no kind is written as "?", so it spoils the comparison and
                // does not vanish from it.
                text += " " + (kind ? zova::coursematerial::rawValue(*kind) : std::string("?"));
            }
        }
        return text;
    }

    // Null until show() has stored a course, and replaced by the next show(); the earlier screen
    // stays on the stack until the test pops it.
    std::shared_ptr<MaterialsHost> host;
};

}  // namespace materialstest
