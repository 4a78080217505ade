/*
 * Keeps an asset's assessments as files and splits what arrives together over several folders. A
 * definition goes to the assessment's folder, the learner's metadata entry to the learner's folder
 * for that assessment, and the remaining metadata to the learner's folder for the asset; the
 * getters join the pieces again from a list of assessment IDs. The state is one more file per
 * asset, read back as plain text. Submitting hands the record to NUVAssesmentUserData and raises
 * the attempt count in the learner's entry. The file work runs at once on the caller's thread,
 * only the records are queued.
 */
#include "Zova/learn/data/NUVAssessmentsPersistentService.hpp"

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/foundation/NUVDictionaryAdditions.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

using Service = NUVAssessmentsPersistentService;
using Path = NUVPersistentService::Path;

const platform::FileManager& assessmentFiles() { return platform::FileManager::defaultManager(); }

void assessmentsLog(const std::string& message) { platform::Log::error("assessments", message); }

Path assessmentFileIn(const Path& folder, const char* fileName) {
    // No folder gives no file, so callers can chain the path helpers and test once at the end.
    if (!folder) return std::nullopt;
    return *folder + "/" + fileName;
}

// The asset's own folder.
Path assessmentAssetFolder(std::int64_t assetID, bool isLearnAsset) {
    return isLearnAsset ? NUVPersistentService::learnAssetFolderPath(assetID)
                        : NUVPersistentService::communicationAssetFolderPath(assetID);
}

// The signed-in learner's folder inside it.
Path assessmentLearnerAssetFolder(std::int64_t assetID, bool isLearnAsset) {
    return isLearnAsset ? NUVPersistentService::QSPLearnAssetFolderPath(assetID)
                        : NUVPersistentService::QSPCommunicationAssetFolderPath(assetID);
}

Path assessmentStateFile(std::int64_t assetID, bool isLearnAsset) {
    // Training has a state file of its own, so practising does not overwrite the real state. The
    // mode is read at each call: a state saved in one mode is not found in the other.
    const char* name = NUVAppSession::sharedSession().isTrainingMode() ? Service::TrainingStateFileName
                                                                        : Service::StateFileName;
    return assessmentFileIn(assessmentAssetFolder(assetID, isLearnAsset), name);
}

platform::Error assessmentFolderMissing(const std::string& what) {
    return NUVErrorAdditions::errorWithCode(9000, "No folder for " + what + " (no learner or media locale)");
}

// Writes the value as JSON to the file; a failure becomes the last error.
void writeAssessmentJSON(const Path& file, const platform::Value& value, const std::string& what,
                         std::optional<platform::Error>& last) {
    // An error is only ever set here, never cleared. A series of writes therefore goes on after a
    // failure, and the caller ends up with the latest one.
    if (!file) {
        last = assessmentFolderMissing(what);
        return;
    }
    platform::Error error;
    if (Service::writeJSONData(value, *file, &error)) return;
    assessmentsLog("Could not write " + what + ": " + error.localizedDescription());
    last = error;
}

// The file's JSON value (fragments allowed); none when it is missing or does not parse.
std::optional<platform::Value> readAssessmentJSON(const Path& file) {
    if (!file) return std::nullopt;
    // A file that cannot be read gives no value without a log line, since callers probe for files
    // that may not exist; only text that does not parse is logged.
    auto text = Service::contentsOfFile(*file);
    if (!text) return std::nullopt;
    platform::Error error;
    auto value = platform::JSON::parse(*text, &error, true);
    if (!value) assessmentsLog("Skipped " + *file + ": " + error.localizedDescription());
    return value;
}

bool assessmentFileExists(const Path& file) { return file && assessmentFiles().fileExists(*file); }

Path learnerEntryFile(std::int64_t assessmentID) {
    // The path depends on the learner and the assessment, not on the asset, so two assets with the
    // same assessment share this entry and its attempt count.
    return assessmentFileIn(NUVPersistentService::QSPAssessmentLearnerFolderPath(assessmentID), Service::MetadataFileName);
}

Path assessmentDefinitionFile(std::int64_t assessmentID) {
    // Definitions are found by assessment ID alone. Saving the same assessment for a second asset
    // replaces the file the first one reads.
    return assessmentFileIn(NUVPersistentService::QSPAssessmentFolderPath(assessmentID), Service::AssessmentsFileName);
}

bool isPlainFileName(const std::string& name) {
    // The name must stay a single component of the folder it is joined to: "a.png" passes,
    // "../a.png" fails on the slash. A NUL is refused because a C path would end there.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::optional<std::string> textOfUTF16(const platform::Data& bytes, std::size_t start, bool bigEndian) {
    // The size must be at least start, or the unsigned subtraction wraps; both callers have
    // checked for the two mark bytes. An odd number of remaining bytes cannot be whole UTF-16
    // units.
    if ((bytes.size() - start) % 2 != 0) return std::nullopt;
    std::u16string units;
    units.reserve((bytes.size() - start) / 2);
    for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
        // For the little-endian bytes FF FE 41 00 with start 2, high is 00 and low is 41, which
        // gives the unit 0x0041, "A".
        auto high = bigEndian ? bytes[i] : bytes[i + 1];
        auto low = bigEndian ? bytes[i + 1] : bytes[i];
        units.push_back(static_cast<char16_t>((high << 8) | low));
    }
    return platform::Text::fromUTF16(units);
}

}  // namespace

bool NUVAssessmentsPersistentService::writeJSONData(const platform::Value& object, const std::string& path,
                                                    platform::Error* error) {
    // The text is complete before the file is touched, so a value that cannot be written as JSON
    // leaves the existing file as it was.
    auto json = platform::JSON::write(object, false, error);
    return json && platform::writeFileAtomically(path, platform::Text::data(*json), error);
}

void NUVAssessmentsPersistentService::saveAssessmentsForAsset(std::int64_t assetID, bool isLearnAsset,
                                                              const std::optional<platform::Dictionary>& metadata,
                                                              const std::optional<platform::Array>& assessments,
                                                              const ErrorCompletion& completion) {
    std::optional<platform::Error> last;
    // An entry without an ID has no file to go to. It is logged, noted as the latest error and
    // skipped, while the other entries are still saved.
    auto entryAssessmentID = [&](const platform::Value& entry, const char* what) -> std::optional<std::int64_t> {
        auto assessmentID = NUVJSONFields::integerOf(entry[AssessmentIDKey]);
        if (!assessmentID) {
            assessmentsLog(std::string("Skipped ") + what + " without an assessmentID of asset " + std::to_string(assetID));
            last = NUVErrorAdditions::errorWithCode(9000, std::string("An ") + what + " has no assessmentID");
        }
        return assessmentID;
    };
    if (assessments)
        for (const platform::Value& assessment : *assessments)
            if (auto assessmentID = entryAssessmentID(assessment, "assessment"))
                writeAssessmentJSON(assessmentDefinitionFile(*assessmentID), assessment,
                                    "assessment " + std::to_string(*assessmentID), last);
    if (metadata) {
        // Metadata without a list, or with something other than an array there, still has its
        // remaining keys saved below.
        if (const platform::Array* entries = metadata->operator[](AssessmentMetadataKey).array())
            for (const platform::Value& entry : *entries)
                if (auto assessmentID = entryAssessmentID(entry, "assessment metadata entry"))
                    writeAssessmentJSON(learnerEntryFile(*assessmentID), entry,
                                        "the metadata of assessment " + std::to_string(*assessmentID), last);
        // Works on a copy without the list, because the entries now have their own files. Metadata
        // with entries for 7 and 9 and one other key becomes two entry files and an asset file
        // holding just that key; getAssessmentsMetadata puts the list back.
        platform::Dictionary withoutList = *metadata;
        withoutList.erase(AssessmentMetadataKey);
        // Written even when no keys are left, since isAssessmentsExistsForAsset takes this file as
        // the sign that the metadata was saved.
        writeAssessmentJSON(assessmentFileIn(assessmentLearnerAssetFolder(assetID, isLearnAsset), MetadataFileName),
                            withoutList, "the assessments metadata of asset " + std::to_string(assetID), last);
    }
    // Called before the method returns, with the latest failure or none. A failure does not mean
    // that nothing was saved.
    if (completion) completion(last);
}

std::optional<std::string> NUVAssessmentsPersistentService::getAssessmentsMetadata(
    std::int64_t assetID, const std::vector<std::int64_t>& assessmentIDs, bool isLearnAsset) {
    auto assetFile = assessmentFileIn(assessmentLearnerAssetFolder(assetID, isLearnAsset), MetadataFileName);
    auto stored = readAssessmentJSON(assetFile);
    // The asset's file is required: without it, or when it holds no dictionary, the result is none
    // even if entries exist for the given IDs.
    if (!stored || !stored->dictionary()) return std::nullopt;
    platform::Dictionary metadata = std::move(*stored->dictionary());
    platform::Array entries;
    // The list follows the order of the IDs given. IDs without a readable entry are left out, so
    // it can be shorter than the request or empty.
    for (std::int64_t assessmentID : assessmentIDs)
        if (auto entry = readAssessmentJSON(learnerEntryFile(assessmentID))) entries.push_back(std::move(*entry));
    metadata.set(AssessmentMetadataKey, std::move(entries));
    return platform::JSON::write(metadata, true);
}

bool NUVAssessmentsPersistentService::deleteAssessments(std::int64_t assetID, bool isLearnAsset, platform::Error* error) {
    auto folder = assessmentAssetFolder(assetID, isLearnAsset);
    // These files all lie in the asset's own folder. The files kept per assessment stay, as other
    // assets may use them, and of the two state files only the one for the current mode is
    // removed.
    for (const Path& file : {assessmentStateFile(assetID, isLearnAsset), assessmentFileIn(folder, MetadataFileName),
                             assessmentFileIn(folder, AssessmentsFileName)}) {
        // A file that is not there, or has no path, is no error. A failed removal does not stop
        // the loop, and a later failure replaces an earlier one in error.
        if (!assessmentFileExists(file)) continue;
        platform::Error removal;
        if (!assessmentFiles().removeItem(*file, &removal) && error) *error = removal;
    }
    return true;
}

bool NUVAssessmentsPersistentService::deleteOldAssessments(std::int64_t assetID, bool isLearnAsset,
                                                           platform::Error* error) {
    return deleteAssessments(assetID, isLearnAsset, error);
}

void NUVAssessmentsPersistentService::saveQuizQuestionImage(const platform::Data& image, const std::string& fileName,
                                                            const std::string& folderPath,
                                                            const ImageCompletion& completion) {
    bool saved = false;
    std::string path = folderPath + "/" + fileName;
    if (!isPlainFileName(fileName)) {
        // The logged name is cut at the first NUL; without one, find gives npos and substr keeps
        // the whole name.
        assessmentsLog("Refused a question image file name: \"" + fileName.substr(0, fileName.find('\0')) + "\"");
    } else {
        platform::Error error;
        saved = platform::writeFileAtomically(path, image, &error);
        if (!saved) assessmentsLog("Could not write the question image " + path + ": " + error.localizedDescription());
    }
    // The path is passed on only after a successful write, so a caller that gets one can load the
    // image from it.
    if (completion) completion(saved, saved ? std::optional<std::string>(path) : std::nullopt);
}

std::optional<std::string> NUVAssessmentsPersistentService::contentsOfFile(const std::string& path) {
    auto bytes = platform::readFile(path);
    if (!bytes) return std::nullopt;
    const platform::Data& b = *bytes;
    // The byte order mark decides the encoding and is not part of the result. Without a UTF-16
    // mark the bytes have to be valid UTF-8, or there is no text.
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) return textOfUTF16(b, 2, false);
    if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) return textOfUTF16(b, 2, true);
    // Skips a UTF-8 mark, which would otherwise stand before the first character and reach the
    // JSON parser: EF BB BF 7B 7D gives "{}".
    std::size_t start = b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;
    std::string text(b.begin() + static_cast<std::ptrdiff_t>(start), b.end());
    if (!platform::Text::isValidUTF8(text)) return std::nullopt;
    return text;
}

void NUVAssessmentsPersistentService::saveStateForAsset(std::int64_t assetID, bool isLearnAsset,
                                                        const std::optional<platform::Value>& state,
                                                        const ErrorCompletion& completion) {
    std::optional<platform::Error> failure;
    // No state means nothing to write: a file saved earlier stays, and the completion gets no
    // error.
    if (state) {
        auto file = assessmentStateFile(assetID, isLearnAsset);
        platform::Error error;
        // The order of the tests matters, as the last one does the writing and needs both a
        // supported type and a path. Text is stored as it is, other values as an XML property
        // list, because getStateForAsset reads the file back as text and a binary list would not
        // survive that.
        if (!state->isDictionary() && !state->isArray() && !state->isText()) {
            failure = NUVErrorAdditions::errorWithCode(9000,
                                                       "Unsupported JSON object, must be a dictionary, an array, or a string");
        } else if (!file) {
            failure = assessmentFolderMissing("the assessments state of asset " + std::to_string(assetID));
        } else if (state->isText() ? !platform::writeFileAtomically(*file, platform::Text::data(*state->text()), &error)
                                   : !platform::PropertyList::writeFile(*file, *state,
                                                                        platform::PropertyList::Format::XML, &error)) {
            assessmentsLog("Could not write the assessments state of asset " + std::to_string(assetID) + ": " +
                           error.localizedDescription());
            failure = error;
        }
    }
    if (completion) completion(failure);
}

std::string NUVAssessmentsPersistentService::getStateForAsset(std::int64_t assetID, bool isLearnAsset) {
    auto file = assessmentStateFile(assetID, isLearnAsset);
    // An empty string stands for no folder, no file and undecodable contents alike, so callers
    // cannot tell these apart from the result.
    if (!file) return {};
    return contentsOfFile(*file).value_or(std::string());
}

std::optional<std::string> NUVAssessmentsPersistentService::getAssessments(std::int64_t,
                                                                           const std::vector<std::int64_t>& assessmentIDs,
                                                                           bool) {
    platform::Array found;
    for (std::int64_t assessmentID : assessmentIDs)
        if (auto assessment = readAssessmentJSON(assessmentDefinitionFile(assessmentID)))
            found.push_back(std::move(*assessment));
    // Nothing found gives none, not an empty JSON array. A partial result is still returned, so
    // completeness has to be tested with isAssessmentsExistsForAsset.
    if (found.empty()) return std::nullopt;
    return platform::JSON::write(found, true);
}

bool NUVAssessmentsPersistentService::isAssessmentsExistsForAsset(std::int64_t assetID,
                                                                  const std::vector<std::int64_t>& assessmentIDs,
                                                                  bool isLearnAsset) {
    // Tests only that the files exist, not that they parse. With an empty ID list this one file is
    // enough for true.
    if (!assessmentFileExists(assessmentFileIn(assessmentLearnerAssetFolder(assetID, isLearnAsset), MetadataFileName)))
        return false;
    // Each assessment needs both halves, the learner's entry and the definition; a single missing
    // file makes the whole asset count as absent.
    for (std::int64_t assessmentID : assessmentIDs)
        if (!assessmentFileExists(learnerEntryFile(assessmentID)) ||
            !assessmentFileExists(assessmentDefinitionFile(assessmentID)))
            return false;
    return true;
}

std::optional<platform::Dictionary> NUVAssessmentsPersistentService::metaDataForAsset(std::int64_t assetID,
                                                                                     bool isLearnAsset) {
    auto file = assessmentFileIn(assessmentAssetFolder(assetID, isLearnAsset), MetadataFileName);
    if (!file) return std::nullopt;
    return NUVDictionaryAdditions::dictionaryWithContentsOfJSONFile(*file);
}

void NUVAssessmentsPersistentService::incrementAttemptsForQuizWithAssetID(std::int64_t assetID, bool isLearnAsset) {
    auto metadata = metaDataForAsset(assetID, isLearnAsset);
    const platform::Array* entries = metadata ? (*metadata)[AssessmentMetadataKey].array() : nullptr;
    // Only the first entry of the list is counted. The pointer leads into metadata, which
    // therefore must not change or go away before the last use of first.
    const platform::Dictionary* first = entries && !entries->empty() ? entries->front().dictionary() : nullptr;
    auto assessmentID = first ? NUVJSONFields(*first).integer(AssessmentIDKey) : std::nullopt;
    if (!assessmentID) {
        assessmentsLog("No assessment to count an attempt of for asset " + std::to_string(assetID));
        return;
    }
    // saveAssessmentsForAsset keeps the count in the learner's entry, not in the file read above.
    auto saved = readAssessmentJSON(learnerEntryFile(*assessmentID));
    // The learner's saved entry comes first because it carries the running count; the entry from
    // the asset's metadata serves only until one has been saved.
    platform::Dictionary entry = saved && saved->dictionary() ? *saved->dictionary() : *first;
    auto spent = NUVJSONFields(entry).integer(SpentAttemptsKey);
    // Sets the ID again in case the saved entry lacks it, since saveAssessmentsForAsset skips
    // entries without one.
    entry.set(AssessmentIDKey, *assessmentID);
    // A saved count of 2 becomes 3; a missing count is taken as 0 and becomes 1.
    entry.set(SpentAttemptsKey, spent.value_or(0) + 1);
    platform::Dictionary counted = *metadata;
    // The list is cut down to the counted entry, so the entry files of other assessments are not
    // rewritten with older values from the asset's metadata.
    counted.set(AssessmentMetadataKey, platform::Array{platform::Value(std::move(entry))});
    // Passing no assessments leaves the definitions alone. With no completion either, an error is
    // not reported to the caller.
    saveAssessmentsForAsset(assetID, isLearnAsset, counted, std::nullopt, nullptr);
}

void NUVAssessmentsPersistentService::saveSubmittedAssessmentsForCurrentUser(
    std::int64_t assessmentID, std::int64_t assetID, std::optional<std::int64_t> principalAssetID, bool isLearnAsset,
    std::optional<std::string> type, std::optional<platform::Value> json, std::int64_t participatedTime,
    std::function<void()> completion, NUVPersistentStore& store) {
    NUVAssesmentUserData::saveSubmittedAssessmentsForCurrentUser(assessmentID, assetID, principalAssetID, isLearnAsset,
                                                                 std::move(type), std::move(json), participatedTime,
                                                                 std::move(completion), store);
    // Counts the attempt at once, without waiting for the queued record or knowing whether it gets
    // stored.
    incrementAttemptsForQuizWithAssetID(assetID, isLearnAsset);
}

void NUVAssessmentsPersistentService::submittedAssessmentsForCurrentUserCompletionHandler(
    std::function<void(const std::optional<NUVAssesmentUserData::Records>&)> completion, NUVPersistentStore& store) {
    NUVAssesmentUserData::submittedAssessmentsForCurrentUserCompletionHandler(std::move(completion), store);
}

void NUVAssessmentsPersistentService::deleteSubmittedAssessmentsForCurrentUser(
    const std::shared_ptr<NUVAssesmentUserData>& record, std::function<void()> completion, NUVPersistentStore& store) {
    NUVAssesmentUserData::deleteSubmittedAssessmentsForCurrentUser(record, std::move(completion), store);
}

std::optional<platform::Dictionary> NUVAssessmentsPersistentService::legacySubmittedAssessmentsForCurrentUser() {
    auto path = learnerAssessmentsFilePath();
    if (!path || !assessmentFiles().fileExists(*path)) return std::nullopt;
    auto bytes = platform::readFile(*path);
    // Bytes that cannot be read or unarchived, and archives of anything but a dictionary, all give
    // none, just like a missing file.
    auto value = bytes ? platform::KeyedArchive::unarchiveValue(*bytes) : std::nullopt;
    if (!value || !value->dictionary()) return std::nullopt;
    return std::move(*value->dictionary());
}

void NUVAssessmentsPersistentService::deleteLegacySubmittedAssessmentsForCurrentUser(const std::vector<std::string>& keys) {
    auto archived = legacySubmittedAssessmentsForCurrentUser();
    auto path = learnerAssessmentsFilePath();
    // Stops before writing when there is no archive, so deleting never creates the file.
    if (!archived || !path) return;
    // The remaining entries are written back whole: removing a and b from a, b and c leaves an
    // archive of c. When no entry is left the file stays, holding an empty dictionary.
    for (const std::string& key : keys) archived->erase(key);
    platform::Error error;
    if (!platform::writeFileAtomically(*path, platform::KeyedArchive::archivedData(platform::Value(std::move(*archived))),
                                       &error))
        assessmentsLog("Could not archive the legacy submitted assessments: " + error.localizedDescription());
}

}  // namespace zova
