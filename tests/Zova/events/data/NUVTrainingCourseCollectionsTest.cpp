// The collections that hold a course: the primary one by its principal ID, and the others the
// learner has, learning paths aside, newest change first. Collections are imported the way the
// recommendations reply brings them, for each learner in turn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "tests/Zova/events/data/EventStoreTestSupport.hpp"

namespace {

using namespace eventtest;
using zova::NUVGuidedLearningMetaData;
using zova::NUVGuidedLearningUserData;

// The course whose collections are looked up. Course 9 stands in the fixtures as the other one,
// listed by collection 6 alone.
constexpr std::int64_t Course = 8;

// The ID comes as a Value and not as a number so that a test can put a text where a number
// belongs, as collection 7 does with "9".
Value entity(const char* type, Value id) {
    return Value(Dictionary{{"entityType", type}, {"entityId", std::move(id)}, {"isMandatory", false}});
}
// Each section gets position 1, so the two sections of collection 8 tie. The tests depend only on
// which courses a collection lists, not on where.
Value section(std::int64_t id, Array entities) {
    return Value(Dictionary{{"sectionId", id}, {"title", "Section " + std::to_string(id)}, {"displayPosition", 1},
                            {"entities", Value(std::move(entities))}});
}
// Collection id has principal ID id + 5000.
Value collection(std::int64_t id, std::optional<std::string> type, std::int64_t modified, const std::string& title,
                 Array sections) {
    // The two IDs must differ, or a lookup that mixed them up would still pass. Collection 1 has
    // principal ID 5001, and no collection here has 5001 as its own ID.
    Dictionary item{{"recommendationID", id}, {"principalID", id + 5000},   {"title", title},
                    {"partNumber", "C-" + std::to_string(id)}, {"modifiedDate", modified}, {"completed", false},
                    {"sections", Value(std::move(sections))}};
    // Without a type the key is left out altogether, not set to null. Collection 5 is the one that
    // needs this.
    if (type) item.set("recommendationType", *type);
    return Value(std::move(item));
}
// The single section takes ten times the collection's ID, so collection 3 has section 30. That
// keeps section IDs apart from those written out by hand in SetUp.
Value holding(std::int64_t id, std::optional<std::string> type, std::int64_t modified, const std::string& title) {
    return collection(id, std::move(type), modified, title, {section(id * 10, {entity("COURSE", Value(Course))})});
}
// Must use the same offset as collection() above. With another one the cases that expect no
// primary collection would pass for the wrong reason.
constexpr std::int64_t principalOf(std::int64_t collectionID) { return collectionID + 5000; }

// SetUp signs in each learner before importing that learner's collections and ends with Learner
// signed in, which is who the tests run as. The course itself is not stored here; a test that
// needs the record calls importCourse.
class CourseCollectionsTest : public EventStoreTest {
protected:
    void SetUp() override {
        EventStoreTest::SetUp();
        // Another learner's collection that lists the course; the learner never sees it.
        signIn(OtherLearner);
        // Its date, 5000, is newer than any of the learner's, so a leak between learners would put
        // 20 at the front of the list.
        importCollections({holding(20, "COLLECTION", 5000, "Other learner's")});
        signIn(Learner);
        // The dates give the expected order: 2 (300), 8 (200), then 3 and 1, both at 100 and split
        // by the titles "A" and "B", then 5 (50). Collections that must stay out have newer dates,
        // from 600 to 900, so one let in by mistake would show up first.
        importCollections({
            holding(1, "COLLECTION", 100, "B"),
            holding(2, "COLLECTION", 300, "C"),
            holding(3, "WRAPPER", 100, "A"),
            holding(4, "LEARNING", 900, "Path"),
            holding(5, std::nullopt, 50, "No type"),
            collection(6, "COLLECTION", 800, "Other course", {section(60, {entity("COURSE", Value(9))})}),
            // A course entity whose id is a text: the collection lists no course at all.
            collection(7, "COLLECTION", 700, "Text id",
                       {section(70, {entity("COURSE", Value(Course)), entity("COURSE", Value("9"))})}),
            // The course in two sections: the collection once.
            collection(8, "COLLECTION", 200, "Twice",
                       {section(80, {entity("COURSE", Value(Course))}), section(81, {entity("COURSE", Value(Course))})}),
            // Nested in each other; holding the course only through nesting does not count.
            collection(9, "COLLECTION", 600, "Nests 10", {section(90, {entity("RECOMMENDATION", Value(10))})}),
            collection(10, "COLLECTION", 600, "Nests 9", {section(100, {entity("RECOMMENDATION", Value(9))})}),
        });
    }

    void importCollections(const Array& items) {
        std::vector<platform::Error> errors;
        main()->performAndWait([&] {
            NUVGuidedLearningMetaData::createGuidedAssets(items, main(), [&](bool, const auto& found) { errors = found; });
            // A failed ASSERT leaves only this block, not the function, so the check of the errors
            // below still runs.
            ASSERT_TRUE(main()->save());
        });
        EXPECT_TRUE(errors.empty());
    }

    // The learner's course as the events import stores it, read on the main context.
    std::shared_ptr<NUVTrainingCourse> importCourse(std::optional<std::int64_t> primaryPrincipalID) {
        // A course arrives only inside a session of an event, so one of each is wrapped around it.
        // The result is null when the import fails or stores no course, which callers must check.
        auto course = courseJSON(Course);
        if (primaryPrincipalID) course.set("primaryCollectionPrincipalId", *primaryPrincipalID);
        auto session = sessionJSON(80);
        session.set("course", Value(std::move(course)));
        auto event = eventJSON(800);
        event.set("sessions", Array{Value(std::move(session))});
        if (!importEvents({Value(std::move(event))})) return nullptr;
        auto courses = all<NUVTrainingCourse>();
        EXPECT_EQ(courses.size(), 1u);
        return courses.empty() ? nullptr : courses.front();
    }

    // A null record or one without an ID becomes -1 instead of being skipped, so the comparison
    // with the expected list fails rather than hiding it.
    static std::vector<std::int64_t> IDsOf(const NUVTrainingCourse::Collections& records) {
        std::vector<std::int64_t> IDs;
        for (const auto& record : records) IDs.push_back(record ? record->guidedLearningID().value_or(-1) : -1);
        return IDs;
    }
};

// Newest change first, then by title; wrappers and untyped collections in, learning paths out.
const std::vector<std::int64_t> HoldingCourse{2, 8, 3, 1, 5};

// With no primary collection the plain list comes back: 4 is out for its type, 6 for its course, 7
// for its text ID, and 9 and 10 because they only hold each other.
TEST_F(CourseCollectionsTest, CollectionsContainingTheCourseAreTheLearnersThatListItDirectly) {
    auto course = importCourse(std::nullopt);
    ASSERT_TRUE(course);
    EXPECT_EQ(IDsOf(course->collectionsContainingCourse()), HoldingCourse);
    for (const auto& record : course->collectionsContainingCourse()) {
        EXPECT_EQ(record->learnerID(), Learner);
        EXPECT_EQ(record->managedObjectContext(), main());
    }

    // The same course object gave five collections a moment ago, so the lookup goes by who is
    // signed in at the time of the call.
    signOut();
    EXPECT_TRUE(course->collectionsContainingCourse().empty());
    EXPECT_TRUE(NUVTrainingCourse::collectionsForCourse(Course, principalOf(1)).empty());
}

TEST_F(CourseCollectionsTest, ACourseOfTheBackgroundContextIsLookedUpInThatContext) {
    ASSERT_TRUE(importCourse(std::nullopt));
    std::vector<std::int64_t> IDs;
    // This stays true for an empty result too, so it proves something only together with the
    // comparison of the IDs.
    bool ownContext = true;
    background()->performAndWait([&] {
        auto courses = background()->fetch<NUVTrainingCourse>(platform::Fetch<NUVTrainingCourse>());
        ASSERT_TRUE(courses && courses->size() == 1);
        auto found = courses->front()->collectionsContainingCourse();
        IDs = IDsOf(found);
        for (const auto& record : found) ownContext = ownContext && record->managedObjectContext() == background();
    });
    EXPECT_EQ(IDs, HoldingCourse);
    EXPECT_TRUE(ownContext);
}

// Unlike the list, the primary lookup accepts a learning path: 4 is found here although the list
// leaves it out.
TEST_F(CourseCollectionsTest, ThePrimaryCollectionIsTheLearnersOneOfThePrincipalIDWhenItListsTheCourse) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> principalID;
        std::optional<std::int64_t> expected;
    };
    const Case cases[] = {
        {"no principal ID", std::nullopt, std::nullopt},
        {"a collection listing the course", principalOf(1), 1},
        {"a learning path listing the course", principalOf(4), 4},
        {"a collection of another course", principalOf(6), std::nullopt},
        {"a collection listing a text id", principalOf(7), std::nullopt},
        {"holding the course only through nesting", principalOf(9), std::nullopt},
        {"another learner's collection", principalOf(20), std::nullopt},
        {"no such collection", 4242, std::nullopt},
    };
    auto course = importCourse(principalOf(1));
    ASSERT_TRUE(course);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the field changes between cases, so primaryCollection() has to look afresh each
        // time. A result kept from the second case would give 1 where the third expects 4.
        course->setPrimaryCollectionPrincipalID(c.principalID);
        auto primary = course->primaryCollection();
        EXPECT_EQ(primary ? primary->guidedLearningID() : std::nullopt, c.expected);
    }
}

TEST_F(CourseCollectionsTest, CollectionsForACourseStartWithThePrimaryOneAndListEachCollectionOnce) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> principalID;
        std::vector<std::int64_t> expected;
    };
    // A primary collection already in the list moves to the front and leaves its old place: 2, 8,
    // 3, 1, 5 becomes 3, 2, 8, 1, 5. Learning path 4 is added as a sixth entry, and a primary that
    // does not qualify changes nothing.
    const Case cases[] = {
        {"no principal ID", std::nullopt, HoldingCourse},
        {"an ordinary primary collection", principalOf(3), {3, 2, 8, 1, 5}},
        {"a learning path as primary", principalOf(4), {4, 2, 8, 3, 1, 5}},
        {"a primary that does not list the course", principalOf(6), HoldingCourse},
        {"another learner's primary", principalOf(20), HoldingCourse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IDsOf(NUVTrainingCourse::collectionsForCourse(Course, c.principalID)), c.expected);
    }
    // Collection 7 also names course 9, but as the text "9", so only 6 counts.
    EXPECT_EQ(IDsOf(NUVTrainingCourse::collectionsForCourse(9, std::nullopt)), (std::vector<std::int64_t>{6}));
    // Collection 1 exists under this principal ID but does not list course 77, so it is not put in
    // front of the empty list.
    EXPECT_TRUE(NUVTrainingCourse::collectionsForCourse(77, principalOf(1)).empty());

    // The other learner sees only their own collection.
    signIn(OtherLearner);
    // Principal ID 5001 belongs to the first learner's collection and therefore adds nothing here.
    EXPECT_EQ(IDsOf(NUVTrainingCourse::collectionsForCourse(Course, principalOf(1))), (std::vector<std::int64_t>{20}));
}

}  // namespace
