/*
 * Answers the assessment routes of the demo server from one JSON file, with answers and saved
 * states held in memory. The constructor loads the file; install then writes the server's address
 * into the question data and registers handlers that share the parsed data and one mutex-guarded
 * store. An attempt runs from the start request through submitted answers, which pile up per
 * learner and assessment, to the final submit, which scores them against the key and clears them.
 * Saved states sit in the same store and play no part in scoring. Nothing is written back to disk.
 */
#include "tools/backend/AssessmentEndpoints.hpp"

#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zova::backend {

// Per learner (auth token): answers by assessment ("auditId" text), states by "<id>/<type>".
struct AssessmentRecords {
    // Must be held for every read or write of the two maps, since the server's threads share this
    // one object.
    std::mutex mutex;
    // Answers are appended as they come, so a question answered twice is in the list twice; the
    // final submit settles that by taking the later one.
    std::map<std::string, std::map<std::string, platform::Array>> answers;
    // Holds the body text exactly as it was posted, not a parsed value, so a GET gives the same
    // text back.
    std::map<std::string, std::map<std::string, std::string>> states;
};

namespace {

// A value that cannot be written becomes an empty object, so callers always have JSON text to
// send.
std::string assessmentJSON(const platform::Value& value) { return platform::JSON::write(value).value_or("{}"); }

// Gives each refusal the same shape, for example {"errorCode":"NOT_FOUND"} with status 404.
BackendReply assessmentFailure(const char* code, int status) {
    return BackendReply::json(assessmentJSON(platform::Dictionary{{"errorCode", code}}), status);
}

std::string assessmentRoute(const std::string& path) { return std::string(AssessmentEndpoints::BasePath) + path; }

// Brings IDs to one text form so that they can be compared and used as map keys: the text "42" and
// the number 42 both become "42". A value of another kind becomes an empty text.
std::string assessmentIDText(const platform::Value& value) {
    if (const std::string* text = value.text()) return *text;
    if (auto number = value.wholeNumberValue()) return std::to_string(*number);
    return "";
}

// The search goes on behind the inserted text, so a replacement that itself contains the searched
// text is not expanded again. The searched text must not be empty, as it would then be found
// forever.
void assessmentReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The asset and assessment entry of an assessment ID, from the data.
struct AssessmentLookup {
    std::string assetID;
    // Points into the assets given to the lookup and lives only as long as they do; the handlers
    // hold them by shared pointer.
    const platform::Dictionary* assessment = nullptr;  // the "assessment" object
    // Stays null when the asset's metadata does not list the assessment. Starting needs this
    // entry, while answering and submitting need only the assessment itself.
    const platform::Dictionary* metadataEntry = nullptr;
};

// Goes through the assets until one lists the ID under "assessments", so the first holder is used.
// Without a holder both pointers are null, which the handlers turn into 404.
AssessmentLookup assessmentLookup(const platform::Dictionary& assets, const std::string& assessmentID) {
    for (const auto& [assetID, asset] : assets) {
        const platform::Value* entry = asset["assessments"].find(assessmentID);
        if (!entry) continue;
        AssessmentLookup found{assetID, (*entry)["assessment"].dictionary(), nullptr};
        // The metadata is a list, not a map, so it is searched by ID. The loop does not stop at a
        // match: of two entries with the same ID, the later one is used.
        if (const platform::Array* list = asset["metadata"]["assessmentMetadata"].array())
            for (const platform::Value& item : *list)
                if (assessmentIDText(item["assessmentID"]) == assessmentID) found.metadataEntry = item.dictionary();
        return found;
    }
    return {};
}

// questionID text -> the correct answer.
std::map<std::string, platform::Value> assessmentKey(const platform::Dictionary* assessment) {
    // Flattens the question lists of all sections into one map. Levels that are missing or of
    // another type are passed over, so an assessment without questions gives an empty key.
    std::map<std::string, platform::Value> key;
    if (!assessment) return key;
    const platform::Value* questions = assessment->find("questions");
    const platform::Array* sections = questions ? questions->array() : nullptr;
    if (!sections) return key;
    for (const platform::Value& section : *sections)
        if (const platform::Array* beans = section["questionBeanList"].array())
            for (const platform::Value& question : *beans)
                key[assessmentIDText(question["questionID"])] = question["correctAnswer"];
    return key;
}

}  // namespace

AssessmentEndpoints::AssessmentEndpoints(const std::string& dataDirectory)
    : records_(std::make_shared<AssessmentRecords>()) {
    std::string path = dataDirectory + "/assessments.json";
    auto bytes = platform::readFile(path);
    // An unreadable file and a text that does not parse both end as an empty optional, so the
    // single check below covers them along with JSON that is not an object.
    auto value = bytes ? platform::JSON::parse(std::string(bytes->begin(), bytes->end())) : std::nullopt;
    if (!value || !value->dictionary()) throw std::runtime_error("demo tenant: " + path + " is not a JSON object");
    data_ = *value->dictionary();
}

// Reads the server's base URL once, so the URL must be settled before this call. The handlers
// capture copies and shared pointers instead of this object and can outlive it.
void AssessmentEndpoints::install(LocalBackend& backend, const std::string& authToken) const {
    // With a token set, a request lacking the header is refused too, because an empty optional
    // equals no text.
    auto signedIn = [authToken](const RecordedRequest& request) {
        return authToken.empty() || request.header("Auth-Token") == authToken;
    };
    // The header's value is the key of the learner's records. When no token is required, requests
    // without the header share one set of records.
    auto learner = [](const RecordedRequest& request) { return request.header("Auth-Token").value_or(""); };
    // The data with the question images on this server.
    std::string text = assessmentJSON(data_["assets"]);
    // Replacing in the serialized text reaches strings at any depth without a walk over the
    // values.
    assessmentReplaceAll(text, BaseURLPlaceholder, backend.baseURL());
    // Data without an "assets" object leaves the handlers an empty dictionary, so their lookups
    // answer 404 and install itself does not fail.
    auto parsed = platform::JSON::parse(text);
    auto assets = std::make_shared<const platform::Dictionary>(parsed && parsed->dictionary() ? *parsed->dictionary()
                                                                                               : platform::Dictionary());
    const std::int64_t points = data_["experiencePoints"].wholeNumberValue().value_or(0);
    auto records = records_;

    backend.setHandler("GET", assessmentRoute("/assessments/*"), [signedIn, assets](const RecordedRequest& request) {
        if (!signedIn(request)) return assessmentFailure("UNAUTHORIZED", 401);
        // The fixed prefix is cut off: "/NUVService/assessments/42" leaves "42".
        std::string assetID = request.path.substr(assessmentRoute("/assessments/").size());
        const platform::Value* asset = assets->find(assetID);
        if (!asset) return assessmentFailure("NOT_FOUND", 404);
        return BackendReply::json(assessmentJSON(*asset));
    });
    backend.setHandler("PUT", assessmentRoute("/assessments/start"), [signedIn, assets](const RecordedRequest& request) {
        if (!signedIn(request)) return assessmentFailure("UNAUTHORIZED", 401);
        auto body = platform::JSON::parse(request.body);
        if (!body || !body->dictionary()) return assessmentFailure("BAD_REQUEST", 400);
        AssessmentLookup found = assessmentLookup(*assets, assessmentIDText((*body)["assessmentID"]));
        if (!found.metadataEntry) return assessmentFailure("NOT_FOUND", 404);
        // A copy is changed, since the shared data is const and serves all learners. The count is
        // thus the file's plus one: an entry with 2 spent attempts is answered with 3 on each
        // start.
        platform::Dictionary entry = *found.metadataEntry;
        entry.set("spentAttempts", entry["spentAttempts"].wholeNumberValue().value_or(0) + 1);
        entry.set("attemptStartTime", (*body)["startTime"]);
        return BackendReply::json(assessmentJSON(
            platform::Dictionary{{"metadata", platform::Dictionary{{"assessmentMetadata", platform::Array{entry}}}}}));
    });
    backend.setHandler("POST", assessmentRoute("/assessments/display/question"), [signedIn](const RecordedRequest& request) {
        if (!signedIn(request)) return assessmentFailure("UNAUTHORIZED", 401);
        // The body is checked and then dropped; showing a question changes no record.
        auto body = platform::JSON::parse(request.body);
        if (!body || !body->dictionary()) return assessmentFailure("BAD_REQUEST", 400);
        BackendReply reply;
        reply.status = 200;
        return reply;
    });
    backend.setHandler("PUT", assessmentRoute("/assessments/submit/answer"),
                       [signedIn, learner, assets, records](const RecordedRequest& request) {
                           if (!signedIn(request)) return assessmentFailure("UNAUTHORIZED", 401);
                           auto body = platform::JSON::parse(request.body);
                           if (!body || !body->dictionary()) return assessmentFailure("BAD_REQUEST", 400);
                           std::string auditID = assessmentIDText((*body)["auditId"]);
                           AssessmentLookup found = assessmentLookup(*assets, auditID);
                           if (!found.assessment) return assessmentFailure("NOT_FOUND", 404);
                           const platform::Array* answers = (*body)["response"]["answers"].array();
                           platform::Array kept;
                           {
                               // The lock covers only the append and the copy into kept. The reply
                               // is built from that copy, so other requests do not wait for the
                               // JSON work.
                               std::lock_guard lock(records->mutex);
                               platform::Array& stored = records->answers[learner(request)][auditID];
                               // A body without an answer list adds nothing and gets back what is
                               // kept so far. Once 1024 answers are kept for an assessment,
                               // further ones are dropped without an error.
                               if (answers)
                                   for (const platform::Value& answer : *answers)
                                       if (stored.size() < 1024) stored.push_back(answer);
                               kept = stored;
                           }
                           const bool showAnswers = request.header("showAnswers") == "true";
                           auto key = assessmentKey(found.assessment);
                           platform::Array listed;
                           for (const platform::Value& answer : kept) {
                               // An answer that is not an object is listed as an empty one, so the
                               // reply has as many items as are kept.
                               platform::Dictionary item = answer.dictionary() ? *answer.dictionary() : platform::Dictionary();
                               // For a question the key lacks, the subscript adds an entry to this
                               // request's own map, whose size is not used here.
                               if (showAnswers) item.set("correctAnswer", key[assessmentIDText(answer["questionID"])]);
                               listed.push_back(std::move(item));
                           }
                           return BackendReply::json(
                               assessmentJSON(platform::Dictionary{{"auditId", (*body)["auditId"]}, {"answers", listed}}));
                       });
    backend.setHandler("POST", assessmentRoute("/assessments/submit"),
                       [signedIn, learner, assets, records, points](const RecordedRequest& request) {
                           if (!signedIn(request)) return assessmentFailure("UNAUTHORIZED", 401);
                           auto body = platform::JSON::parse(request.body);
                           if (!body || !body->dictionary()) return assessmentFailure("BAD_REQUEST", 400);
                           std::string auditID = assessmentIDText((*body)["auditId"]);
                           AssessmentLookup found = assessmentLookup(*assets, auditID);
                           if (!found.assessment) return assessmentFailure("NOT_FOUND", 404);
                           platform::Array answers;
                           // Answers in the body take the place of the kept ones entirely, even
                           // when the list is empty; the two are not merged.
                           if (const platform::Array* sent = (*body)["response"]["answers"].array()) {
                               answers = *sent;
                           } else {
                               std::lock_guard lock(records->mutex);
                               answers = records->answers[learner(request)][auditID];
                           }
                           {
                               // The kept answers are cleared whichever list is scored, so the
                               // next attempt begins with none.
                               std::lock_guard lock(records->mutex);
                               records->answers[learner(request)].erase(auditID);
                           }
                           auto key = assessmentKey(found.assessment);
                           // The last answer to a question counts.
                           std::map<std::string, platform::Value> given;
                           // Later answers overwrite earlier ones: q1=A, q1=B, q2=C leaves q1=B
                           // and q2=C, which scores 1 when the key is q1=B, q2=D.
                           for (const platform::Value& answer : answers)
                               given[assessmentIDText(answer["questionID"])] = answer["answer"];
                           std::int64_t score = 0;
                           // The count test comes before the subscript, which would otherwise add
                           // an unknown question to the key and raise the "maxScore" read from its
                           // size below. A question whose correct answer is null earns nothing.
                           for (const auto& [question, answer] : given)
                               if (key.count(question) && !key[question].isNull() && key[question] == answer) ++score;
                           // The award does not depend on the score: a submit without a right
                           // answer brings the same points.
                           platform::Dictionary award{{"awardMetaType", "EXPERIENCE_POINTS"},
                                                      {"assetID", (*body)["assetID"]},
                                                      {"awardType", "CONTENT_VIEWED_AWARD"},
                                                      {"points", points}};
                           return BackendReply::json(assessmentJSON(platform::Dictionary{
                               {"auditId", (*body)["auditId"]},
                               {"score", score},
                               {"maxScore", static_cast<std::int64_t>(key.size())},
                               {"awardLogs", platform::Array{award}}}));
                       });
    const std::string statePrefix = assessmentRoute("/assets/state/");
    backend.setHandler("POST", statePrefix + "*", [signedIn, learner, records, statePrefix](const RecordedRequest& request) {
        if (!signedIn(request)) return assessmentFailure("UNAUTHORIZED", 401);
        // The size is checked first, so an oversized body is refused before any parsing. A body of
        // exactly 65536 bytes is still taken.
        if (request.body.size() > MaximumStateBytes) return assessmentFailure("PAYLOAD_TOO_LARGE", 413);
        if (!platform::JSON::parse(request.body)) return assessmentFailure("BAD_REQUEST", 400);
        // "/NUVService/assets/state/7/video" leaves "7/video", which is the key of the state.
        std::string address = request.path.substr(statePrefix.size());
        std::lock_guard lock(records->mutex);
        auto& states = records->states[learner(request)];
        // Only a new address counts against the limit: a learner with 256 states can still
        // overwrite each of them, but gets 409 for one more.
        if (!states.count(address) && states.size() >= MaximumStates) return assessmentFailure("TOO_MANY_STATES", 409);
        states[address] = request.body;
        BackendReply reply;
        reply.status = 200;
        return reply;
    });
    backend.setHandler("GET", statePrefix + "*", [signedIn, learner, records, statePrefix](const RecordedRequest& request) {
        if (!signedIn(request)) return assessmentFailure("UNAUTHORIZED", 401);
        std::string address = request.path.substr(statePrefix.size());
        std::lock_guard lock(records->mutex);
        // Uses find, not the subscript, so asking for a state creates no empty entry for the
        // learner. The lock is held until the reply is made because the found entry lies inside
        // the map.
        auto states = records->states.find(learner(request));
        if (states == records->states.end()) return assessmentFailure("NOT_FOUND", 404);
        auto found = states->second.find(address);
        if (found == states->second.end()) return assessmentFailure("NOT_FOUND", 404);
        return BackendReply::json(found->second);
    });
}

}  // namespace zova::backend
