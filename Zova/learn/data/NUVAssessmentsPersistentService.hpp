#pragma once
// The local store of assessments (quizzes, surveys, polls inside content): the metadata the back
// end sends per asset and per assessment as compact JSON files, so that content can ask offline
// whether an asset holds timed assessments; an asset's assessment state; question images; and
// the learner's submitted assessments (NUVAssesmentUserData).
//
// Files, with L the media locale, A the asset (or communication) ID, Q an assessment ID and U the
// signed-in learner:
//   D/Media/L/LearnAssets/A/U/assessmentsMetadata.json   the asset's metadata without its list
//   D/Media/L/QSP/Q/U/assessmentsMetadata.json           one entry of that list
//   D/Media/L/QSP/Q/assessments.json                     the assessment itself, shared by learners
//   D/Media/L/LearnAssets/A/assessmentsState.json        the state ("...InTraining.json" in
//                                                        training mode), not per learner
// Communications use D/Media/L/CommunicationAssets/A instead of the learn asset folder. Without a
// signed-in learner or a media locale no path exists: writes report an error, reads find nothing.
//
// The file operations run on the caller's thread and keep no state.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/learn/data/NUVAssesmentUserData.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

class NUVAssessmentsPersistentService : public NUVPersistentService {
public:
    static constexpr const char* MetadataFileName = "assessmentsMetadata.json";
    static constexpr const char* AssessmentsFileName = "assessments.json";
    static constexpr const char* StateFileName = "assessmentsState.json";
    static constexpr const char* TrainingStateFileName = "assessmentsStateInTraining.json";
    static constexpr const char* AssessmentIDKey = "assessmentID";
    static constexpr const char* AssessmentMetadataKey = "assessmentMetadata";
    static constexpr const char* SpentAttemptsKey = "spentAttempts";

    using ErrorCompletion = std::function<void(const std::optional<platform::Error>&)>;
    using ImageCompletion = std::function<void(bool success, const std::optional<std::string>& path)>;

    // The object as compact JSON, written atomically (0600).
    [[nodiscard]] static bool writeJSONData(const platform::Value& object, const std::string& path,
                                            platform::Error* error);

    // Writes each assessment to its QSP folder, each entry of the metadata's "assessmentMetadata"
    // to the learner's folder of its assessment, and the metadata without that list to the
    // learner's asset folder. A failed write (or an entry without a whole-number "assessmentID")
    // does not stop the others; the completion gets the last error, or none.
    static void saveAssessmentsForAsset(std::int64_t assetID, bool isLearnAsset,
                                        const std::optional<platform::Dictionary>& metadata,
                                        const std::optional<platform::Array>& assessments,
                                        const ErrorCompletion& completion);
    // The learner's asset metadata with "assessmentMetadata" holding the stored entries of the
    // given assessments in the given order, as pretty-printed JSON; none without the asset's
    // metadata (or when it is not a JSON object). An entry that does not parse is left out.
    [[nodiscard]] static std::optional<std::string> getAssessmentsMetadata(std::int64_t assetID,
                                                                           const std::vector<std::int64_t>& assessmentIDs,
                                                                           bool isLearnAsset);
    // Removes the state file of the current mode and the metadata and assessment files of the
    // asset's own folder, each when present. Always true; the last removal error goes to error.
    static bool deleteAssessments(std::int64_t assetID, bool isLearnAsset, platform::Error* error);
    static bool deleteOldAssessments(std::int64_t assetID, bool isLearnAsset, platform::Error* error);

    // Writes the bytes atomically to folder/fileName (the folder must exist); the completion gets
    // the path on success. A file name that is not one plain name is refused.
    static void saveQuizQuestionImage(const platform::Data& image, const std::string& fileName,
                                      const std::string& folderPath, const ImageCompletion& completion);
    // The file's text: UTF-8 (a byte-order mark dropped) or UTF-16 with a byte-order mark; none for
    // a missing file or other bytes.
    [[nodiscard]] static std::optional<std::string> contentsOfFile(const std::string& path);

    // A dictionary or array is written as an XML property list, a text as UTF-8, to the state file
    // of the current mode; no state writes nothing. Another value gives NUVDomain 9000; a failed
    // write gives its error.
    static void saveStateForAsset(std::int64_t assetID, bool isLearnAsset, const std::optional<platform::Value>& state,
                                  const ErrorCompletion& completion);
    // The state file's text; empty when there is none.
    static std::string getStateForAsset(std::int64_t assetID, bool isLearnAsset);
    // The stored assessments of the IDs (in order) as a pretty-printed JSON list; none when none
    // is stored.
    [[nodiscard]] static std::optional<std::string> getAssessments(std::int64_t assetID,
                                                                   const std::vector<std::int64_t>& assessmentIDs,
                                                                   bool isLearnAsset);
    // Whether the learner's asset metadata is stored and, for every ID, the learner's entry and
    // the assessment too.
    static bool isAssessmentsExistsForAsset(std::int64_t assetID, const std::vector<std::int64_t>& assessmentIDs,
                                            bool isLearnAsset);
    // "assessmentsMetadata.json" directly in the asset's own folder (not the learner's).
    [[nodiscard]] static std::optional<platform::Dictionary> metaDataForAsset(std::int64_t assetID, bool isLearnAsset);
    // Counts one more attempt of the asset's first assessment (metaDataForAsset's first entry of
    // "assessmentMetadata"). It counts on from the learner's saved entry of that assessment (where
    // saveAssessmentsForAsset keeps it), else from that first entry; a missing or null
    // "spentAttempts" counts as 0. The entry is saved again with the count plus one, keeping its
    // other fields. Without that metadata or a whole-number "assessmentID" nothing changes.
    static void incrementAttemptsForQuizWithAssetID(std::int64_t assetID, bool isLearnAsset);

    // Stores the record (NUVAssesmentUserData), then counts the attempt.
    static void saveSubmittedAssessmentsForCurrentUser(std::int64_t assessmentID, std::int64_t assetID,
                                                       std::optional<std::int64_t> principalAssetID, bool isLearnAsset,
                                                       std::optional<std::string> type,
                                                       std::optional<platform::Value> json,
                                                       std::int64_t participatedTime, std::function<void()> completion,
                                                       NUVPersistentStore& store = NUVPersistentStore::sharedStore());
    static void submittedAssessmentsForCurrentUserCompletionHandler(
        std::function<void(const std::optional<NUVAssesmentUserData::Records>&)> completion,
        NUVPersistentStore& store = NUVPersistentStore::sharedStore());
    static void deleteSubmittedAssessmentsForCurrentUser(const std::shared_ptr<NUVAssesmentUserData>& record,
                                                         std::function<void()> completion,
                                                         NUVPersistentStore& store = NUVPersistentStore::sharedStore());

    // The dictionary of the learner's legacy archive (learnerAssessmentsFilePath), or none.
    [[nodiscard]] static std::optional<platform::Dictionary> legacySubmittedAssessmentsForCurrentUser();
    // Removes the keys from the archived dictionary and archives the rest back (also when empty);
    // nothing without an archived dictionary.
    static void deleteLegacySubmittedAssessmentsForCurrentUser(const std::vector<std::string>& keys);
};

}  // namespace zova
