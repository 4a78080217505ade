/*
 * Declares a small object graph and puts it on disk for the tests. testModel() spreads the
 * entities over three configurations, descriptions() gives each configuration a file, and
 * PlatformStoreTest::open() joins the two in a container whose view context the tests use as main.
 * The configuration names in the two functions must agree. Tests with models of their own can take
 * just the entities and freshFolder().
 */
#pragma once
// Entities for the store tests and a fixture with the three files of a fresh temporary folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Platform/store/ManagedObject.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"

namespace storetest {

// Relationships name their target class, and several targets are defined further down than the
// class that points to them.
class LearnerRecord;
class Category;
class Program;
class Section;
class Note;
class Task;

// Covers seven attribute types and both delete rules: Cascade for the records that belong to an
// asset, Nullify for the categories it merely shares.
class Asset : public platform::ManagedObject {
    STORE_ENTITY(Asset, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Real, rating, setRating)
    STORE_ATTRIBUTE(Boolean, isFeatured, setIsFeatured)
    STORE_ATTRIBUTE(Date, published, setPublished)
    STORE_ATTRIBUTE(Data, thumbnail, setThumbnail)
    STORE_ATTRIBUTE(Transformable, tokens, setTokens)
    STORE_TO_MANY(LearnerRecord, userData, "asset", Cascade)
    STORE_TO_MANY(Category, categories, "assets", Nullify)
};

// The inverse names must mirror each other: asset here names userData, and userData in Asset names
// asset.
class LearnerRecord : public platform::ManagedObject {
    STORE_ENTITY(LearnerRecord, platform::ManagedObject)
    STORE_ATTRIBUTE(Text, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Boolean, completed, setCompleted)
    STORE_TO_ONE(Asset, asset, setAsset, "userData", Nullify)
};

// Both sides of assets and categories are to-many, so one asset can be in several categories and
// one category can hold several assets.
class Category : public platform::ManagedObject {
    STORE_ENTITY(Category, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, categoryID, setCategoryID)
    STORE_ATTRIBUTE(Text, name, setName)
    STORE_TO_MANY(Asset, assets, "categories", Nullify)
};

// A hierarchy in one table: programs and tasks are kinds of collections.
class Collection : public platform::ManagedObject {
    STORE_ENTITY(Collection, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, recommendationID, setRecommendationID)
    STORE_ATTRIBUTE(Text, title, setTitle)
};

// Deleting goes one way: Cascade on tasks reaches from a program to its tasks, while Nullify on
// Task's side spares the program.
class Program : public Collection {
    STORE_ENTITY(Program, Collection)
    STORE_ATTRIBUTE(Text, learnerID, setLearnerID)
    STORE_TO_MANY(Task, tasks, "program", Cascade)
};

class Task : public Collection {
    STORE_ENTITY(Task, Collection)
    STORE_ATTRIBUTE(Transformable, entities, setEntities)
    STORE_TO_ONE(Program, program, setProgram, "tasks", Nullify)
    STORE_TO_ONE(Section, section, setSection, "", Nullify)  // one-way, into another file
};

class Section : public platform::ManagedObject {
    STORE_ENTITY(Section, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, sectionID, setSectionID)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_TO_MANY(Note, notes, "", Cascade)  // one-way to-many: a join table
};

class Note : public platform::ManagedObject {
    STORE_ENTITY(Note, platform::ManagedObject)
    STORE_ATTRIBUTE(Text, text, setText)
    STORE_TRANSFORMABLE(payload, setPayload, "RefusingTransformer")  // see AttributeTest
};

// The static local is built on first use and then shared, so all containers of one test process
// work with the same model object.
inline std::shared_ptr<const platform::ManagedObjectModel> testModel() {
    static auto model = [] {
        platform::Error error;
        auto m = platform::ManagedObjectModel::make(
            {
                {"CommonConfig",
                 {platform::entity<Asset>(), platform::entity<LearnerRecord>(), platform::entity<Category>()}},
                {"HistoryConfig", {platform::entity<Collection>(), platform::entity<Program>(), platform::entity<Task>()}},
                {"EventConfig", {platform::entity<Section>(), platform::entity<Note>()}},
            },
            &error);
        // ASSERT macros need a function returning void, and this lambda returns the model, so the
        // failure is added by hand.
        if (!m) ADD_FAILURE() << error.localizedDescription();
        return m;
    }();
    return model;
}

// Call it only while a test runs, as current_test_info() is null otherwise. Suite, test name and
// process number make up the folder name, so tests running side by side in several processes don't
// share files.
inline std::filesystem::path freshFolder() {
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Per process: a death test's child runs the fixture again and must not take the parent's files.
    std::string name = std::string("zova-store-") + info->test_suite_name() + "-" + info->name() + "-" +
                       std::to_string(::getpid());
    // Names of parameterized tests contain slashes, as in Suite/Test/0, which would otherwise turn
    // into nested folders.
    for (char& c : name)
        if (c == '/') c = '_';
    auto folder = std::filesystem::temp_directory_path() / name;
    // Process numbers come round again, so a folder left by a run that broke off may have this
    // very name.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// The order matters to tests that compare loadErrors, which lists failures in the order the stores
// are loaded.
inline std::vector<platform::PersistentStoreDescription> descriptions(const std::filesystem::path& folder) {
    return {{"CommonConfig", (folder / "Common.sqlite").string()},
            {"HistoryConfig", (folder / "History.sqlite").string()},
            {"EventConfig", (folder / "Event.sqlite").string()}};
}

// Gives each test an open container over three new files. A test may drop main and container,
// change the files in the folder and call open() again.
class PlatformStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = freshFolder();
        open();
    }
    void TearDown() override {
        // Context first, then container, then the files, so that nothing the fixture holds still
        // uses the folder when it is removed.
        main.reset();
        container.reset();
        std::filesystem::remove_all(folder);
    }
    // (Re)opens the three files in a new container.
    void open() {
        // The assignment below destroys the old container before loadPersistentStores runs on the
        // new one, so the fixture never has two containers loaded over the same files.
        main.reset();
        container = std::make_unique<platform::PersistentContainer>("Database", testModel());
        container->persistentStoreDescriptions = descriptions(folder);
        container->loadPersistentStores([&](const platform::PersistentStoreDescription& d, const std::optional<platform::Error>& e) {
            // A store that fails to load is noted and doesn't fail the test, because some tests
            // damage a file on purpose.
            if (e) loadErrors.push_back(d.configuration);
        });
        main = container->viewContext();
    }
    std::shared_ptr<platform::ManagedObjectContext> privateContext() { return container->newBackgroundContext(); }

    // Fetches the objects of T, or those matching the predicate. A failed fetch counts as a test
    // failure but gives an empty vector, so callers can use the result without a check.
    template <class T>
    std::vector<std::shared_ptr<T>> all(const std::shared_ptr<platform::ManagedObjectContext>& context,
                                        std::optional<platform::Predicate> predicate = std::nullopt) {
        platform::FetchRequest request = platform::FetchRequest::of<T>();
        request.predicate = std::move(predicate);
        platform::Error error;
        auto result = context->fetch<T>(request, &error);
        EXPECT_TRUE(result.has_value()) << error.localizedDescription();
        return result ? *result : std::vector<std::shared_ptr<T>>();
    }

    std::filesystem::path folder;
    // Declared before main, and members are destroyed in reverse order, so the context goes first
    // even without TearDown.
    std::unique_ptr<platform::PersistentContainer> container;
    std::shared_ptr<platform::ManagedObjectContext> main;
    // Grows with each open() and is not cleared there. A test that compares it after reopening has
    // to clear it first.
    std::vector<std::string> loadErrors;
};

}  // namespace storetest
