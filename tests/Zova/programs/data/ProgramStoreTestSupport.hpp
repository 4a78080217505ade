/*
 * Turns JSON fixture items into stored program records and gives tests the means to look them up.
 * A test takes a copy of the items, may edit it in place through itemOf and sectionOf, and hands
 * it to importPrograms, which returns the answer and the number of saves as an ImportOutcome. The
 * lookups then read from the main context, and those that query the store drain the main loop
 * first. The store, the background context and the save observer are opened and closed together,
 * so a test can reopen the store halfway and read what was kept.
 */
#pragma once
// A store with the learn and program entities over a fresh container, a learner signed in, the
// clock, zone and locale fixed (July in New York, en_US), the learn and program services pointed
// at the store, and the program import run on one background context the way the programs
// service runs it. Reads go through fresh fetches on the main context.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramLevelSection.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"
#include "tests/support/SourceTree.hpp"

namespace programtest {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::NUVProgram;
using zova::NUVProgramLevel;
using zova::NUVProgramLevelSection;
using zova::NUVProgramSublevel;
using zova::NUVProgramTask;

// 2026-07-15 16:00 UTC (12:00 in New York, daylight saving time).
constexpr std::int64_t Now = 1784131200000;
constexpr std::int64_t Learner = 501;
constexpr std::int64_t OtherLearner = 502;

// A fixture that cannot be read or parsed marks the test as failed and yields an empty Value;
// nothing is thrown, so the caller carries on.
inline Value parsedFixture(const std::string& name) {
    auto bytes = platform::readFile(zovatest::sourcePath("tests/support/backend/data/programs/" + name));
    EXPECT_TRUE(bytes) << name;
    // The bytes are dereferenced only when the read succeeded, because the expectation above
    // records a failure without stopping.
    auto parsed = bytes ? platform::JSON::parse(*bytes) : std::nullopt;
    EXPECT_TRUE(parsed && parsed->dictionary()) << name;
    return parsed ? *parsed : Value();
}

// The program list reply's items.
inline Array fixtureItems() {
    Value reply = parsedFixture("program-list.json");
    const Array* items = reply["recommendations"].array();
    // The items are copied out since the pointer leads into the local reply. Each caller thus owns
    // an array it can edit without touching another test's items.
    return items ? *items : Array{};
}

// The first item of the kind and ID ("recommendationID", or "ulmarLevelID" for a level).
inline Dictionary* itemOf(Array& items, const std::string& kind, std::int64_t ID) {
    // The result points into the caller's array, so edits through it change what is imported
    // later. Adding or removing items can leave it dangling.
    for (Value& item : items) {
        Dictionary* entry = item.dictionary();
        if (!entry || (*entry)["recommendationType"] != Value(kind)) continue;
        // Levels are matched by their own ID key; every other kind is matched by recommendation
        // ID.
        const char* key = kind == "LEVEL" ? "ulmarLevelID" : "recommendationID";
        if ((*entry)[key] == Value(ID)) return entry;
    }
    // A miss fails the test and still returns null, so callers have to check the pointer before
    // using it.
    ADD_FAILURE() << kind << " " << ID << " is not in the items";
    return nullptr;
}

// The section of a program item of that lower-cased type (the n-th of it).
inline Dictionary* sectionOf(Dictionary& program, const std::string& type, std::size_t nth = 0) {
    // Only the section's own type is lower-cased, so the type passed in must already be lower
    // case. As in itemOf, the result points into the item given.
    Value* found = program.find("sections");
    Array* sections = found ? found->array() : nullptr;
    if (!sections) {
        ADD_FAILURE() << "no sections";
        return nullptr;
    }
    for (Value& section : *sections) {
        std::string kind = section["sectionType"].textValue().value_or("");
        // The cast to unsigned char matters because tolower is undefined for negative values,
        // which a plain char can hold for bytes outside ASCII.
        for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The count goes down only on a section of the right type, since && skips it otherwise.
        // With nth = 1 the first match compares 1 with 0 and leaves 0; the second match compares 0
        // with 0 and is returned.
        if (kind == type && nth-- == 0) return section.dictionary();
    }
    ADD_FAILURE() << "no " << type << " section";
    return nullptr;
}

// What one import answered. While completed is false, the empty programs and failure mean that no
// answer came, not that the import found nothing.
struct ImportOutcome {
    bool completed = false;
    std::optional<NUVProgram::LearnerPrograms> programs;
    std::optional<platform::Error> failure;
    int saves = 0;  // saves of the import's context
};

class ProgramStoreTest : public zovatest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Now));
        platform::TimeZone::setDefault(platform::TimeZone::named("America/New_York"));
        platform::Locale::setCurrent("en_US");
        signIn(Learner);
        openProgramStore();
    }
    void TearDown() override {
        // The store is closed before the base fixture takes its surroundings down. The localizer,
        // zone, locale and clock are shared by the process, so they are put back for the tests
        // that follow.
        closeProgramStore();
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::TimeZone::setDefault(std::nullopt);
        platform::Locale::resetCurrent();
        platform::Clock::shared().useSystemTime();
        StoreTest::TearDown();
    }

    // A derived fixture overrides this to add its own entities; returning false fails the test. It
    // runs each time the store is opened, with a new builder.
    virtual bool registerMoreEntities(platform::ManagedObjectModelBuilder&) { return true; }

    // A store over the container's files (again after a restart).
    void openProgramStore() {
        // Closing first keeps two stores from being open over the same files. On the first call
        // there is nothing to close, and each step copes with that.
        closeProgramStore();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        // All entities have to be registered before the store is made, because the store is
        // constructed from this builder.
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerProgramEntities(builder));
        EXPECT_TRUE(registerMoreEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::NUVLearnPersistentService::useStore(store_.get());
        zova::NUVProgramPersistenceService::useStore(store_.get());
        background_ = store_->newBackgroundContext();
        ASSERT_TRUE(background_);
        // Naming the background context as the sender limits the count to the import's saves;
        // saves of the main context are not counted.
        saves_ = platform::NotificationCenter::defaultCenter().observe(
            platform::ManagedObjectContext::DidSaveNotification, background_.get(), nullptr,
            [this](const platform::Notification&) { ++savesSeen_; });
    }
    void closeProgramStore() {
        // The order matters: the observer goes first so that nothing more is counted, then the
        // context, then the services' pointers to the store, and the store itself last.
        saves_.reset();
        // The block is empty because only the wait is wanted: the context has to get round to
        // running it before it is released.
        if (background_) background_->performAndWait([] {});
        background_.reset();
        zova::NUVProgramPersistenceService::useStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        // Work still queued on the main loop gets its chance while the store is alive, as the
        // services no longer point to it.
        drain();
        store_.reset();
    }

public:
    // Helpers the cases of a table call on the fixture.
    static void drain() {
        // Several passes are made because work run in one pass may queue more for the next.
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
    }

    // The learn records the fixture's entity references point to (some hit, some miss).
    void importLearnAssets() {
        Value reply = parsedFixture("learn-assets.json");
        bool done = false;
        zova::NUVLearnPersistentService::saveAssetData(Dictionary{}, *reply["assets"].array(), std::nullopt,
                                                       std::nullopt, [&](const auto&) { done = true; });
        // The answer is awaited by running the main loop, for 10 seconds at most; the callback
        // writes to a local, so the wait comes before the return.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }, 10));
        drain();
    }

    ImportOutcome importPrograms(const Array& items) {
        ImportOutcome outcome;
        // The counter runs on for the whole test, so an import's saves are a difference: 2 before
        // and 3 after gives 1.
        int before = savesSeen_;
        // The import runs on the context's own queue while this call blocks, which keeps the items
        // and the captured locals alive for it.
        background_->performAndWait([&] {
            NUVProgram::insertOrUpdatePrograms(items, background_, store_.get(),
                                               [&](const auto& programs, const auto& failure) {
                                                   EXPECT_FALSE(outcome.completed) << "answered twice";
                                                   outcome.completed = true;
                                                   outcome.programs = programs;
                                                   outcome.failure = failure;
                                               });
        });
        // Saves and answers that come by way of the main loop are taken in before the outcome is
        // read; the import must have answered by then.
        drain();
        outcome.saves = savesSeen_ - before;
        EXPECT_TRUE(outcome.completed);
        return outcome;
    }

    // Display texts used as formats, as the learner's downloaded table supplies them.
    void useTexts(Dictionary texts) {
        // The localizer is shared, so it is emptied before the new table is saved; the table is
        // stored for en_US, the locale that SetUp fixed.
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::Error error;
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(
            Dictionary{{"ZOVA", Value(std::move(texts))}}, "en_US", &error));
    }

    const zova::NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }
    const zova::NUVPersistentStore::Context& background() const { return background_; }
    zova::NUVPersistentStore& store() { return *store_; }

    template <class T>
    std::vector<std::shared_ptr<T>> all() {
        // Changes handed to the main loop by an import are let in before the fetch. A failed fetch
        // reads as an empty list, so a count of 0 does not prove that the fetch worked.
        drain();
        return main()->fetch<T>(platform::Fetch<T>()).value_or(std::vector<std::shared_ptr<T>>{});
    }
    template <class T>
    std::size_t count() {
        return all<T>().size();
    }
    // The records of the signed-in learner.
    template <class T>
    std::size_t countOfLearner() {
        drain();
        // Works only for types that have a learnerIDKey. The filter follows whoever is signed in
        // at the time of the call, so the count changes with the learner.
        auto found = main()->fetch<T>(platform::Fetch<T>(T::learnerIDKey == learner()));
        return found ? found->size() : 0;
    }
    static std::int64_t learner() { return zova::NUVAppSession::sharedSession().learnerID().value_or(0); }
    std::vector<std::shared_ptr<NUVProgram>> programsWithID(std::int64_t recommendationID) {
        drain();
        // Every match is returned, so a duplicate left by an import can be seen; program builds
        // its check for exactly one record on this.
        return main()
            ->fetch<NUVProgram>(platform::Fetch<NUVProgram>(NUVProgram::recommendationIDKey == recommendationID &&
                                                            NUVProgram::learnerIDKey == learner()))
            .value_or(std::vector<std::shared_ptr<NUVProgram>>{});
    }
    std::shared_ptr<NUVProgram> program(std::int64_t recommendationID) {
        auto found = programsWithID(recommendationID);
        EXPECT_EQ(found.size(), 1u) << "program " << recommendationID;
        // Duplicates fail the expectation but still give the first record; no match fails it and
        // gives null.
        return found.empty() ? nullptr : found.front();
    }
    // Unlike program, this lookup and the two after it return null without failing the test, so a
    // test can also use them to show that a record is absent.
    static std::shared_ptr<NUVProgramLevel> level(const NUVProgram& program, std::int64_t levelID) {
        for (const auto& level : program.levels().objects())
            if (level->levelID() == levelID) return level;
        return nullptr;
    }
    static std::shared_ptr<NUVProgramTask> task(const NUVProgram& program, std::int64_t recommendationID) {
        for (const auto& task : program.tasks().objects())
            if (task->recommendationID() == recommendationID) return task;
        return nullptr;
    }
    static std::shared_ptr<NUVProgramSublevel> sublevel(const NUVProgramLevel& level, std::int64_t recommendationID) {
        for (const auto& sublevel : level.subLevels().objects())
            if (sublevel->recommendationID() == recommendationID) return sublevel;
        return nullptr;
    }
    static std::vector<std::int64_t> taskIDs(const NUVProgram& program) {
        std::vector<std::int64_t> IDs;
        // A record without an ID is listed as -1 rather than skipped, so it still shows in a
        // comparison. Sorting makes the result independent of the relation's order.
        for (const auto& task : program.tasks().objects()) IDs.push_back(task->recommendationID().value_or(-1));
        std::sort(IDs.begin(), IDs.end());
        return IDs;
    }
    static std::vector<std::int64_t> levelIDs(const NUVProgram& program) {
        std::vector<std::int64_t> IDs;
        for (const auto& level : program.levels().objects()) IDs.push_back(level->levelID().value_or(-1));
        std::sort(IDs.begin(), IDs.end());
        return IDs;
    }
    static std::vector<std::int64_t> sublevelIDs(const NUVProgramLevel& level) {
        std::vector<std::int64_t> IDs;
        for (const auto& sublevel : level.subLevels().objects()) IDs.push_back(sublevel->recommendationID().value_or(-1));
        std::sort(IDs.begin(), IDs.end());
        return IDs;
    }

private:
    // Declared before the context and the observer so that it is destroyed after them, the same
    // order that closeProgramStore follows.
    std::unique_ptr<zova::NUVPersistentStore> store_;
    zova::NUVPersistentStore::Context background_;
    platform::NotificationCenter::Observation saves_;
    int savesSeen_ = 0;
};

}  // namespace programtest
