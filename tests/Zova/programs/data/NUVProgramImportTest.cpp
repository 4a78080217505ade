// The program list reply becomes the learner's program tree: the fixture's three programs with
// their levels, sublevels, tasks and the current level's sections, found again by the next import
// (which then changes nothing), the images a change drops, and the links to the first sections
// set before the import's save.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "tests/Zova/programs/data/ProgramStoreTestSupport.hpp"

namespace programimporttest {

using namespace programtest;
using zova::NUVGuidedLearningSection;

namespace {

// Every test starts with the learn assets imported and no programs. The image helpers put files in
// the cache and tell which of them an import has removed.
class NUVProgramImportTest : public ProgramStoreTest {
protected:
    void SetUp() override {
        ProgramStoreTest::SetUp();
        // The assets must be there before any program import, because a sublevel's visibility
        // depends on whether the learner holds its content: 3001 is expected visible and 3002 is
        // not.
        importLearnAssets();
    }

    // Asks the app for the path, so the tests do not repeat the layout of the image files.
    static std::string imagePath(std::int64_t kind, std::int64_t ID) {
        return zova::NUVImageFiles::imagePathForType(kind, ID).value_or("");
    }
    // A cached image file for each kind and ID.
    static void writeImages(const std::vector<std::pair<std::int64_t, std::int64_t>>& images) {
        // The three bytes are no real image; the tests look just at whether the file exists.
        // ASSERT needs a function returning void, and a failure here leaves this helper, not the
        // test.
        for (auto [kind, ID] : images) ASSERT_TRUE(platform::writeFileAtomically(imagePath(kind, ID), platform::Data{1, 2, 3}));
    }
    // Names each absent file as "kind/ID", for example "13/1001" for the level image of 1001. The
    // result follows the order of the list passed in, so expected values must be written in that
    // order.
    static std::vector<std::string> missing(const std::vector<std::pair<std::int64_t, std::int64_t>>& images) {
        std::vector<std::string> gone;
        for (auto [kind, ID] : images)
            if (!exists(imagePath(kind, ID))) gone.push_back(std::to_string(kind) + "/" + std::to_string(ID));
        return gone;
    }
};

// Levels 1001 and 1002 belong to program 100 and level 1101 to program 200. The images of 1101,
// 2002, 2101 and 3002 are the control group: their records are left unchanged by the test that
// alters modification times, so they must outlive it.
const std::vector<std::pair<std::int64_t, std::int64_t>> fixtureImages{
    {zova::NUVImageTypeProgramLevel, 1001},    {zova::NUVImageTypeProgramLevelDark, 1001},
    {zova::NUVImageTypeProgramLevel, 1002},    {zova::NUVImageTypeProgramLevelDark, 1002},
    {zova::NUVImageTypeProgramLevel, 1101},    {zova::NUVImageTypeProgramTask, 2001},
    {zova::NUVImageTypeProgramTask, 2002},     {zova::NUVImageTypeProgramTask, 2101},
    {zova::NUVImageTypeProgramSublevel, 3001}, {zova::NUVImageTypeProgramSublevel, 3002},
};

TEST_F(NUVProgramImportTest, TheFixtureBecomesTheLearnersTree) {
    auto outcome = importPrograms(fixtureItems());
    ASSERT_TRUE(outcome.programs);
    EXPECT_FALSE(outcome.failure);
    ASSERT_EQ(outcome.programs->size(), 3u);
    std::vector<std::string> titles;
    // A title that is not text becomes "?", so it shows up in the comparison below instead of
    // shifting the list.
    for (const auto& learnerProgram : *outcome.programs) titles.push_back(learnerProgram->programTitle()->textValue().value_or("?"));
    EXPECT_EQ(titles, (std::vector<std::string>{"Monthly Store Compliance", "Quarterly Store Compliance",
                                                "Opt-in Leadership Program"}));
    EXPECT_EQ(count<NUVProgram>(), 3u);
    EXPECT_TRUE(programsWithID(400).empty()) << "a lower-case \"program\" item is not a program";

    auto monthly = program(100);
    ASSERT_TRUE(monthly);
    EXPECT_EQ(monthly->learnerID(), Learner);
    EXPECT_EQ(monthly->ulmarProgramID(), 10);
    EXPECT_EQ(monthly->storeTrelbyID(), 7);
    EXPECT_EQ(monthly->isMonthlyCompliance(), true);
    EXPECT_EQ(monthly->featured(), true);
    EXPECT_EQ(monthly->portraitImageURL(), "https://cdn.zova.example/programs/100%20portrait.png");
    // This also guards the sublevel loop further down, which dereferences levels 1001 and 1002
    // without a check of its own.
    EXPECT_EQ(levelIDs(*monthly), (std::vector<std::int64_t>{1001, 1002}));
    EXPECT_EQ(taskIDs(*monthly), (std::vector<std::int64_t>{2001, 2002})) << "a task item of store 0 never matches";
    ASSERT_TRUE(monthly->currentLevel());
    EXPECT_EQ(monthly->currentLevel()->levelID(), 1001);
    ASSERT_TRUE(monthly->nextLevel());
    EXPECT_EQ(monthly->nextLevel()->levelID(), 1002);

    auto first = level(*monthly, 1001);
    ASSERT_TRUE(first);
    // The title and the additional text are expected with plain characters, while the dashboard
    // message keeps its entity. Tasks and sublevels keep theirs in the additional text as well, so
    // decoding is a matter of the record and the attribute.
    EXPECT_EQ(first->title(), "Level 1 & more");
    EXPECT_EQ(first->additionalText(), "Keep <going>");
    EXPECT_EQ(first->levelMessageDashboard(), "Dashboard &amp; message") << "not decoded";
    EXPECT_EQ(first->imageURL(), "https://cdn.zova.example/levels/1001%20image.png");
    EXPECT_EQ(first->ulmarLevelID(), 501);
    EXPECT_EQ(first->learnerID(), Learner);
    // A level shares its program's modification time. A new time on the program therefore counts
    // for all its levels, which the image test below relies on.
    EXPECT_EQ(first->modifiedDate(), monthly->modifiedDate());
    ASSERT_TRUE(first->taskModules() && first->taskModules()->array());
    EXPECT_EQ(first->taskModules()->array()->size(), 2u);
    EXPECT_EQ(sublevelIDs(*first), (std::vector<std::int64_t>{3001, 3002, 3003})) << "a missing sublevel item is skipped";
    ASSERT_TRUE(first->currentSubLevel());
    EXPECT_EQ(first->currentSubLevel()->recommendationID(), 3001);

    // Each row is a different kind of content behind a sublevel. The values that differ between
    // rows are in the table; the ones shared by all four, such as the opt-out flag, are checked
    // inside the loop.
    struct SublevelCase {
        std::int64_t levelID, recommendationID;
        bool current, visible;
        std::int64_t position, sectionID;
    } sublevels[] = {
        {1001, 3001, true, true, 1, 8001},    // an asset the learner holds
        {1001, 3002, false, false, 2, 8002},  // an asset the learner does not hold
        {1001, 3003, false, true, 3, 8003},   // a collection by its principal ID (item of store 0)
        {1002, 3004, false, true, 1, 8004},   // a course
    };
    for (const auto& c : sublevels) {
        SCOPED_TRACE(c.recommendationID);
        auto found = sublevel(*level(*monthly, c.levelID), c.recommendationID);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->isCurrent(), c.current);
        EXPECT_EQ(found->isVisible(), c.visible);
        EXPECT_EQ(found->displayPosition(), c.position);
        EXPECT_EQ(found->optOutEnabled(), true);
        EXPECT_EQ(found->additionalText(), "Step &amp; go") << "not decoded for sublevels";
        // The link to the section is checked before its ID is read, so a sublevel without one ends
        // the test with a message, not a crash.
        ASSERT_TRUE(found->section());
        EXPECT_EQ(found->section()->sectionID(), c.sectionID);
        EXPECT_EQ(found->requiredForCompletion(), 1);
    }

    auto safety = task(*monthly, 2001);
    ASSERT_TRUE(safety);
    EXPECT_EQ(safety->displayPosition(), 1);
    EXPECT_EQ(safety->isComplianceTask(), true);
    EXPECT_EQ(safety->isVisible(), true);
    EXPECT_EQ(safety->featuredImageURL(), "https://cdn.zova.example/programs/task-2001-banner.png");
    EXPECT_EQ(safety->portraitImageURL(), "https://cdn.zova.example/programs/task%202001.png");
    EXPECT_EQ(safety->additionalText(), "Extra &amp; more");
    ASSERT_TRUE(safety->section());
    EXPECT_EQ(safety->section()->sectionID(), 8501);
    EXPECT_EQ(task(*monthly, 2002)->isVisible(), true);

    // The current level's own sections, for a level item of store 0.
    ASSERT_TRUE(monthly->currentLevelResource());
    // Two separate links of the program hold the current level's sections, one for the resource
    // and one for the workshop. Program 200 below has the first without the second.
    EXPECT_EQ(monthly->currentLevelResource()->sectionId(), 9001);
    ASSERT_TRUE(monthly->currentLevelWorkshop());
    EXPECT_EQ(monthly->currentLevelWorkshop()->sectionId(), 9002);

    auto quarterly = program(200);
    ASSERT_TRUE(quarterly);
    EXPECT_EQ(quarterly->isMonthlyCompliance(), false);
    EXPECT_EQ(levelIDs(*quarterly), (std::vector<std::int64_t>{1101, 1102, 1103}));
    // Level 1101 is current, so its direct successor 1102 is the one candidate. It is hidden, and
    // the search does not go on to 1103.
    EXPECT_FALSE(quarterly->nextLevel()) << "the successor is hidden, though a later level is not";
    EXPECT_EQ(taskIDs(*quarterly), (std::vector<std::int64_t>{2101, 2102})) << "a task item without a store matches";
    EXPECT_EQ(sublevel(*level(*quarterly, 1101), 3101)->isVisible(), false) << "an ASSET reference never matches a course";
    ASSERT_TRUE(quarterly->currentLevelResource());
    EXPECT_EQ(quarterly->currentLevelResource()->sectionId(), 9101);
    EXPECT_FALSE(quarterly->currentLevelWorkshop());

    auto optIn = program(300);
    ASSERT_TRUE(optIn);
    EXPECT_FALSE(optIn->currentLevelResource()) << "the level item is for another store";
    EXPECT_TRUE(optIn->isVisibleToLearner());

    // The totals catch records that hang on no program. Levels: 2 of program 100 and 3 of program
    // 200 leave 1 for program 300. Tasks: 2 and 2 leave 1. Sublevels: 3001 to 3004 and 3101 leave
    // 1.
    EXPECT_EQ(count<NUVProgramLevelSection>(), 4u);
    EXPECT_EQ(count<NUVProgramLevel>(), 6u);
    EXPECT_EQ(count<NUVProgramSublevel>(), 6u);
    EXPECT_EQ(count<NUVProgramTask>(), 5u);
}

TEST_F(NUVProgramImportTest, ImportingTheSameReplyAgainChangesNothing) {
    // The images are written before the first import, so this test also covers records that are
    // new: their first modification time must not count as a change.
    writeImages(fixtureImages);
    ASSERT_TRUE(importPrograms(fixtureItems()).programs);
    EXPECT_TRUE(missing(fixtureImages).empty()) << "a first import deletes no image";
    auto levelsBefore = count<NUVProgramLevel>();
    auto sectionsBefore = count<NUVGuidedLearningSection>();

    auto again = importPrograms(fixtureItems());
    ASSERT_TRUE(again.programs);
    EXPECT_EQ(again.programs->size(), 3u);
    // The number of saves is checked besides the row counts, since an import that writes equal
    // values again would keep the counts and still save.
    EXPECT_EQ(again.saves, 0) << "no row changed";
    EXPECT_TRUE(missing(fixtureImages).empty());
    EXPECT_EQ(count<NUVProgram>(), 3u);
    EXPECT_EQ(count<NUVProgramLevel>(), levelsBefore);
    EXPECT_EQ(count<NUVProgramLevelSection>(), 4u);
    EXPECT_EQ(count<NUVGuidedLearningSection>(), sectionsBefore);
}

TEST_F(NUVProgramImportTest, AChangedModificationTimeDropsTheNamedImagesOnce) {
    ASSERT_TRUE(importPrograms(fixtureItems()).programs);
    // A fresh copy of the items is changed, so the first import and the second differ in just the
    // three modification times set here.
    Array changed = fixtureItems();
    (*itemOf(changed, "PROGRAM", 100)).set("modifiedDate", 1790000000000);  // its levels' images
    (*itemOf(changed, "TASK", 2001)).set("modifiedDate", 1790000000000);
    (*itemOf(changed, "SUBLEVEL", 3001)).set("modifiedDate", 1790000000000);
    // The files are written after the first import, so whatever is gone later was removed by the
    // changed one.
    writeImages(fixtureImages);
    ASSERT_TRUE(importPrograms(changed).programs);
    // The new time on program 100 takes the normal and the dark images of both its levels. Task
    // 2001 and sublevel 3001 lose one image each, and images of records with an unchanged time
    // stay.
    EXPECT_EQ(missing(fixtureImages), (std::vector<std::string>{"13/1001", "14/1001", "13/1002", "14/1002", "10/2001",
                                                                "11/3001"}));
    // The dropped files are put back; otherwise a second removal could not be seen.
    writeImages(fixtureImages);
    ASSERT_TRUE(importPrograms(changed).programs);
    EXPECT_TRUE(missing(fixtureImages).empty()) << "the same times again drop nothing";
}

TEST_F(NUVProgramImportTest, FirstSectionLinksAreSavedWithTheImport) {
    // What a reader on the main context sees once the import has answered, before anything else
    // runs on the import's queue.
    std::vector<std::string> unlinked;
    int linked = 0;
    background()->performAndWait([&] {
        // The check runs inside the completion, while the import still occupies its queue. Links
        // set by a block queued behind the import would not be there yet and would show up as
        // unlinked.
        NUVProgram::insertOrUpdatePrograms(fixtureItems(), background(), &store(), [&](const auto&, const auto&) {
            // A second context reads from the store, so a link made in the import's context but
            // not yet saved counts as unlinked too.
            auto reader = store().newBackgroundContext();
            reader->performAndWait([&] {
                auto tasks = reader->fetch<NUVProgramTask>(platform::Fetch<NUVProgramTask>());
                auto sublevels = reader->fetch<NUVProgramSublevel>(platform::Fetch<NUVProgramSublevel>());
                ASSERT_TRUE(tasks && sublevels);
                for (const auto& task : *tasks) {
                    if (task->section()) ++linked;
                    else unlinked.push_back("task " + std::to_string(*task->recommendationID()));
                }
                for (const auto& sub : *sublevels) {
                    if (sub->section()) ++linked;
                    else unlinked.push_back("sublevel " + std::to_string(*sub->recommendationID()));
                }
            });
        });
    });
    // Comparing with an empty list makes a failure print which records have no section.
    EXPECT_EQ(unlinked, std::vector<std::string>{});
    // 5 tasks and 6 sublevels make 11. The count also fails when the completion is not called or
    // the fetches fail, cases in which the list of unlinked records would be empty as well.
    EXPECT_EQ(linked, 11);

    // The links are read once more through a newly opened store.
    openProgramStore();
    for (const auto& task : all<NUVProgramTask>()) EXPECT_TRUE(task->section()) << *task->recommendationID();
    for (const auto& sub : all<NUVProgramSublevel>()) EXPECT_TRUE(sub->section()) << *sub->recommendationID();
    // Without this count the two loops above would pass on an empty store.
    EXPECT_EQ(count<NUVProgramTask>(), 5u);
}

TEST_F(NUVProgramImportTest, BadInputSetsNothingAndLosesNothing) {
    // Elements that are no dictionary are ignored; the rest imports as usual.
    Array items = fixtureItems();
    // The junk goes in front of the real items, so an import that stopped at the first bad element
    // would find no program at all.
    items.insert(items.begin(), {Value(5), Value("PROGRAM"), Value(), Value(Array{}), Value(Dictionary{})});
    // Nulls and wrong types empty their attributes.
    Dictionary& quarterly = *itemOf(items, "PROGRAM", 200);
    for (const char* key : {"title", "desc", "partNumber", "featured", "ulmarProgramID", "programEntryDate"})
        quarterly.set(key, Value());
    // A date sent as a string of digits is not converted: the attribute ends up empty, as it does
    // for a null.
    quarterly.set("publishDate", "1767225600000");
    quarterly.set("portraitImageURL", 7);
    quarterly.set("calendarTaskView", "monthly");
    auto outcome = importPrograms(items);
    ASSERT_TRUE(outcome.programs);
    EXPECT_EQ(outcome.programs->size(), 3u);
    auto stored = program(200);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->title(), std::nullopt);
    EXPECT_EQ(stored->featured(), std::nullopt);
    EXPECT_EQ(stored->ulmarProgramID(), std::nullopt);
    EXPECT_EQ(stored->publishDate(), std::nullopt);
    EXPECT_EQ(stored->portraitImageURL(), std::nullopt);
    // A wrong type in calendarTaskView gives a plain false here, not an empty value like the other
    // attributes.
    EXPECT_EQ(stored->isMonthlyCompliance(), false);
    EXPECT_EQ(levelIDs(*stored), (std::vector<std::int64_t>{1101, 1102, 1103}));
    // The second program of the answer is 200. Its stored title is empty, yet the display title is
    // an empty text and not an absent value.
    EXPECT_EQ(outcome.programs->at(1)->programTitle(), Value(""));

    // A reply without programs changes nothing and answers an empty list.
    auto none = importPrograms(Array{Value(Dictionary{{"recommendationType", "TASK"}, {"recommendationID", 2001}})});
    // An empty list and no list are different answers: the empty one means the reply held no
    // programs, while no list means that nothing was imported.
    ASSERT_TRUE(none.programs);
    EXPECT_TRUE(none.programs->empty());
    EXPECT_EQ(count<NUVProgram>(), 3u);
    EXPECT_EQ(count<NUVProgramTask>(), 5u);
}

TEST_F(NUVProgramImportTest, AFailedReadOfTheStoredProgramsChangesNothing) {
    ASSERT_TRUE(importPrograms(fixtureItems()).programs);
    // The new title is the trace to look for: if any part of the failed import got through,
    // program 100 would be called "Renamed".
    Array renamed = fixtureItems();
    (*itemOf(renamed, "PROGRAM", 100)).set("title", "Renamed");
    // Another connection holding the file locked makes the read fail.
    sqlite3* lock = nullptr;
    ASSERT_EQ(sqlite3_open(zova::NUVPersistentStore::commonDatabasePath().c_str(), &lock), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto failed = importPrograms(renamed);
    // The lock has to go before the counts below, which read the same file.
    sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(lock);
    EXPECT_FALSE(failed.programs) << "no list: it would clear the learner's programs";
    EXPECT_TRUE(failed.failure);
    EXPECT_EQ(failed.saves, 0);
    bool pending = true;
    // Checked on the context's own queue. A record left pending here would be written by the next
    // save of this context, long after the import had reported its failure.
    background()->performAndWait([&] { pending = background()->hasChanges(); });
    EXPECT_FALSE(pending) << "nothing inserted or changed";
    EXPECT_EQ(count<NUVProgram>(), 3u);
    EXPECT_EQ(program(100)->title(), "Monthly Store Compliance");

    // Without a learner: nothing imported, no list, no failure.
    signOut();
    // Being signed out is not an error: the list is absent as after a failed read, and the failure
    // is what tells the two apart.
    auto noLearner = importPrograms(renamed);
    EXPECT_FALSE(noLearner.programs);
    EXPECT_FALSE(noLearner.failure);
    signIn(Learner);
    EXPECT_EQ(program(100)->title(), "Monthly Store Compliance");
}

}  // namespace
}  // namespace programimporttest
