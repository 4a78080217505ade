// The section lookups no screen asks for yet: collections kept only when they lead somewhere, a
// collection found by the start of its part number, training courses by ID, a section's flag.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Platform/storage/UserDefaults.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "tests/Zova/learn/data/sections/SectionsTestSupport.hpp"

namespace sectionlookupstest {

using namespace sectionstest;

// Builds collections, sections and learner records in the test's store, then puts them through the
// Section lookups and checks what comes back. Two of those lookups, the empty-collection filter
// and the part-number search, answer through a callback that is queued on the main context. Their
// tests therefore check that nothing has been answered on return, and then run the main loop until
// the callback sets a flag. Training mode belongs to the shared session rather than to the
// fixture, so teardown switches it off and removes its stored key before the base class cleans up.
class SectionLookupsTest : public SectionsTest {
protected:
    void TearDown() override {
        zova::NUVAppSession::sharedSession().setTrainingMode(false);
        (void)platform::UserDefaults::standard().remove(zova::NUVAppSession::TrainingModeKey);
        SectionsTest::TearDown();
    }

    static std::vector<std::int64_t> collectionIDs(const Section::CollectionRecords& records) {
        std::vector<std::int64_t> ids;
        // A null record and a record without an ID both become -1, so one that wrongly got through
        // shows up as a mismatch in the ID list.
        for (const auto& record : records) ids.push_back(record ? record->guidedLearningID().value_or(-1) : -1);
        return ids;
    }

    // What the part-number lookup answered, once it did.
    std::optional<std::int64_t> lookUp(const std::string& partNumber) {
        // The callback writes to these locals by reference, so the method has to run the loop
        // until the answer arrives before it returns them. A null record leaves found empty, which
        // is how the cases express "no match".
        bool answered = false;
        std::optional<std::int64_t> found;
        Section::fetchGuidedLearningByPartNumber(partNumber, [&](const std::shared_ptr<CollectionUser>& record) {
            answered = true;
            if (record) found = record->guidedLearningID();
        });
        EXPECT_FALSE(answered) << "the read waits for the main context's queue";
        EXPECT_TRUE(runMainUntil([&] { return answered; }));
        return found;
    }
};

// Only collections with a section holding something the learner has stay, in their order; the
// work is queued, on the main context when no context is given.
TEST_F(SectionLookupsTest, RemovingEmptyCollectionsKeepsThoseThatLeadSomewhere) {
    holdAsset(7);
    auto leads = collection(1);
    section(leads, 11, {entity("ASSET", 99)});
    section(leads, 12, {entity("ASSET", 7)});
    auto missing = collection(2);
    section(missing, 21, {entity("ASSET", 99), entity("RECOMMENDATION", 77)});
    auto bare = collection(3);
    auto throughNested = collection(4);
    section(throughNested, 41, {entity("RECOMMENDATION", 1)});
    // Collection 4 stays because it leads to 1, whose section 12 holds asset 7 even though section
    // 11 lists only the missing 99. Collection 2 lists 99 and 77, neither of which the learner
    // has, and 3 has no sections. The null entry is dropped too, which leaves 4 and 1.
    Section::CollectionRecords records{learnerRecordOf(throughNested), learnerRecordOf(missing), nullptr,
                                       learnerRecordOf(bare), learnerRecordOf(leads)};

    for (const auto& context : {main(), Section::Context{}}) {
        SCOPED_TRACE(context ? "main context given" : "no context");
        bool answered = false;
        Section::CollectionRecords kept;
        Section::removeEmptyCollections(records, context, [&](const Section::CollectionRecords& result) {
            answered = true;
            kept = result;
        });
        EXPECT_FALSE(answered);
        ASSERT_TRUE(runMainUntil([&] { return answered; }));
        EXPECT_EQ(collectionIDs(kept), (std::vector<std::int64_t>{4, 1}));
    }
}

TEST_F(SectionLookupsTest, ACollectionIsFoundByTheStartOfItsPartNumber) {
    auto first = collection(1);
    first->setPartNumber("COL-100-A");
    auto second = collection(2);
    second->setPartNumber("COL-200");
    auto others = collection(3, LearnerB);
    others->setPartNumber("OTHER-1");
    // Only the first collection is marked visible, so COL-100 is found in both modes while COL-200
    // disappears once training mode is on.
    learnerRecordOf(first)->setVisibleInTrainingMode(true);

    struct Case {
        const char* partNumber;
        bool training;
        std::optional<std::int64_t> found;
    };
    // The given text must be a prefix of the stored number, not the reverse: COL-200-X is longer
    // than the stored COL-200 and finds nothing.
    const Case cases[] = {
        {"COL-100", false, 1},
        {"COL-2", false, 2},
        {"COL-200-X", false, std::nullopt},
        {"col-100", false, std::nullopt},     // the start as written
        {"OTHER", false, std::nullopt},       // another learner's
        {"COL-100", true, 1},
        {"COL-200", true, std::nullopt},      // not shown in training mode
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.partNumber) + (c.training ? " (training)" : ""));
        zova::NUVAppSession::sharedSession().setTrainingMode(c.training);
        EXPECT_EQ(lookUp(c.partNumber), c.found);
    }
}

TEST_F(SectionLookupsTest, WithoutALearnerThePartNumberLookupAnswersNoneAtOnce) {
    collection(1)->setPartNumber("COL-1");
    signOut();
    bool answered = false;
    bool none = false;
    Section::fetchGuidedLearningByPartNumber("COL", [&](const std::shared_ptr<CollectionUser>& record) {
        answered = true;
        none = record == nullptr;
    });
    // The loop is not run here, so the flag can only be true if the callback ran inside the call
    // itself.
    EXPECT_TRUE(answered);
    EXPECT_TRUE(none);
}

TEST_F(SectionLookupsTest, TrainingCoursesAreReadByTheirIDs) {
    for (std::int64_t id : {1, 2, 3}) main()->insert<zova::NUVTrainingCourse>()->setCourseID(id);

    auto found = Section::fetchCourses({3, 1, 42}, main());
    ASSERT_TRUE(found);
    std::vector<std::int64_t> ids;
    for (const auto& object : *found) {
        auto course = std::dynamic_pointer_cast<zova::NUVTrainingCourse>(object);
        // This must be a fatal check, because the cast gives null for any other record type and
        // the next line dereferences it.
        ASSERT_TRUE(course) << "answered as the events library's records";
        ids.push_back(course->courseID().value_or(0));
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 3}));
    // With no IDs, or with no context, the result itself is absent; it is not an empty list.
    EXPECT_FALSE(Section::fetchCourses({}, main()));
    EXPECT_FALSE(Section::fetchCourses({1}, nullptr));
}

TEST_F(SectionLookupsTest, ASectionsCompletedFlagReadsFalseOutOfRangeAndWhenAbsent) {
    auto owner = collection(1);
    auto done = section(owner, 11, {}, 1);
    done->setCompleted(true);
    auto open = section(owner, 12, {}, 2);
    auto unsaid = section(owner, 13, {}, 3);
    unsaid->setCompleted(std::nullopt);
    open->setCompleted(false);
    // Passing true keeps these sections although they hold no entities. They come back sorted by
    // display position, so positions 1, 2 and 3 become indexes 0, 1 and 2 below.
    auto infos = Section::fetchSections(linkedSections(owner), true);
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_TRUE(Section::completed(infos, 0));
    EXPECT_FALSE(Section::completed(infos, 1));
    EXPECT_FALSE(Section::completed(infos, 2));
    // Three sections make 3 the first index past the end.
    EXPECT_FALSE(Section::completed(infos, 3));
    EXPECT_FALSE(Section::completed(infos, -1));
    EXPECT_FALSE(Section::completed({}, 0));
}

}  // namespace sectionlookupstest
