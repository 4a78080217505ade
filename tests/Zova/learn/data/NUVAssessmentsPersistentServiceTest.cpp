/*
 * These tests check how assessments are kept on disk and in the store: metadata, definitions,
 * attempt counts, states, question images, legacy archives and submitted records. Most call the
 * service and then look at the files directly, at paths spelled out in the fixture, so the folder
 * layout itself is under test. Metadata is kept per learner and definitions are shared by the
 * learners of the device, while a state belongs to an asset and a mode. A second fixture adds a
 * store for the submissions, whose completions arrive through the main run loop; the file
 * operations complete before they return.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/learn/data/NUVAssesmentUserData.hpp"
#include "Zova/learn/data/NUVAssessmentsPersistentService.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"

namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::NUVAssesmentUserData;
using zova::NUVAssessmentsPersistentService;
using Service = zova::NUVAssessmentsPersistentService;

constexpr std::int64_t QuizAsset = 42;

// No value means that the file couldn't be read, which stays distinct from the empty text of an
// empty file.
std::optional<std::string> fileText(const std::string& path) {
    auto bytes = platform::readFile(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Missing text gives a null value and text that isn't JSON gives the string "unparsed", so the two
// cases differ from each other and from any object a test expects.
Value parsedJSON(const std::optional<std::string>& text) {
    if (!text) return Value();
    return platform::JSON::parse(*text).value_or(Value("unparsed"));
}

// Keeps only the nine permission bits. A file without attributes gives 0, which can't pass for the
// expected 0600.
unsigned fileMode(const std::string& path) {
    auto attributes = platform::FileManager::defaultManager().attributesOfItem(path);
    return attributes ? attributes->permissions & 0777 : 0;
}

// The back end's metadata of asset 42 with its two assessments, 7 timed and 8 not.
Dictionary quizMetadata() {
    // Only assessment 7 carries spentAttempts, so the saved files show that a field missing from
    // the reply isn't filled in.
    return Dictionary{{"assetID", QuizAsset},
                      {"title", "Forklift basics"},
                      {"assessmentMetadata", Array{Value(Dictionary{{"assessmentID", 7}, {"isTimedQuiz", 1}, {"spentAttempts", 0}}),
                                                   Value(Dictionary{{"assessmentID", 8}, {"isTimedQuiz", 0}})}}};
}

// Only 7 has a definition here; 8 has metadata alone, which the existence checks below rely on.
Value assessmentSeven() { return Dictionary{{"assessmentID", 7}, {"questions", Array{Value("Load limit?")}}}; }

// Learner 3 is signed in for each test. The path helpers build the expected locations from plain
// text instead of asking the service, except ownMetadataFile, which needs the asset's folder to be
// created.
class NUVAssessmentsPersistentServiceTest : public zovatest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // The defaults object is shared by the process, so it is read again once the base has set
        // up its surroundings; otherwise a training mode set by an earlier test could still apply.
        // The same is done after teardown.
        platform::UserDefaults::standard().reload();
        signIn(3);
    }
    void TearDown() override {
        StoreTest::TearDown();
        platform::UserDefaults::standard().reload();
    }

    static void setTraining(bool on) { ASSERT_TRUE(platform::UserDefaults::standard().set("NUVTrainingMode", on)); }

    static std::string media() { return documents() + "/Media/en_US"; }
    static std::string assetFolder(std::int64_t assetID = QuizAsset) {
        return media() + "/LearnAssets/" + std::to_string(assetID);
    }
    // The asset's own metadata file, its folder made.
    static std::string ownMetadataFile() {
        return *zova::NUVPersistentService::learnAssetFolderPath(QuizAsset) + "/assessmentsMetadata.json";
    }
    // The learner's ID is a folder below the asset, so learners don't overwrite each other's
    // metadata.
    static std::string learnerAssetFile(std::int64_t learnerID = 3) {
        return assetFolder() + "/" + std::to_string(learnerID) + "/assessmentsMetadata.json";
    }
    // Single assessments are filed by their own ID and then the learner, without the asset ID in
    // the path.
    static std::string learnerEntryFile(std::int64_t assessmentID, std::int64_t learnerID = 3) {
        return media() + "/QSP/" + std::to_string(assessmentID) + "/" + std::to_string(learnerID) +
               "/assessmentsMetadata.json";
    }
    // There is no learner in this path: a definition saved by one learner is found by the next.
    static std::string definitionFile(std::int64_t assessmentID) {
        return media() + "/QSP/" + std::to_string(assessmentID) + "/assessments.json";
    }

    // The answer is the error, so EXPECT_FALSE(save(...)) reads as saved without an error.
    static std::optional<platform::Error> save(std::int64_t assetID, bool isLearnAsset,
                                               const std::optional<Dictionary>& metadata,
                                               const std::optional<Array>& assessments) {
        int calls = 0;
        std::optional<platform::Error> answer;
        Service::saveAssessmentsForAsset(assetID, isLearnAsset, metadata, assessments,
                                         [&](const std::optional<platform::Error>& error) {
                                             answer = error;
                                             ++calls;
                                         });
        // The completion must have run once, and before the service call returned; the local it
        // writes to depends on that.
        EXPECT_EQ(calls, 1);
        return answer;
    }
};

// One reply writes the learner's asset file without its list, one file per listed assessment in
// the learner's folders and the definitions; reading back restricts the list to the stored IDs
// asked for, in their order.
TEST_F(NUVAssessmentsPersistentServiceTest, SavedMetadataIsReadBackForTheListedAssessmentsOnly) {
    EXPECT_FALSE(save(QuizAsset, true, quizMetadata(), Array{assessmentSeven()}));

    // The file texts are compared exactly: compact JSON, with the assessment list taken out of the
    // asset's file and split over the entry files.
    EXPECT_EQ(fileText(learnerAssetFile()), R"({"assetID":42,"title":"Forklift basics"})");
    EXPECT_EQ(fileText(learnerEntryFile(7)), R"({"assessmentID":7,"isTimedQuiz":1,"spentAttempts":0})");
    EXPECT_EQ(fileText(learnerEntryFile(8)), R"({"assessmentID":8,"isTimedQuiz":0})");
    EXPECT_EQ(fileText(definitionFile(7)), R"({"assessmentID":7,"questions":["Load limit?"]})");
    for (const auto& path : {learnerAssetFile(), learnerEntryFile(7), learnerEntryFile(8), definitionFile(7)})
        EXPECT_EQ(fileMode(path), 0600u) << path;

    const Value seven = quizMetadata()["assessmentMetadata"].array()->at(0);
    const Value eight = quizMetadata()["assessmentMetadata"].array()->at(1);
    // An assessment exists only with both its metadata and its definition. {8, 7} lists both
    // entries but is false because 8 has no definition; {7, 99} drops the unknown 99 and is false
    // too. An empty request lists nothing and is true, since the learner's asset file is there.
    const struct {
        std::vector<std::int64_t> ids;
        Array listed;
        bool allExist;
    } reads[] = {
        {{8, 7}, {eight, seven}, false},
        {{7, 99}, {seven}, false},
        {{7}, {seven}, true},
        {{}, {}, true},
    };
    for (const auto& row : reads) {
        auto text = Service::getAssessmentsMetadata(QuizAsset, row.ids, true);
        ASSERT_TRUE(text);
        // The text returned is indented by two spaces although the files are compact, so it is put
        // together anew and not copied from a file.
        EXPECT_NE(text->find("\n  \"assessmentMetadata\": ["), std::string::npos) << *text;
        EXPECT_EQ(parsedJSON(text), Value(Dictionary{{"assetID", QuizAsset},
                                                     {"title", "Forklift basics"},
                                                     {"assessmentMetadata", row.listed}}));
        EXPECT_EQ(Service::isAssessmentsExistsForAsset(QuizAsset, row.ids, true), row.allExist) << row.ids.size();
    }
    // Definitions that aren't stored are left out: asking for 8 and 7 gives an array with 7 alone.
    // When none is found, as on the next line, the result is no value instead of an empty array.
    EXPECT_EQ(parsedJSON(Service::getAssessments(QuizAsset, {8, 7}, true)), Value(Array{assessmentSeven()}));
    EXPECT_FALSE(Service::getAssessments(QuizAsset, {8}, true));

    // The communication of the same ID, another asset, another learner: nothing stored for them,
    // while the definitions are the device's.
    EXPECT_FALSE(Service::getAssessmentsMetadata(QuizAsset, {7}, false));
    EXPECT_FALSE(Service::isAssessmentsExistsForAsset(QuizAsset, {}, false));
    EXPECT_FALSE(Service::getAssessmentsMetadata(43, {7}, true));
    // The files of learner 3 are still on disk, so what the next two checks don't find is hidden
    // by the learner's folder.
    signIn(34);
    EXPECT_FALSE(Service::getAssessmentsMetadata(QuizAsset, {7}, true));
    EXPECT_FALSE(Service::isAssessmentsExistsForAsset(QuizAsset, {}, true));
    EXPECT_TRUE(Service::getAssessments(QuizAsset, {7}, true));
    Dictionary onlyEight = quizMetadata();
    onlyEight.set("assessmentMetadata", Array{Value(Dictionary{{"assessmentID", 8}})});
    // Learner 34 now has metadata for 8 alone. The empty request turns true, while 7 stays false
    // although its definition is on the device, because this learner has no entry for it.
    EXPECT_FALSE(save(QuizAsset, true, onlyEight, std::nullopt));
    EXPECT_TRUE(Service::isAssessmentsExistsForAsset(QuizAsset, {}, true));
    EXPECT_FALSE(Service::isAssessmentsExistsForAsset(QuizAsset, {7}, true));

    // A communication's metadata goes to its own folder.
    EXPECT_FALSE(save(50, false, quizMetadata(), std::nullopt));
    EXPECT_TRUE(exists(media() + "/CommunicationAssets/50/34/assessmentsMetadata.json"));
    EXPECT_TRUE(Service::getAssessmentsMetadata(50, {7}, false));
}

// A failed write, an entry without an assessment ID or a missing learner gives the completion the
// last error; the other files are still written.
TEST_F(NUVAssessmentsPersistentServiceTest, AFailedWriteReportsTheLastErrorAndTheOthersAreWritten) {
    // A folder where assessment 8's file belongs makes that one write fail.
    ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(learnerEntryFile(8), true));
    auto error = save(QuizAsset, true, quizMetadata(), std::nullopt);
    ASSERT_TRUE(error);
    EXPECT_TRUE(exists(learnerEntryFile(7)));
    EXPECT_TRUE(exists(learnerAssetFile()));

    // Both kinds of missing ID occur in one save: a metadata entry whose ID is a text and a
    // definition with no ID. Entry 10 comes after the bad entry and must still be written, so the
    // loop goes on past an error.
    Dictionary unnumbered = quizMetadata();
    unnumbered.set("assessmentMetadata", Array{Value(Dictionary{{"assessmentID", "nine"}}), Value(Dictionary{{"assessmentID", 10}})});
    error = save(44, true, unnumbered, Array{Value(Dictionary{{"questions", Array{}}})});
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, 9000);
    EXPECT_EQ(error->domain, zova::NUVDomain);
    EXPECT_TRUE(exists(learnerEntryFile(10)));
    EXPECT_TRUE(exists(assetFolder(44) + "/3/assessmentsMetadata.json"));

    signOut();
    error = save(45, true, quizMetadata(), Array{assessmentSeven()});
    ASSERT_TRUE(error);
    EXPECT_FALSE(exists(assetFolder(45)));
    // No earlier save in this test passed a definition of 7, so its absence shows that a save
    // without a learner doesn't write the shared files either.
    EXPECT_FALSE(exists(definitionFile(7)));

    // Nothing to save: nothing written, no error.
    signIn(3);
    EXPECT_FALSE(save(46, true, std::nullopt, std::nullopt));
    EXPECT_FALSE(exists(assetFolder(46) + "/3/assessmentsMetadata.json"));
}

// The state file belongs to the asset and the mode: training mode reads and writes its own file
// and leaves the other alone. Deleting removes the current mode's state and the asset folder's own
// files, never the learner's.
TEST_F(NUVAssessmentsPersistentServiceTest, StateKeepsOneFilePerModeAndDeletionKeepsTheLearnersFiles) {
    // Works like save above: the completion has to run once before the call returns, and no value
    // means no error.
    auto saveState = [](std::int64_t assetID, bool isLearnAsset, std::optional<Value> state) {
        int calls = 0;
        std::optional<platform::Error> answer;
        Service::saveStateForAsset(assetID, isLearnAsset, state, [&](const std::optional<platform::Error>& error) {
            answer = error;
            ++calls;
        });
        EXPECT_EQ(calls, 1);
        return answer;
    };
    const std::string normal = assetFolder() + "/assessmentsState.json";
    const std::string training = assetFolder() + "/assessmentsStateInTraining.json";

    // With no state stored the answer is an empty text and not an error.
    EXPECT_EQ(Service::getStateForAsset(QuizAsset, true), "");
    EXPECT_FALSE(saveState(QuizAsset, true, Value(Dictionary{{"page", 3}, {"answers", Array{Value("b")}}})));
    auto plist = platform::PropertyList::readFile(normal);
    ASSERT_TRUE(plist);
    EXPECT_EQ(*plist, Value(Dictionary{{"page", 3}, {"answers", Array{Value("b")}}}));
    // A dictionary is stored as an XML property list, and getStateForAsset hands back the text of
    // that file as it stands, without turning it into JSON.
    EXPECT_NE(fileText(normal)->find("<plist"), std::string::npos);
    EXPECT_EQ(fileMode(normal), 0600u);
    const std::string normalText = *fileText(normal);
    EXPECT_EQ(Service::getStateForAsset(QuizAsset, true), normalText);

    setTraining(true);
    // The normal state exists by now, so the empty answer shows that training mode doesn't fall
    // back to it.
    EXPECT_EQ(Service::getStateForAsset(QuizAsset, true), "");
    EXPECT_FALSE(saveState(QuizAsset, true, Value("page=4 ✓")));
    // A string is written as its plain UTF-8 text, without a property list around it.
    EXPECT_EQ(fileText(training), "page=4 ✓");
    EXPECT_EQ(Service::getStateForAsset(QuizAsset, true), "page=4 ✓");
    EXPECT_EQ(fileText(normal), normalText);

    // Unsupported and empty states write nothing.
    const struct {
        // The code is the expected error, none meaning success. A bare number or boolean is turned
        // down by its type with 9000, while the array is of a supported type and fails later, on
        // the null that a property list can't hold. No state at all is accepted and does nothing.
        const char* what;
        std::optional<Value> state;
        std::optional<std::int64_t> code;
    } refused[] = {
        {"a number", Value(5), 9000},
        {"a boolean", Value(true), 9000},
        {"a null inside", Value(Array{Value()}), platform::PropertyList::UnsupportedValue},
        {"none", std::nullopt, std::nullopt},
    };
    for (const auto& row : refused) {
        auto error = saveState(QuizAsset, true, row.state);
        EXPECT_EQ(error ? std::optional<std::int64_t>(error->code) : std::nullopt, row.code) << row.what;
        // The state saved before must survive each row, so neither a refused state nor a missing
        // one clears the file.
        EXPECT_EQ(fileText(training), "page=4 ✓") << row.what;
    }
    EXPECT_EQ(saveState(QuizAsset, true, Value(5))->localizedDescription(),
              "Unsupported JSON object, must be a dictionary, an array, or a string");
    EXPECT_FALSE(saveState(50, false, Value(Array{Value(1)})));
    EXPECT_TRUE(platform::PropertyList::readFile(media() + "/CommunicationAssets/50/assessmentsStateInTraining.json"));

    // Deleting in training mode.
    EXPECT_FALSE(save(QuizAsset, true, quizMetadata(), Array{assessmentSeven()}));
    // The asset folder's own two files are written by hand, because save only writes to the
    // learner's folders and the shared definitions.
    for (const char* name : {"/assessmentsMetadata.json", "/assessments.json"})
        ASSERT_TRUE(platform::writeFileAtomically(assetFolder() + name, platform::Text::data("{}")));
    platform::Error error;
    EXPECT_TRUE(Service::deleteAssessments(QuizAsset, true, &error));
    EXPECT_FALSE(exists(training));
    EXPECT_FALSE(exists(assetFolder() + "/assessmentsMetadata.json"));
    EXPECT_FALSE(exists(assetFolder() + "/assessments.json"));
    // What stays is the other mode's state, the learner's metadata and the shared definition.
    for (const auto& kept : {normal, learnerAssetFile(), learnerEntryFile(7), definitionFile(7)}) EXPECT_TRUE(exists(kept)) << kept;
    // The error starts with a recognisable code of 1, so the check after the call shows that a
    // success leaves the caller's object alone.
    platform::Error untouched = zova::NUVErrorAdditions::errorWithCode(1, "untouched");
    EXPECT_TRUE(Service::deleteOldAssessments(QuizAsset, true, &untouched));
    EXPECT_EQ(untouched.code, 1);
    setTraining(false);
    // With training mode off the same call removes the normal state. A null error pointer is
    // accepted.
    EXPECT_TRUE(Service::deleteOldAssessments(QuizAsset, true, nullptr));
    EXPECT_FALSE(exists(normal));
}

// The counter reads the asset's own metadata for its first assessment and counts on from the
// learner's saved entry of it (where it saves), else from the asset's entry, else from 0.
TEST_F(NUVAssessmentsPersistentServiceTest, TheAttemptCounterCountsOnFromWhatItLastSaved) {
    // This writes the asset's own file, which the counter reads to find the first assessment,
    // whereas save writes the learner's copy. The tests need both to set the two sources apart.
    auto ownMetadata = [](const Array& entries) {
        Dictionary metadata{{"assetID", QuizAsset}, {"assessmentMetadata", entries}};
        ASSERT_TRUE(Service::writeJSONData(metadata, ownMetadataFile(), nullptr));
    };
    auto spent = [] { return parsedJSON(fileText(learnerEntryFile(7)))["spentAttempts"]; };

    // From the asset's entry, then from what the counter saved.
    ownMetadata({Value(Dictionary{{"assessmentID", 7}, {"spentAttempts", 2}}), Value(Dictionary{{"assessmentID", 8}})});
    Service::incrementAttemptsForQuizWithAssetID(QuizAsset, true);
    EXPECT_EQ(spent(), Value(3));
    Service::incrementAttemptsForQuizWithAssetID(QuizAsset, true);
    EXPECT_EQ(spent(), Value(4));
    EXPECT_FALSE(exists(learnerEntryFile(8)));
    EXPECT_EQ(parsedJSON(fileText(learnerAssetFile())), Value(Dictionary{{"assetID", QuizAsset}}));

    // From the back end's entry of the learner, whose other fields stay.
    EXPECT_FALSE(save(QuizAsset, true,
                      Dictionary{{"assessmentMetadata", Array{Value(Dictionary{
                                                            {"assessmentID", 7}, {"isTimedQuiz", 1}, {"spentAttempts", 5}})}}},
                      std::nullopt));
    // The save replaced the counted 4 with the back end's 5, so this attempt makes 6. The counter
    // changes one field of the entry and keeps isTimedQuiz.
    Service::incrementAttemptsForQuizWithAssetID(QuizAsset, true);
    EXPECT_EQ(parsedJSON(fileText(learnerEntryFile(7))),
              Value(Dictionary{{"assessmentID", 7}, {"isTimedQuiz", 1}, {"spentAttempts", 6}}));

    // A null counts as absent everywhere: the first attempt.
    ownMetadata({Value(Dictionary{{"assessmentID", 7}, {"spentAttempts", Value()}})});
    EXPECT_FALSE(save(QuizAsset, true,
                      Dictionary{{"assessmentMetadata",
                                  Array{Value(Dictionary{{"assessmentID", 7}, {"spentAttempts", Value()}})}}},
                      std::nullopt));
    Service::incrementAttemptsForQuizWithAssetID(QuizAsset, true);
    EXPECT_EQ(spent(), Value(1));

    // Nothing to count: no metadata, no list, no whole-number ID.
    const struct {
        const char* what;
        std::optional<Array> entries;
    } nothing[] = {
        {"no metadata", std::nullopt},
        {"an empty list", Array{}},
        {"no assessment ID", Array{Value(Dictionary{{"spentAttempts", 1}})}},
        {"a text assessment ID", Array{Value(Dictionary{{"assessmentID", "7"}})}},
    };
    // The learner's entry stands at 1 here. Each row must leave the file as it is, which also
    // rules out a rewrite with another number.
    const auto before = fileText(learnerEntryFile(7));
    for (const auto& row : nothing) {
        (void)platform::FileManager::defaultManager().removeItem(assetFolder() + "/assessmentsMetadata.json");
        // The file of the previous row has just been removed, so the row without entries really
        // runs with no metadata.
        if (row.entries) ownMetadata(*row.entries);
        Service::incrementAttemptsForQuizWithAssetID(QuizAsset, true);
        EXPECT_EQ(fileText(learnerEntryFile(7)), before) << row.what;
    }
}

// Adds a store that holds only the assessment entities and passes it to the service calls
// explicitly, so these tests don't use a shared store.
class NUVAssesmentUserDataTest : public NUVAssessmentsPersistentServiceTest {
protected:
    void SetUp() override {
        NUVAssessmentsPersistentServiceTest::SetUp();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerAssessmentEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
    }
    void TearDown() override {
        // The store is closed before the base class tears down. The saved sign-in details are
        // cleared as well, since a later test would otherwise find a last learner it never signed
        // in.
        store_.reset();
        zova::NUVLearnerDetails::secureEncodeAuthDetails(std::nullopt);
        NUVAssessmentsPersistentServiceTest::TearDown();
    }

    // Submits for the quiz asset as a learning asset of type "quiz" and returns only once the
    // completion has run, so consecutive calls are handled one after the other.
    void submit(std::int64_t assessmentID, std::optional<std::int64_t> principal, std::int64_t time,
                std::optional<Value> json = std::nullopt) {
        bool done = false;
        Service::saveSubmittedAssessmentsForCurrentUser(assessmentID, QuizAsset, principal, true, "quiz", std::move(json),
                                                        time, [&] { done = true; }, *store_);
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }, 5.0));
    }
    std::optional<NUVAssesmentUserData::Records> submitted() {
        bool done = false;
        // Stays empty when the service hands over no list, which a test can tell from a list
        // without records.
        std::optional<NUVAssesmentUserData::Records> records;
        Service::submittedAssessmentsForCurrentUserCompletionHandler(
            [&](const std::optional<NUVAssesmentUserData::Records>& found) {
                records = found;
                done = true;
            },
            *store_);
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }, 5.0));
        return records;
    }
    // (assessment, time) of each record, as stored, for the learner.
    std::vector<std::pair<std::int64_t, std::int64_t>> savedRecords(std::int64_t learnerID) {
        std::vector<std::pair<std::int64_t, std::int64_t>> rows;
        // A new background context sees only what has been saved to the store, not changes pending
        // in another context.
        auto reader = store_->persistentContainer()->newBackgroundContext();
        reader->performAndWait([&] {
            // Sorted by time and then by assessment, so records with equal times come in a fixed
            // order and the rows can be compared exactly.
            auto found = reader->all(NUVAssesmentUserData::learnerIDKey == learnerID,
                                     NUVAssesmentUserData::participatedTimeKey.ascending(),
                                     NUVAssesmentUserData::assessmentIDKey.ascending());
            ASSERT_TRUE(found);
            for (const auto& record : *found)
                rows.emplace_back(record->assessmentID().value_or(-1), record->participatedTime().value_or(-1));
        });
        return rows;
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;
};

using Rows = std::vector<std::pair<std::int64_t, std::int64_t>>;

// Submitting stores and saves the record (and counts the attempt); the list is the signed-in
// learner's, earliest first; deleting one removes every record of the same learner, asset,
// principal asset and time.
TEST_F(NUVAssesmentUserDataTest, SubmittedAssessmentsAreKeptListedAndDeletedPerLearner) {
    // The counter needs the asset's own metadata; its first assessment is 7, starting from 1
    // attempt.
    ASSERT_TRUE(Service::writeJSONData(
        Dictionary{{"assessmentMetadata", Array{Value(Dictionary{{"assessmentID", 7}, {"spentAttempts", 1}})}}},
        ownMetadataFile(), nullptr));
    // The answers include a null inside an array, which must come back from the store unchanged.
    const Value answers = Dictionary{{"q1", Array{Value("b"), Value()}}, {"score", 0.75}};
    submit(7, 900, 3000, answers);
    submit(8, 900, 1000);
    submit(9, 900, 1000);
    submit(10, 901, 1000);
    submit(7, std::nullopt, 2000);
    signIn(34);
    submit(7, 900, 1000);
    signIn(3);
    // Learner 3 has submitted five times, so 1 + 5 gives 6. The submissions of 8, 9 and 10 count
    // here too, because the counter goes by the asset's first assessment and not by the one
    // submitted. The attempt of learner 34 went to that learner's own file.
    EXPECT_EQ(parsedJSON(fileText(learnerEntryFile(7)))["spentAttempts"], Value(6));

    EXPECT_EQ(savedRecords(3), (Rows{{8, 1000}, {9, 1000}, {10, 1000}, {7, 2000}, {7, 3000}}));
    auto mine = submitted();
    ASSERT_TRUE(mine);
    ASSERT_EQ(mine->size(), 5u);
    std::vector<std::int64_t> times;
    for (const auto& record : *mine) times.push_back(record->participatedTime().value_or(-1));
    EXPECT_EQ(times, (std::vector<std::int64_t>{1000, 1000, 1000, 2000, 3000}));
    const auto& latest = mine->back();
    EXPECT_EQ(latest->json(), answers);
    EXPECT_EQ(latest->type(), "quiz");
    EXPECT_EQ(latest->assetID(), QuizAsset);
    EXPECT_EQ(latest->principalAssetID(), 900);

    const struct {
        std::size_t index;
        Rows left;
    } deletions[] = {
        // 8 and 9 share learner, asset, principal asset and time; 10 has another principal asset.
        {0, {{10, 1000}, {7, 2000}, {7, 3000}}},
        // No principal asset matches only records without one.
        {1, {{10, 1000}, {7, 3000}}},
    };
    for (const auto& row : deletions) {
        // The list is fetched again for each row because the first deletion shifts the positions.
        // Afterwards it holds 10 at 1000, 7 at 2000 and 7 at 3000, so index 1 is the record
        // without a principal asset.
        auto records = submitted();
        ASSERT_TRUE(records && records->size() > row.index);
        bool done = false;
        Service::deleteSubmittedAssessmentsForCurrentUser(records->at(row.index), [&] { done = true; }, *store_);
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }, 5.0));
        EXPECT_EQ(savedRecords(3), row.left);
    }
    // This record has the same asset, principal asset and time as the first group deleted; only
    // the learner kept it.
    EXPECT_EQ(savedRecords(34), (Rows{{7, 1000}}));

    signOut();
    // Signed out, the service gives no list at all, not an empty one.
    EXPECT_FALSE(submitted());
}

// Signed out, a submission belongs to the last learner who signed in; with none, nothing is kept.
TEST_F(NUVAssesmentUserDataTest, ASubmissionWhileSignedOutBelongsToTheLastLearner) {
    signOut();
    // These saved details are what names the last learner once nobody is signed in.
    zova::NUVLearnerDetails::secureEncodeAuthDetails(Dictionary{{"learnerID", 8}});
    submit(7, std::nullopt, 1000);
    EXPECT_EQ(savedRecords(8), (Rows{{7, 1000}}));

    zova::NUVLearnerDetails::secureEncodeAuthDetails(std::nullopt);
    submit(9, std::nullopt, 2000);
    // Counting without a condition covers the records of every learner, so 1 means that the second
    // submission was stored under no learner at all. Its completion still ran, or submit would
    // have failed.
    store_->mainObjectContext()->performAndWait([&] {
        EXPECT_EQ(store_->mainObjectContext()->count(platform::Fetch<NUVAssesmentUserData>()), 1u);
    });
}

// The name must be a single path component: separators, "..", an empty name and a zero byte are
// refused with one completion call and no path. The last row has a good name but a folder that
// doesn't exist, and it fails as well.
TEST_F(NUVAssessmentsPersistentServiceTest, QuestionImagesAreWrittenOnlyUnderAPlainName) {
    const std::string folder = media() + "/QSP/7";
    ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(folder, true));
    const platform::Data image{0x89, 'P', 'N', 'G'};
    const struct {
        std::string folder;
        std::string fileName;
        bool saved;
    } cases[] = {
        {folder, "question1.png", true},
        {folder, "../escape.png", false},
        {folder, "a/b.png", false},
        {folder, "..", false},
        {folder, "", false},
        {folder, std::string("q\0.png", 6), false},
        {folder + "/missing", "question2.png", false},
    };
    for (const auto& row : cases) {
        int calls = 0;
        // Starts as the opposite of what is expected, so a completion that never runs can't pass
        // the check below.
        bool saved = !row.saved;
        std::optional<std::string> path;
        Service::saveQuizQuestionImage(image, row.fileName, row.folder, [&](bool success, const std::optional<std::string>& at) {
            saved = success;
            path = at;
            ++calls;
        });
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(saved, row.saved) << row.fileName;
        EXPECT_EQ(path.has_value(), row.saved) << row.fileName;
        if (row.saved) {
            EXPECT_EQ(*path, row.folder + "/" + row.fileName);
            EXPECT_EQ(platform::readFile(*path), image);
            EXPECT_EQ(fileMode(*path), 0600u);
        }
    }
    // From the folder QSP/7 the name "../escape.png" would have landed here, and "a/b.png" would
    // have needed a folder a, so neither refusal left anything behind.
    EXPECT_FALSE(exists(media() + "/QSP/escape.png"));
    EXPECT_FALSE(exists(folder + "/a"));
}

TEST_F(NUVAssessmentsPersistentServiceTest, FileTextsAreReadInTheirEncoding) {
    // A leading byte order mark selects the encoding and isn't part of the text; without one the
    // bytes are read as UTF-8. In the big-endian row D83D and DE00 form a surrogate pair: 0x10000
    // + (0x3D << 10) + 0x200 gives U+1F600. Half a UTF-16 unit, or C3 followed by a byte that
    // can't continue it, gives no text at all.
    const struct {
        const char* what;
        platform::Data bytes;
        std::optional<std::string> text;
    } cases[] = {
        {"UTF-8", {'{', 0xC3, 0xA9, '}'}, "{\u00e9}"},
        {"UTF-8 with a mark", {0xEF, 0xBB, 0xBF, 'o', 'k'}, "ok"},
        {"UTF-16LE", {0xFF, 0xFE, 'o', 0, 'k', 0, 0xE9, 0}, "ok\u00e9"},
        {"UTF-16BE", {0xFE, 0xFF, 0, 'o', 0, 'k', 0xD8, 0x3D, 0xDE, 0x00}, "ok\U0001F600"},
        {"UTF-16 cut short", {0xFF, 0xFE, 'o'}, std::nullopt},
        {"not UTF-8", {'a', 0xC3, 0x28}, std::nullopt},
        {"empty", {}, ""},
    };
    const std::string path = documents() + "/encoded.txt";
    for (const auto& row : cases) {
        ASSERT_TRUE(platform::writeFileAtomically(path, row.bytes));
        EXPECT_EQ(Service::contentsOfFile(path), row.text) << row.what;
    }
    // A missing file gives no value, whereas the empty file above gives an empty text.
    EXPECT_FALSE(Service::contentsOfFile(documents() + "/missing.txt"));
}

// The legacy archive is read as a dictionary; removing keys archives the rest back, also when
// nothing is left; without an archived dictionary nothing is written.
TEST_F(NUVAssessmentsPersistentServiceTest, LegacySubmissionsLoseOnlyTheGivenKeys) {
    EXPECT_FALSE(Service::legacySubmittedAssessmentsForCurrentUser());
    // Removing a key when there is no archive must not create one, which the check of the path
    // confirms.
    Service::deleteLegacySubmittedAssessmentsForCurrentUser({"7"});
    const std::string path = *zova::NUVPersistentService::learnerAssessmentsFilePath();
    EXPECT_FALSE(exists(path));

    const Dictionary stored{{"7", Dictionary{{"score", 1}}}, {"8", Array{Value("x")}}, {"9", "text"}};
    ASSERT_TRUE(platform::writeFileAtomically(path, platform::KeyedArchive::archivedData(Value(stored))));
    EXPECT_EQ(Service::legacySubmittedAssessmentsForCurrentUser(), stored);
    // The rows build on each other. The first drops 7 and ignores the unknown key, the second
    // names no key and keeps the rest, and the third empties the archive, which then still reads
    // as an empty dictionary and not as none.
    const struct {
        std::vector<std::string> keys;
        Dictionary left;
    } removals[] = {
        {{"7", "missing"}, Dictionary{{"8", Array{Value("x")}}, {"9", "text"}}},
        {{}, Dictionary{{"8", Array{Value("x")}}, {"9", "text"}}},
        {{"8", "9"}, Dictionary{}},
    };
    for (const auto& row : removals) {
        Service::deleteLegacySubmittedAssessmentsForCurrentUser(row.keys);
        EXPECT_EQ(Service::legacySubmittedAssessmentsForCurrentUser(), row.left);
    }
    EXPECT_EQ(fileMode(path), 0600u);

    // This is a readable archive whose root is an array. It counts as no dictionary, and the
    // removal has to leave its bytes exactly as they were.
    const auto foreign = platform::KeyedArchive::archivedData(Value(Array{Value("7")}));
    ASSERT_TRUE(platform::writeFileAtomically(path, foreign));
    EXPECT_FALSE(Service::legacySubmittedAssessmentsForCurrentUser());
    Service::deleteLegacySubmittedAssessmentsForCurrentUser({"7"});
    EXPECT_EQ(platform::readFile(path), foreign);
}

}  // namespace
