/*
 * Tests the helpers around managed objects: the list driver that reports changes, index path
 * checks, dictionary representations, the array transformer and the numbered caches. They run on a
 * small model of courses and chapters in one file, built directly on a persistent container and
 * not through NUVPersistentStore. Most tests work on unsaved objects of the main context, and the
 * list tests call processPendingChanges to have their changes reported. The caches are shared by
 * the whole process, so their contents don't end with a fixture.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/Cache.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/runtime/MemoryWarning.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "StoreTestSupport.hpp"
#include "Zova/store/NUVArrayTransformer.hpp"
#include "Zova/store/NUVCache.hpp"
#include "Zova/store/NUVFetchedResultsAdditions.hpp"
#include "Zova/store/NUVFetchedResultsController.hpp"
#include "Zova/store/NUVManagedObjectAdditions.hpp"

namespace storetest {

// Declared ahead because the two entities refer to each other in their relationships.
class TestChapter;

// Covers the kinds of property the dictionary tests need: plain attributes, a transformable value,
// a to-many and a to-one relationship. Deleting a course takes its chapters along, while deleting
// a featured chapter just clears the reference.
class TestCourse : public platform::ManagedObject {
    STORE_ENTITY(TestCourse, platform::ManagedObject)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Integer, rank, setRank)
    STORE_TRANSFORMABLE(tags, setTags, "NUVArrayTransformer")
    STORE_TO_MANY(TestChapter, chapters, "course", Cascade)
    STORE_TO_ONE(TestChapter, featured, setFeatured, "", Nullify)
};

// Its course relationship is the other end of the course's chapters, so setting the course also
// adds the chapter there; the dictionary test relies on this.
class TestChapter : public platform::ManagedObject {
    STORE_ENTITY(TestChapter, platform::ManagedObject)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_TO_ONE(TestCourse, course, setCourse, "chapters", Nullify)
};

}  // namespace storetest

namespace {

using storetest::TestChapter;
using storetest::TestCourse;
using platform::IndexPath;
using ChangeType = platform::FetchedResultsControllerDelegate::ChangeType;

// Builds a container with a single store for each test, in the base fixture's documents directory.
// A model that can't be made is a fatal failure, and the test body is then skipped.
class NUVStoreHelpersTest : public zovatest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Registered before the model is made, because the course's tags attribute refers to the
        // transformer by name.
        zova::NUVArrayTransformer::registerTransformer();
        platform::Error error;
        auto model = platform::ManagedObjectModel::make(
            {{"CommonConfig", {platform::entity<TestCourse>(), platform::entity<TestChapter>()}}}, &error);
        ASSERT_TRUE(model) << error.localizedDescription();
        container_ = std::make_shared<platform::PersistentContainer>("Database", model);
        container_->persistentStoreDescriptions = {{"CommonConfig", documents() + "/helpers.sqlite"}};
        container_->loadPersistentStores({});
        context_ = container_->viewContext();
    }

    // Leaves the course unsaved; fetches in the same context find it all the same.
    std::shared_ptr<TestCourse> course(const std::string& title, std::int64_t rank) {
        auto course = context_->insert<TestCourse>();
        course->setTitle(title);
        course->setRank(rank);
        return course;
    }

    // Makes a new controller on each call, without fetching. A test has to call performFetch or
    // hand it to a list, which fetches by itself.
    std::shared_ptr<platform::FetchedResultsController> coursesByRank() {
        platform::FetchRequest request = platform::FetchRequest::of<TestCourse>();
        request.sortDescriptors = {{"rank"}};
        return platform::FetchedResultsController::make(request, context_);
    }

    std::shared_ptr<platform::PersistentContainer> container_;
    std::shared_ptr<platform::ManagedObjectContext> context_;
};

// An insert has no starting path and a delete no final one, so both are optional. The defaulted
// comparison covers all four fields, which lets a test compare a whole sequence at once.
struct ObjectChange {
    std::string title;
    ChangeType type;
    std::optional<IndexPath> from, to;
    bool operator==(const ObjectChange&) const = default;
};

// Keeps the changes in the order they arrive. The title is copied at that moment, so an entry
// stays readable after its object is deleted.
class RecordingList : public zova::NUVFetchedResultsController {
public:
    void controllerDidChangeObject(platform::FetchedResultsController&, const std::shared_ptr<platform::ManagedObject>& object,
                                   std::optional<IndexPath> indexPath, ChangeType type,
                                   std::optional<IndexPath> newIndexPath) override {
        changes.push_back({object->attribute<std::string>("title").value_or(""), type, indexPath, newIndexPath});
    }
    std::vector<ObjectChange> changes;
};

TEST_F(NUVStoreHelpersTest, AListReportsInsertMoveAndDeleteWithTheirIndexPaths) {
    course("ten", 10);
    course("twenty", 20);
    auto thirty = course("thirty", 30);
    ASSERT_TRUE(context_->save());

    auto list = std::make_shared<RecordingList>();
    list->setFetchedResultsController(coursesByRank());
    ASSERT_EQ(list->fetchedResultsController()->fetchedObjects().size(), 3u);

    course("fifteen", 15);
    // Processing after each step makes it a change of its own, with paths that refer to the rows
    // just before and after it; together the three would be reported as one batch.
    context_->processPendingChanges();
    thirty->setRank(5);
    context_->processPendingChanges();
    auto fetched = list->fetchedResultsController()->fetchedObjects();
    ASSERT_EQ(fetched.size(), 4u);
    // The rows are now thirty (5), ten (10), fifteen (15) and twenty (20), so index 3 is the last.
    context_->deleteObject(fetched[3]);  // "twenty"
    context_->processPendingChanges();

    // Fifteen goes in between ten and twenty, at row 1. That pushes thirty to row 3, from where
    // its new rank 5 takes it to row 0. Twenty is then at row 3 when it is deleted.
    std::vector<ObjectChange> expected = {
        {"fifteen", ChangeType::Insert, std::nullopt, IndexPath{0, 1}},
        {"thirty", ChangeType::Move, IndexPath{0, 3}, IndexPath{0, 0}},
        {"twenty", ChangeType::Delete, IndexPath{0, 3}, std::nullopt},
    };
    EXPECT_EQ(list->changes, expected);
}

TEST_F(NUVStoreHelpersTest, AfterLogoutAListHearsNothingUntilItStartsAgain) {
    course("ten", 10);
    auto list = std::make_shared<RecordingList>();
    auto controller = coursesByRank();
    list->setFetchedResultsController(controller);

    // The logout notification alone stops the list; its controller stays set, so startFetching can
    // take it up again.
    platform::NotificationCenter::defaultCenter().post("ApplicationWillLogout");
    course("twenty", 20);
    context_->processPendingChanges();
    EXPECT_TRUE(list->changes.empty());

    list->startFetching();
    // The new fetch includes "twenty", inserted while the list was silent. It isn't reported
    // afterwards: the one recorded change below is "thirty", at row 2 after ten and twenty.
    EXPECT_EQ(list->fetchedResultsController()->fetchedObjects().size(), 2u);
    course("thirty", 30);
    context_->processPendingChanges();
    ASSERT_EQ(list->changes.size(), 1u);
    EXPECT_EQ(list->changes[0].to, (IndexPath{0, 2}));

    // The same list again changes nothing; a destroyed driver leaves the list without a delegate.
    list->setFetchedResultsController(controller);
    EXPECT_EQ(controller->delegate(), list);
    // The controller holds its delegate without keeping it alive, so dropping the last reference
    // here destroys the list, and the controller must then report no delegate.
    list.reset();
    EXPECT_EQ(controller->delegate(), nullptr);
}

// Two courses fill rows 0 and 1 of section 0. A section that doesn't exist counts 0 objects, and
// both row 2, one past the end, and section 1 are refused, so a stale path can be tested before it
// is used.
TEST_F(NUVStoreHelpersTest, IndexPathAdditionsStayInsideTheResults) {
    course("ten", 10);
    course("twenty", 20);
    auto controller = coursesByRank();
    ASSERT_TRUE(controller->performFetch());
    EXPECT_EQ(zova::NUVFetchedResultsAdditions::numberOfOjectsInSection(*controller, 0), 2u);
    EXPECT_EQ(zova::NUVFetchedResultsAdditions::numberOfOjectsInSection(*controller, 1), 0u);
    EXPECT_TRUE(zova::NUVFetchedResultsAdditions::containsIndexPath(*controller, {0, 1}));
    EXPECT_FALSE(zova::NUVFetchedResultsAdditions::containsIndexPath(*controller, {0, 2}));
    EXPECT_FALSE(zova::NUVFetchedResultsAdditions::containsIndexPath(*controller, {1, 0}));
}

TEST_F(NUVStoreHelpersTest, DictionaryRepresentations) {
    auto algebra = course("algebra", 1);
    algebra->setTags(platform::Value(platform::Array{"math", "school"}));
    auto chapter = context_->insert<TestChapter>();
    chapter->setTitle("one");
    chapter->setCourse(algebra);
    // Never given a value, so its attributes must show up as null and not be left out.
    auto empty = context_->insert<TestCourse>();

    EXPECT_EQ(zova::NUVManagedObjectAdditions::entityName<TestCourse>(), "TestCourse");
    EXPECT_EQ(zova::NUVManagedObjectAdditions::dictionaryRepresentation(*empty),
              (platform::Dictionary{{"title", nullptr}, {"rank", nullptr}, {"tags", nullptr}}));

    platform::Dictionary chapterDictionary{{"title", "one"}};
    // To-one relationships are arrays too: the unset featured chapter becomes an empty one, and
    // the chapter's course below an array of one dictionary. The chapter inside has no course key,
    // which keeps the two from nesting in each other without end.
    platform::Dictionary courseDictionary{{"title", "algebra"},
                                          {"rank", 1},
                                          {"tags", platform::Array{"math", "school"}},
                                          {"chapters", platform::Array{chapterDictionary}},
                                          {"featured", platform::Array{}}};
    EXPECT_EQ(zova::NUVManagedObjectAdditions::dictionaryRepresentationWithRelationships(*algebra), courseDictionary);
    // Relationships are not followed further.
    EXPECT_EQ(zova::NUVManagedObjectAdditions::dictionaryRepresentationWithRelationships(*chapter),
              (platform::Dictionary{{"title", "one"},
                                    {"course", platform::Array{platform::Dictionary{
                                                   {"title", "algebra"}, {"rank", 1}, {"tags", platform::Array{"math", "school"}}}}}}));
    EXPECT_EQ(zova::NUVManagedObjectAdditions::dictionaryRepresentationWithRelationships(*empty)["chapters"],
              platform::Value(platform::Array{}));
}

TEST_F(NUVStoreHelpersTest, TheArrayTransformerKeepsArraysAndTextsThroughTheFile) {
    auto listed = course("listed", 1);
    listed->setTags(platform::Value(platform::Array{"a", "b"}));
    auto named = course("named", 2);
    named->setTags(platform::Value("solo"));
    ASSERT_TRUE(context_->save());

    // A second context has to read the values back from the file; the first would answer with the
    // objects it still holds in memory.
    auto fresh = container_->newBackgroundContext();
    fresh->performAndWait([&] {
        platform::FetchRequest request = platform::FetchRequest::of<TestCourse>();
        request.sortDescriptors = {{"rank"}};
        auto courses = fresh->fetch<TestCourse>(request);
        // A fatal assertion leaves just this block and not the test, but it keeps the indexing
        // below from reaching missing courses.
        ASSERT_TRUE(courses && courses->size() == 2);
        EXPECT_EQ((*courses)[0]->tags(), platform::Value(platform::Array{"a", "b"}));
        EXPECT_EQ((*courses)[1]->tags(), platform::Value("solo"));
    });

    auto transformer = platform::ValueTransformer::valueTransformerForName("NUVArrayTransformer");
    ASSERT_TRUE(std::dynamic_pointer_cast<const zova::NUVArrayTransformer>(transformer));
    // Three arbitrary bytes are no stored value, so decoding them must give nothing instead of
    // failing.
    EXPECT_EQ(transformer->reverseTransformedValue(platform::Data{1, 2, 3}), std::nullopt);
    EXPECT_EQ(zova::NUVArrayTransformer::allowedTopLevelClasses(),
              (std::vector<platform::Value::Type>{platform::Value::Type::Array, platform::Value::Type::Text}));
}

TEST_F(NUVStoreHelpersTest, NumberedCachesShareTheLastAndEmptyOnLowMemory) {
    auto& caches = zova::NUVCache::sharedCache();
    // Numbers past the end all lead to the last cache, number 4. That is why the object stored
    // under 5 in the next line is found under 4.
    EXPECT_EQ(&caches.cache(7), &caches.cache(4));
    caches.setObject(std::string("image"), "/a.png", 5);
    EXPECT_EQ(std::any_cast<std::string>(caches.objectForKey("/a.png", 4)), "image");

    const std::size_t limits[] = {20, 40, 25, 50};
    for (std::size_t index = 0; index < 4; ++index) {
        // The loop stores one object more than the limit under distinct keys: 21 go into cache 0,
        // which must still hold 20.
        for (std::size_t i = 0; i <= limits[index]; ++i) caches.setObject(int(i), "key" + std::to_string(i), index);
        EXPECT_EQ(caches.cache(index).count(), limits[index]) << index;
    }
    for (int i = 0; i < 500; ++i) caches.setObject(i, "key" + std::to_string(i), 4);
    // The last cache drops nothing here: 500 numbered keys and the image from above make 501.
    EXPECT_EQ(caches.cache(4).count(), 501u);

    caches.removeObjectForKey("key3", 4);
    EXPECT_FALSE(caches.objectForKey("key3", 4).has_value());
    caches.removeObjectsFromCache(0);
    EXPECT_EQ(caches.cache(0).count(), 0u);
    // Emptying cache 0 must not touch its neighbour, although both were filled with the same key
    // names.
    EXPECT_EQ(caches.cache(1).count(), 40u);

    // Posting reaches the caches before it returns, so the counts can be read at once. It also
    // leaves the shared caches empty for whatever runs next.
    platform::NotificationCenter::defaultCenter().post(platform::ApplicationDidReceiveMemoryWarningNotification);
    for (const auto& cache : caches.cacheList()) EXPECT_EQ(cache->count(), 0u);
}

}  // namespace
