// The course materials table over events fetched into the store: which blocks and kinds show for
// each status and post-work flag, the progress and the dot, the flags handed to the quiz lists, a
// rebuild that keeps the rows when access is gone, dimmed rows that refuse taps, and the headers.

#include <string>
#include <vector>

#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/events/ui/courselists/CourseResourceListViewController.hpp"
#include "Zova/events/ui/courselists/NUVCourseQSPListViewController.hpp"
#include "Zova/kit/SectionHeaderView.hpp"
#include "tests/Zova/events/ui/materials/MaterialsTestSupport.hpp"

namespace materialstest {
namespace {

// Every kind in both blocks; the flags leave work open in each.
CourseWork fullWork() {
    // Assessment IDs run from 1 to 6 with no repeat across the two blocks, so a list opened by a
    // tap can be told by its IDs alone. Both blocks start with a poll while the table shows
    // quizzes first, so the row order cannot come from the order of the input. Resources carry no
    // flag of their own; their progress comes from the learner's asset records.
    return CourseWork{Array{resourceItem(Value(2001), 1), resourceItem(Value(2002), 2)},
                      Array{assessmentItem("POLL", 1, std::nullopt, false), assessmentItem("QUIZ", 2, false, false),
                            assessmentItem("SURVEY", 3, std::nullopt, false)},
                      Array{resourceItem(Value(2003), 1)},
                      Array{assessmentItem("POLL", 4, std::nullopt, false), assessmentItem("SURVEY", 5, std::nullopt, false),
                            assessmentItem("QUIZ", 6, false, false)}};
}

// The cases run through show(), which imports the event and builds the table, and the rows are
// then read back as text. After the loop one more event is shown, and its course serves the checks
// on the kept asset IDs and on the moment showPostQSP takes effect.
TEST_F(MaterialsTest, BlocksAndKindsFollowTheStatusAndThePostWorkFlags) {
    struct Case {
        const char* name;
        std::string status;
        bool postResourceActive, postWorkActive;
        std::string eventStatus;
        std::optional<bool> showPostQSP;  // set by the owner, then a rebuild
        CourseWork work;
        std::string expected;
        // The flag and the rows are separate results. Active course post work sets it even when
        // the course is empty and no row appears, while an attended, closed event shows post
        // assessments and leaves it false.
        bool showPostQSPAfter;
    };
    // Of these five items one gives a row. "quiz" and "Survey" differ from the known types in
    // case, one type is empty and one is missing, so the expected text is "pre: POLL".
    const CourseWork lowerCaseQuiz{{}, Array{assessmentItem("quiz", 1, false), assessmentItem("Survey", 2), assessmentItem("", 3),
                                            Value(Dictionary{{"title", "no type"}}), assessmentItem("POLL", 4, std::nullopt, true)}};
    // The asset IDs are a string, an integer, a missing key and a fraction. The integer 2002 alone
    // is kept, which still makes one resource row.
    const CourseWork badAssetIDs{Array{resourceItem(Value("2001")), resourceItem(Value(2002)), Value(Dictionary{{"title", "none"}}),
                                       resourceItem(Value(2.5))}};
    // Post resources and post assessments are gated apart. A registered learner with
    // postResourceActive gets the resource row alone, and a cancelled one with both
    // postResourceActive and showPostQSP gets the assessments without the resource row.
    const std::vector<Case> cases = {
        {"waitlisted", "waitlisted", true, true, "OPEN", std::nullopt, fullWork(), "", false},
        {"declined", "declined", true, true, "OPEN", std::nullopt, fullWork(), "", false},
        {"invited", "invited", true, true, "OPEN", std::nullopt, fullWork(), "", false},
        {"no status reads as invited", "", true, true, "OPEN", std::nullopt, fullWork(), "", false},
        {"registered: pre-work only", "registered", false, false, "OPEN", std::nullopt, fullWork(),
         "pre: resource QUIZ SURVEY POLL", false},
        {"post resources alone: resources only", "registered", true, false, "OPEN", std::nullopt, fullWork(),
         "pre: resource QUIZ SURVEY POLL | post: resource", false},
        {"course post work active: assessments taken, flag set", "registered", false, true, "OPEN", std::nullopt, fullWork(),
         "pre: resource QUIZ SURVEY POLL | post: QUIZ SURVEY POLL", true},
        {"owner's showPostQSP", "attending", false, false, "OPEN", true, fullWork(),
         "pre: resource QUIZ SURVEY POLL | post: QUIZ SURVEY POLL", true},
        {"attended and closed", "attended", false, false, "Closed", std::nullopt, fullWork(),
         "pre: resource QUIZ SURVEY POLL | post: QUIZ SURVEY POLL", false},
        {"attended, not closed", "attended", false, false, "OPEN", std::nullopt, fullWork(), "pre: resource QUIZ SURVEY POLL", false},
        {"cancelled: no pre-work, post resources not active", "cancelled", true, false, "OPEN", std::nullopt, fullWork(), "", false},
        {"cancelled with showPostQSP: post assessments", "cancelled", true, false, "OPEN", true, fullWork(), "post: QUIZ SURVEY POLL",
         true},
        {"types compared exactly", "registered", false, false, "OPEN", std::nullopt, lowerCaseQuiz, "pre: POLL", false},
        {"resource items without an integer assetID skipped", "registered", false, false, "OPEN", std::nullopt, badAssetIDs,
         "pre: resource", false},
        {"nothing to show", "registered", true, true, "OPEN", std::nullopt, CourseWork{}, "", true},
    };
    // All the cases share one event ID and one navigation stack, so an iteration has to leave the
    // stack as it found it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto materials = show(materialsEvent(c.status, c.work, c.postResourceActive, c.postWorkActive, c.eventStatus), true, c.showPostQSP);
        // A fatal failure leaves the whole test, not just this case, because the lines below use
        // the pointer.
        ASSERT_TRUE(materials);
        // The text is built from the cells the table made, so this checks the table's answers as
        // well as the data source's.
        EXPECT_EQ(shownSections(), c.expected);
        EXPECT_EQ(materials->showPostQSP, c.showPostQSPAfter);
        // The sections and the blocks agree.
        EXPECT_EQ(materials->sections().size(), materials->dataSource().size());
        // A section that is listed must have at least one kind behind it, otherwise the table
        // would show a header with no rows.
        for (auto type : materials->sections())
            EXPECT_FALSE(materials->dataSource().at(type == CourseWorkType::Pre ? "preWork" : "postWork").empty());
        // The pushed screen is taken off before the next show() pushes another; without this the
        // screens of earlier cases would pile up on the stack.
        navigation->popToRootViewController(false);
        driver->runUntilIdle();
    }
    // The kept asset IDs of the mixed list, in order.
    auto materials = show(materialsEvent("registered", badAssetIDs));
    ASSERT_TRUE(materials);
    // The string "2001" is not converted to a number and 2.5 is not cut to 2; both are dropped.
    EXPECT_EQ(materials->dataSource().at("preWork").at(CourseMaterialType::Resources).assetIDs, std::vector<std::int64_t>{2002});

    // showPostQSP handed at creation counts in the first build; set afterwards, only from the next.
    auto course = materials->course;
    // The data sources below share this table, but none is attached to it here. The checks read
    // sections() alone, so no rows need to exist.
    auto table = std::make_shared<platform::ListView>();
    EXPECT_EQ(CourseMaterialsDataSourceDelegate::make(course, table, false)->sections().size(), 1u);
    // The assessments are replaced while the resources stay, so the pre-work section still stands
    // on asset 2002 and the post-work section depends on this one poll.
    course->setAssessments(Value(Dictionary{{"preWork", Array{}}, {"postWork", Array{assessmentItem("POLL", 9)}}}));
    // Made without the flag, on a session whose isActive is false, so the first build leaves the
    // poll out.
    auto late = CourseMaterialsDataSourceDelegate::make(course, table);
    late->showPostQSP = true;
    // Setting the field does not rebuild by itself; the sections are still those of the first
    // build until courseWorkForSession() runs.
    EXPECT_EQ(late->sections(), std::vector<CourseWorkType>{CourseWorkType::Pre});
    late->courseWorkForSession();
    EXPECT_EQ(late->sections(), (std::vector<CourseWorkType>{CourseWorkType::Pre, CourseWorkType::Post}));
    // The same course gives both sections at once when the flag is passed to make(), with no
    // second build.
    EXPECT_EQ(CourseMaterialsDataSourceDelegate::make(course, table, true)->sections(),
              (std::vector<CourseWorkType>{CourseWorkType::Pre, CourseWorkType::Post}));
}

// The counts are taken per row, but the dot needs two things: the row is incomplete and the course
// as a whole has open work. The cases set these apart by mixing flags that are true, false and
// absent.
TEST_F(MaterialsTest, ProgressCountsAndTheDotReadTheWholeCourse) {
    struct Case {
        const char* name;
        CourseWork work;
        bool postWorkActive;
        std::vector<std::string> progress;  // the rows of the first section, then the second
        std::vector<bool> dots;
    };
    // The failed quiz has isCompleted true but isPassed false. Counting by isCompleted would give
    // 2 of 3 for these items; counting by isPassed gives the expected 1 of 3.
    const Value passed = assessmentItem("QUIZ", 1, true, true), failed = assessmentItem("QUIZ", 2, false, true),
                unmarked = assessmentItem("QUIZ", 3);
    // In the survey and poll case the isPassed values contradict isCompleted. Survey 5 is
    // completed though not passed and counts, giving 1 of 1. Poll 6 is passed but not completed
    // and poll 7 has no flags, giving 0 of 2. The survey row comes first, so its hidden dot is the
    // first entry.
    const std::vector<Case> cases = {
        {"quizzes by isPassed: true, false, absent", CourseWork{{}, Array{passed, failed, unmarked}}, false, {"1 of 3 items completed"}, {true}},
        // The unmarked quiz counts in the total but is no open work: the course has nothing to do.
        {"counts differ, course has no work to do", CourseWork{{}, Array{passed, unmarked}}, false, {"1 of 2 items completed"}, {false}},
        {"open post work lights a pre-work row",
         CourseWork{{}, Array{passed, unmarked}, {}, Array{assessmentItem("POLL", 4, std::nullopt, false)}},
         true,
         {"1 of 2 items completed", "0 of 1 items completed"},
         {true, true}},
        {"surveys and polls by isCompleted",
         CourseWork{{}, Array{assessmentItem("SURVEY", 5, false, true), assessmentItem("POLL", 6, true, false), assessmentItem("POLL", 7)}},
         false,
         {"1 of 1 items completed", "0 of 2 items completed"},
         {false, true}},
        {"resources by the learner's records", CourseWork{Array{resourceItem(Value(2001)), resourceItem(Value(2002)), resourceItem(Value(2009))}},
         false, {"1 of 3 items completed"}, {true}},
    };
    // Asset 2009 gets no record at all and must count as not completed, just like 2002, whose
    // record says false. That makes 1 of 3 in the resources case. The records are stored once,
    // ahead of the first show(), and serve the whole loop.
    recordAssets({{2001, true}, {2002, false}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto materials = show(materialsEvent("registered", c.work, false, c.postWorkActive));
        ASSERT_TRUE(materials);
        std::vector<std::string> progress;
        std::vector<bool> dots;
        // Rows are collected section by section into flat lists, so in the post-work case the
        // second entry belongs to the first row of the second section.
        for (std::size_t section = 0; section < host->table->numberOfSections(); ++section)
            for (std::size_t item = 0; item < host->table->numberOfRows(section); ++item) {
                auto cell = row(section, item);
                // The labels are checked before use because the lines below dereference them; a
                // row that is missing or of another class stops the test here.
                ASSERT_TRUE(cell && cell->detailLabel() && cell->redDotView());
                progress.push_back(cell->detailLabel()->text().value_or(""));
                dots.push_back(!cell->redDotView()->isHidden());
            }
        EXPECT_EQ(progress, c.progress);
        EXPECT_EQ(dots, c.dots);
        navigation->popToRootViewController(false);
        driver->runUntilIdle();
    }
}

// courseWorkForSession() is not called between the two readings, so a new count can come only from
// the rows working it out again when the table asks for them.
TEST_F(MaterialsTest, CountsFollowCompletionOnReloadWithoutRebuild) {
    recordAssets({{2001, false}, {2002, false}});
    auto materials = show(materialsEvent("registered", CourseWork{Array{resourceItem(Value(2001)), resourceItem(Value(2002))}}));
    ASSERT_TRUE(materials);
    ASSERT_TRUE(row(0, 0));
    EXPECT_EQ(row(0, 0)->detailLabel()->text(), std::optional<std::string>("0 of 2 items completed"));
    EXPECT_FALSE(row(0, 0)->redDotView()->isHidden());
    recordAssets({});
    auto main = store_->mainObjectContext();
    // The fetch has no condition, so it returns both records stored above, and the loop completes
    // the two of them.
    auto records = main->fetch<zova::NUVLearnAssetUserData>(platform::Fetch<zova::NUVLearnAssetUserData>());
    ASSERT_TRUE(records);
    for (const auto& record : *records) record->setIsCompleted(true);
    store_->saveContext(main);
    // The cells on screen still carry the old text until the table asks for them again.
    reload();
    EXPECT_EQ(row(0, 0)->detailLabel()->text(), std::optional<std::string>("2 of 2 items completed"));
    EXPECT_TRUE(row(0, 0)->redDotView()->isHidden());
}

// The status of the event is matched without regard to case: "Closed" and "CLOSED" both disable
// the items, while "OPEN" leaves them enabled.
TEST_F(MaterialsTest, AClosedEventHandsEveryItemDisabled) {
    for (const auto& [eventStatus, enabled] : std::vector<std::pair<std::string, bool>>{{"Closed", false}, {"CLOSED", false}, {"OPEN", true}}) {
        SCOPED_TRACE(eventStatus);
        // The last argument sets showPostQSP, so the post-work assessments are present for the
        // open event too and the item count is the same in all three runs.
        auto materials = show(materialsEvent("attended", fullWork(), false, false, eventStatus), true, true);
        ASSERT_TRUE(materials);
        // Counting the items keeps the test from passing on empty blocks, where the checks inside
        // the loops would not run at all.
        std::size_t items = 0;
        for (const auto& [key, block] : materials->dataSource())
            for (const auto& [kind, content] : block)
                for (const auto& item : content.items) {
                    ++items;
                    EXPECT_EQ(item["isQSPEnabled"].boolValue(), std::optional<bool>(enabled)) << key;
                    // The fixture's items carry no courseID, so the data source must have added it
                    // from the course, whose ID is 7181.
                    EXPECT_EQ(item["courseID"].integerValue(), std::optional<std::int64_t>(7181)) << key;
                }
        // Three assessments before and three after the course. Resources are not among the items;
        // they are kept as asset IDs.
        EXPECT_EQ(items, 6u) << "pre and post assessments";
        navigation->popToRootViewController(false);
        driver->runUntilIdle();
    }
}

// A rebuild under a status without access must leave the earlier rows in place, and the rows must
// then be dimmed and inert. Restoring the status together with a new flag shows that rebuilding
// works again.
TEST_F(MaterialsTest, ARebuildKeepsTheRowsWhileAccessIsGoneAndDimsThem) {
    auto materials = show(materialsEvent("registered", fullWork()));
    ASSERT_TRUE(materials);
    const std::string before = shownSections();
    ASSERT_EQ(before, "pre: resource QUIZ SURVEY POLL");
    // The status is changed below on this stored object without a save, and the rebuild is
    // expected to see the change through the course.
    auto event = storedEvent(EventID);
    ASSERT_TRUE(event);

    // The status became invited: nothing rebuilt, the rows stay, dimmed and refusing taps.
    event->setStatus("invited");
    materials->courseWorkForSession();
    // The opacity is set when a cell is filled, so the table has to ask for its cells again before
    // it can be checked.
    reload();
    EXPECT_EQ(shownSections(), before);
    for (std::size_t item = 0; item < 4; ++item) {
        auto cell = row(0, item);
        ASSERT_TRUE(cell);
        EXPECT_DOUBLE_EQ(cell->contentView()->alpha(), CourseMaterialsDataSourceDelegate::DimmedAlpha);
    }
    const auto depth = navigation->viewControllers().size();
    // The tap itself lands, hence true; the refusal shows in the unchanged depth of the stack and
    // in the missing selection.
    EXPECT_TRUE(driver->tap(row(0, 1)));
    driver->runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), depth) << "nothing opens";
    EXPECT_FALSE(host->table->indexPathForSelectedRow()) << "the row stays unselected";

    // Back to registered with post resources active: rebuilt, at full opacity.
    event->setStatus("registered");
    // With the status alone restored the rows would look the same as the kept ones. The extra post
    // resource makes the rebuild visible as a second section. The assessments stay out because the
    // session's isActive is still false.
    event->sessions().objects().front()->setPostResourceActive(true);
    materials->courseWorkForSession();
    reload();
    EXPECT_EQ(shownSections(), "pre: resource QUIZ SURVEY POLL | post: resource");
    EXPECT_DOUBLE_EQ(row(0, 0)->contentView()->alpha(), 1.0);
}

// Post resources are active so that a second section, and with it the second header, exists. No
// asset records are stored, which is why the first row reads 0 of 2 and shows its dot.
TEST_F(MaterialsTest, RowsAndHeadersCarryTheirTexts) {
    auto materials = show(materialsEvent("registered", fullWork(), true));
    ASSERT_TRUE(materials);
    const std::vector<std::string> titles{"Resources", "Quizzes", "Surveys", "Polls"};
    for (std::size_t item = 0; item < titles.size(); ++item) {
        auto cell = row(0, item);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->prerequisitesLabel()->text(), std::optional<std::string>(titles[item]));
        // The spoken name for voice control is the title alone, without the progress, so it stays
        // the same while the count changes.
        EXPECT_EQ(cell->accessibilityUserInputLabels(), std::vector<std::string>{titles[item]});
        EXPECT_EQ(cell->accessoryType(), platform::ListCell::AccessoryType::DisclosureIndicator);
        EXPECT_EQ(cell->selectionStyle(), platform::ListCell::SelectionStyle::None);
    }
    // Spoken: the visible texts, the dot's label only while it shows.
    EXPECT_EQ(row(0, 0)->accessibilityLabel(), std::optional<std::string>("Resources, 0 of 2 items completed, Work to do"));
    // The dot is hidden directly on the cell with no reload between, so the label must be put
    // together when it is read and not stored when the row is filled.
    row(0, 0)->redDotView()->setHidden(true);
    EXPECT_EQ(row(0, 0)->accessibilityLabel(), std::optional<std::string>("Resources, 0 of 2 items completed"));

    const std::vector<std::string> headers{"PRE-WORK", "POST-WORK"};
    // Kept from the last header checked, as the base for the comparison after the text size grows.
    double largeSize = 0;
    for (std::size_t section = 0; section < 2; ++section) {
        auto header = std::dynamic_pointer_cast<zova::SectionHeaderView>(host->table->headerView(section));
        ASSERT_TRUE(header && header->sectionTitleLabel()) << section;
        auto title = header->sectionTitleLabel();
        EXPECT_EQ(title->text(), std::optional<std::string>(headers[section]));
        EXPECT_EQ(title->font().weight(), platform::FontWeight::Semibold);
        EXPECT_EQ(title->textColor(), platform::Color::gray());
        EXPECT_GT(host->table->rectForHeaderInSection(section).height(), 0) << "the header takes room";
        largeSize = title->font().pointSize();
    }
    // The headers were measured before any change of text size, so they must match the Caption2
    // size at Large exactly.
    EXPECT_DOUBLE_EQ(largeSize, platform::textSize(platform::TextStyle::Caption2, platform::ContentSizeCategory::Large));
    // Side by side at Large, the progress right of the title.
    auto title = row(0, 0)->prerequisitesLabel(), detail = row(0, 0)->detailLabel();
    // Two conditions make up side by side: the progress starts no further left than the title's
    // right edge, and its top lies above the title's bottom, so the two share some height.
    EXPECT_GE(detail->frame().minX(), title->frame().maxX());
    EXPECT_LT(detail->frame().minY(), title->frame().maxY());

    // Following the text size; at an accessibility size the progress goes under the title.
    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityLarge);
    // The reload makes the table ask for headers and cells again at the new size, so both are
    // fetched afresh below.
    reload();
    auto header = std::dynamic_pointer_cast<zova::SectionHeaderView>(host->table->headerView(0));
    ASSERT_TRUE(header);
    EXPECT_GT(header->sectionTitleLabel()->font().pointSize(), largeSize);
    for (std::size_t item = 0; item < 2; ++item) {
        auto cell = row(0, item);
        ASSERT_TRUE(cell) << item;
        // The frames are read right after this, so the layout for the larger text has to be
        // finished first.
        cell->layoutIfNeeded();
        title = cell->prerequisitesLabel();
        detail = cell->detailLabel();
        EXPECT_GE(detail->frame().minY(), title->frame().maxY()) << item;
        EXPECT_LE(detail->frame().maxX(), cell->contentView()->bounds().width()) << item << ": the progress stays inside the row";
    }
}

// An item without an integer ID becomes -1 and is not skipped, so the list keeps its length and a
// broken item shows up in the comparison.
std::vector<std::int64_t> assessmentIDs(const std::vector<Dictionary>& items) {
    std::vector<std::int64_t> ids;
    for (const auto& item : items) ids.push_back(item["assessmentID"].integerValue().value_or(-1));
    return ids;
}

// The event is attended and closed with post resources active, which opens all eight rows at once.
// A tap must push one screen whose class fits the kind and whose content is that row's items and
// no others.
TEST_F(MaterialsTest, TapsPushTheListOfTheRowsKindWithItsItems) {
    // The three assets have records because the opened resource list is also checked for having
    // loaded one resource per ID.
    recordAssets({{2001, true}, {2002, false}, {2003, false}});
    CourseWork work = fullWork();
    // A second quiz, already passed, shows that the opened list holds finished items too: the quiz
    // row must open with 2 and 7, in that order.
    work.preAssessments.push_back(assessmentItem("QUIZ", 7, true, true));
    auto materials = show(materialsEvent("attended", work, true, false, "Closed"));
    ASSERT_TRUE(materials);
    ASSERT_EQ(shownSections(), "pre: resource QUIZ SURVEY POLL | post: resource QUIZ SURVEY POLL");
    struct Case {
        std::size_t section, row;
        std::vector<std::int64_t> resourceIDs;  // a resource list with these
        std::vector<std::int64_t> assessments;  // else a quiz list with these items
    };
    // Rows follow the table's order, not the input's: in pre-work, row 1 is the quizzes (2, 7),
    // row 2 the survey (3) and row 3 the poll (1). In post-work the same rows give 6, 5 and 4.
    const std::vector<Case> cases = {
        {0, 0, {2001, 2002}, {}}, {0, 1, {}, {2, 7}}, {0, 2, {}, {3}}, {0, 3, {}, {1}},
        {1, 0, {2003}, {}},       {1, 1, {}, {6}},    {1, 2, {}, {5}}, {1, 3, {}, {4}},
    };
    const auto depth = navigation->viewControllers().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.section) + "/" + std::to_string(c.row));
        auto cell = row(c.section, c.row);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver->tap(cell));
        driver->settle();  // the push is animated
        ASSERT_EQ(navigation->viewControllers().size(), depth + 1);
        auto top = navigation->viewControllers().back();
        // A case fills just one of its two lists, and the one that is filled decides which class
        // of screen is expected.
        if (!c.resourceIDs.empty()) {
            auto list = std::dynamic_pointer_cast<zova::CourseResourceListViewController>(top);
            ASSERT_TRUE(list) << "a resource list";
            EXPECT_EQ(list->resourceIDs(), c.resourceIDs);
            EXPECT_EQ(list->course(), materials->course);
            EXPECT_EQ(list->resources().size(), c.resourceIDs.size()) << "its records loaded";
        } else {
            auto list = std::dynamic_pointer_cast<zova::NUVCourseQSPListViewController>(top);
            ASSERT_TRUE(list && list->dataSource) << "a quiz list with items, not " << top->className();
            EXPECT_EQ(assessmentIDs(*list->dataSource), c.assessments);
            // The event is closed, so the disabled flag must reach the opened list along with the
            // items.
            for (const auto& item : *list->dataSource) EXPECT_EQ(item["isQSPEnabled"].boolValue(), std::optional<bool>(false));
            EXPECT_EQ(list->course(), materials->course);
        }
        navigation->popViewController(false);
        driver->runUntilIdle();
        ASSERT_EQ(navigation->viewControllers().size(), depth) << "back on the table";
        // The table is laid out again after the return, before the next row is looked up.
        reload();
    }
}

// show() still pushes the host screen itself; what is left out is handing the navigation
// controller to the data source. The depth is therefore taken after show(), and the taps land
// without changing it.
TEST_F(MaterialsTest, WithoutANavigationStackATapPushesNothing) {
    auto materials = show(materialsEvent("registered", fullWork()), false);
    ASSERT_TRUE(materials);
    const auto depth = navigation->viewControllers().size();
    for (std::size_t item = 0; item < 4; ++item) {
        ASSERT_TRUE(row(0, item));
        EXPECT_TRUE(driver->tap(row(0, item)));
        driver->runUntilIdle();
        EXPECT_EQ(navigation->viewControllers().size(), depth) << item;
    }
}

// The cell is loaded on its own, without a table. The values the checks below look at are set to
// something other than the expected state first, so a value that prepareForReuse() forgot would
// still be there.
TEST_F(MaterialsTest, ARowReusedForAnotherKindKeepsNothingOfTheLast) {
    auto cell = CourseMaterialsListCell::loadFromLayout();
    ASSERT_TRUE(cell && cell->redDotView() && cell->prerequisitesLabel() && cell->detailLabel());
    cell->courseMaterialType = CourseMaterialType::Quiz;
    cell->prerequisitesLabel()->setText("Quizzes");
    cell->detailLabel()->setText("1 of 2 items completed");
    cell->redDotView()->setHidden(false);
    cell->contentView()->setAlpha(0.5);
    cell->prepareForReuse();
    EXPECT_FALSE(cell->courseMaterialType);
    EXPECT_FALSE(cell->prerequisitesLabel()->text());
    EXPECT_FALSE(cell->detailLabel()->text());
    EXPECT_TRUE(cell->redDotView()->isHidden());
    EXPECT_DOUBLE_EQ(cell->contentView()->alpha(), 1.0);
    // The spoken label is put together from the visible texts, so with the texts gone and the dot
    // hidden it is an empty string and not a missing value.
    EXPECT_EQ(cell->accessibilityLabel(), std::optional<std::string>(""));
}

}  // namespace
}  // namespace materialstest
