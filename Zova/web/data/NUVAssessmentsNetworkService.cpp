/*
 * Sends the assessment requests (lists, metadata, start, displayed question, submissions and saved
 * state) through the shared session manager and passes each outcome to the caller's completion. A
 * success hands over the reply or the part cut out of it, and a failure hands over the error. A
 * success can also arrive with neither value nor error, when the reply lacks the expected member.
 * Metadata takes a longer path: it is stored through the persistent service first, and the
 * completion waits for that save. Submissions share one helper that records a metrics event on
 * failure, and the state calls refuse a missing type before any request is made.
 */
#include "Zova/web/data/NUVAssessmentsNetworkService.hpp"

#include <utility>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionConfiguration.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/foundation/NUVDictionaryAdditions.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/learn/data/NUVAssessmentsPersistentService.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {
namespace {

using Service = NUVAssessmentsNetworkService;

std::string assessmentsPath(std::int64_t assetID) {
    return Service::appendBaseName("/assessments/" + std::to_string(assetID));
}

// A path segment from the page: encoded so that it can never add a segment, a query or a step up.
std::string assessmentsPathSegment(const std::optional<std::string>& text) {
    // A missing text becomes the literal "(null)", so the path keeps its number of segments
    // instead of closing up.
    std::string segment = platform::percentEncode(text.value_or("(null)"), platform::URLCharacterSet::PathSegment);
    // True for a segment made of dots alone, so ".." goes out as "%2E%2E", while "a..b" contains
    // other characters and is returned as encoded. An empty segment also gets in here; the loop
    // then adds nothing and the result is still empty.
    if (segment.find_first_not_of('.') == std::string::npos) {
        std::string dots;
        for (std::size_t i = 0; i < segment.size(); ++i) dots += "%2E";
        return dots;
    }
    return segment;
}

// The type is a plain string because both callers turn a missing one away first; a missing state
// ID is let through and becomes "(null)".
std::string statePath(const std::optional<std::string>& stateID, const std::string& type) {
    return Service::appendBaseName("/assets/state/" + assessmentsPathSegment(stateID) + "/" +
                                   assessmentsPathSegment(type));
}

// Accepts a null object so that lookups can be nested without a test at each level. A missing
// member and a JSON null both come back as nullptr. The pointer refers into the object, so it must
// not be used after the object is gone.
const platform::Value* presentMember(const platform::Value* object, std::string_view key) {
    if (!object) return nullptr;
    const platform::Value* found = object->find(key);
    return found && !found->isNull() ? found : nullptr;
}

// The reply's member, or nothing.
std::optional<platform::Value> replyMember(const std::optional<platform::Value>& reply, std::string_view key) {
    const platform::Value* found = presentMember(reply ? &*reply : nullptr, key);
    // Returned as a value of its own rather than a pointer, so it can be captured and used after
    // the reply has gone.
    return found ? std::optional<platform::Value>(*found) : std::nullopt;
}

// Calling an empty std::function throws, so a missing completion is swapped for one that does
// nothing. This has to happen before the handlers capture it, since they call it without a test.
Service::ReplyCompletion replyOrNothing(Service::ReplyCompletion completion) {
    return completion ? std::move(completion) : [](const std::optional<platform::Value>&, const std::optional<platform::Error>&) {};
}

// The course's reply: one member named after its assessment, the "assessment" marked with the
// screen's flag.
std::optional<platform::Value> courseAssessments(const std::optional<platform::Value>& reply,
                                                 const platform::Array& assessmentIDs, bool isQSPEnabled) {
    // Only the first ID is used; further ones are ignored, and an empty list gives no result.
    if (assessmentIDs.empty()) return std::nullopt;
    const platform::Value& first = assessmentIDs.front();
    // A text ID is the key as it stands, without quotes; any other value is written as JSON, so
    // the number 42 is looked up as "42".
    std::optional<std::string> key = first.text() ? std::optional<std::string>(*first.text()) : platform::JSON::write(first);
    if (!key) return std::nullopt;
    const platform::Value* entry = presentMember(presentMember(reply ? &*reply : nullptr, "assessments"), *key);
    if (!entry || !entry->dictionary()) return std::nullopt;
    // The entry is copied because the reply is read-only; its other members are carried over
    // unchanged.
    platform::Dictionary amended = *entry->dictionary();
    const platform::Value* assessment = presentMember(entry, "assessment");
    // An "assessment" that is absent or not a dictionary starts out empty, so the result has one
    // with the flag in any case.
    platform::Dictionary marked = assessment && assessment->dictionary() ? *assessment->dictionary() : platform::Dictionary();
    marked.set("isQSPEnabled", isQSPEnabled);
    amended.set("assessment", std::move(marked));
    // For the key "42" and a set flag the result is {"42": {..., "assessment": {...,
    // "isQSPEnabled": true}}}.
    return platform::Value(platform::Dictionary{{*key, std::move(amended)}});
}

}  // namespace

void NUVAssessmentsNetworkService::fetchAssessmentsForAsset(std::int64_t assetID, const platform::Array& assessmentIDs,
                                                            std::int64_t assetType, const platform::Dictionary& parameters,
                                                            ReplyCompletion completion) {
    // The flag is read now and captured for the reply; without it the answer is false. It also
    // stays in the parameters sent with the request.
    const platform::Value* flag = parameters.find("isQSPEnabled");
    const bool isQSPEnabled = flag && NUVJSONFields::flagOf(*flag);
    completion = replyOrNothing(std::move(completion));
    sharedService()->GET(
        assessmentsPath(assetID), platform::Value(parameters),
        [completion, assessmentIDs, assetType, isQSPEnabled](const TaskPointer&, const std::optional<platform::Value>& reply) {
            // Only a course's reply is narrowed to one assessment and marked. Other asset types
            // get the "assessments" member as received, and the IDs and the flag play no part.
            if (assetType == Course)
                completion(courseAssessments(reply, assessmentIDs, isQSPEnabled), std::nullopt);
            else
                completion(replyMember(reply, "assessments"), std::nullopt);
        },
        [completion](const TaskPointer&, const platform::Error& error) { completion(std::nullopt, error); });
}

// The second parameter is unnamed and has no effect on the request or the result.
void NUVAssessmentsNetworkService::getAssessmentMetadata(std::int64_t assetID, std::optional<std::int64_t>,
                                                         bool isLearnAsset, ReplyCompletion completion) {
    completion = replyOrNothing(std::move(completion));
    sharedService()->GET(
        assessmentsPath(assetID), platform::Value(),
        [completion, assetID, isLearnAsset](const TaskPointer&, const std::optional<platform::Value>& reply) {
            std::optional<platform::Value> metadata = replyMember(reply, "metadata");
            // Without a metadata dictionary nothing is saved, and the completion gets neither a
            // list nor an error.
            if (!metadata || !metadata->dictionary()) return completion(std::nullopt, std::nullopt);
            std::optional<platform::Value> list = replyMember(metadata, NUVAssessmentsPersistentService::AssessmentMetadataKey);
            // The whole metadata is saved, but the caller receives only the list taken from it.
            // The list is passed along with the save's outcome, so a failed save delivers both a
            // list and an error.
            NUVAssessmentsPersistentService::saveAssessmentsForAsset(
                assetID, isLearnAsset, *metadata->dictionary(), std::nullopt,
                [completion, list](const std::optional<platform::Error>& error) { completion(list, error); });
        },
        [completion](const TaskPointer&, const platform::Error& error) { completion(std::nullopt, error); });
}

void NUVAssessmentsNetworkService::startAssessmentWithParams(const platform::Dictionary& parameters,
                                                             ReplyCompletion completion) {
    completion = replyOrNothing(std::move(completion));
    sharedService()->PUT(
        appendBaseName(StartPath), platform::Value(parameters),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) { completion(reply, std::nullopt); },
        [completion](const TaskPointer&, const platform::Error& error) { completion(std::nullopt, error); });
}

void NUVAssessmentsNetworkService::setCurrentDisplayQuestionWithParams(const platform::Dictionary& parameters,
                                                                       ErrorCompletion completion) {
    // This completion is not replaced beforehand, so both handlers go through callIfGiven.
    sharedService()->POST(
        appendBaseName(DisplayQuestionPath), platform::Value(parameters),
        [completion](const TaskPointer&, const std::optional<platform::Value>&) { callIfGiven(completion, std::nullopt); },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, error); });
}

namespace {

// A submission's request: a failure is recorded before the caller hears of it.
void assessmentsSubmission(
    const std::string& path, const platform::Dictionary& parameters, Service::ReplyCompletion completion,
    platform::HTTPSessionManager::TaskPointer (platform::HTTPSessionManager::*verb)(
        const std::string&, const platform::Value&, platform::HTTPSessionManager::Success,
        platform::HTTPSessionManager::Failure)) {
    // The verb is a member pointer, which lets the PUT of a single answer and the POST of the
    // whole assessment share these handlers.
    completion = replyOrNothing(std::move(completion));
    auto service = Service::sharedService();
    ((*service).*verb)(
        path, platform::Value(parameters),
        [completion](const Service::TaskPointer&, const std::optional<platform::Value>& reply) { completion(reply, std::nullopt); },
        [completion, parameters](const Service::TaskPointer&, const platform::Error& error) {
            // The parameters were captured by value because this runs after the submitting call
            // has returned, when the caller's dictionary may no longer exist.
            Service::submitQuizErrorEvent(error, parameters);
            completion(std::nullopt, error);
        });
}

}  // namespace

void NUVAssessmentsNetworkService::submitAnswerForAssessmentWithParams(const platform::Dictionary& parameters,
                                                                       ReplyCompletion completion) {
    assessmentsSubmission(appendBaseName(SubmitAnswerPath), parameters, std::move(completion), &HTTPSessionManager::PUT);
}

void NUVAssessmentsNetworkService::submitAssessmentWithParams(const platform::Dictionary& parameters,
                                                              ReplyCompletion completion) {
    assessmentsSubmission(appendBaseName(SubmitPath), parameters, std::move(completion), &HTTPSessionManager::POST);
}

// An error "Failed" with code 7 and a reply of status 500 begins "Failed, code - 7 status code -
// 500". Without a reply, status and address read "(null)"; parameters that are missing or cannot
// be written as JSON leave the end of the text empty. Otherwise the sent parameters appear in
// full.
std::string NUVAssessmentsNetworkService::quizErrorEventText(const platform::Error& error,
                                                             const std::optional<platform::Dictionary>& parameters) {
    auto response = platform::HTTPResponseSerializer::failingResponse(error);
    std::string status = response ? std::to_string(response->statusCode) : "(null)";
    std::string address = response ? response->url.absoluteString() : "(null)";
    std::string sent = parameters ? NUVDictionaryAdditions::jsonString(*parameters).value_or("") : "";
    return error.localizedDescription() + ", code - " + std::to_string(error.code) + " status code - " + status +
           " response URL -" + address + " params - " + sent;
}

void NUVAssessmentsNetworkService::submitQuizErrorEvent(const std::optional<platform::Error>& error,
                                                        const std::optional<platform::Dictionary>& parameters) {
    // Failures without any reply (no connection, a time-out before an answer) are not recorded.
    if (!error || !platform::HTTPResponseSerializer::failingResponse(*error)) return;
    // The check above has already found a reply, so the text built here carries a real status and
    // address; the "(null)" forms are for direct callers of quizErrorEventText.
    NUVMetricsEvent::captureEvent(NUVMetricsEvent::GenericErrorEvent,
                                  platform::Dictionary{{"error", quizErrorEventText(*error, parameters)}});
}

void NUVAssessmentsNetworkService::saveStateForID(const std::optional<std::string>& stateID,
                                                  const std::optional<std::string>& type, const platform::Value& state,
                                                  ErrorCompletion completion) {
    // The type is dereferenced for the path below, so a missing one ends the call here with an
    // error and no request.
    if (!type) return callIfGiven(completion, NUVErrorAdditions::errorWithCode(MissingTypeErrorCode, MissingTypeMessage));
    sharedService()->POST(
        statePath(stateID, *type), state,
        [completion](const TaskPointer&, const std::optional<platform::Value>&) { callIfGiven(completion, std::nullopt); },
        [completion](const TaskPointer&, const platform::Error& error) { callIfGiven(completion, error); });
}

void NUVAssessmentsNetworkService::getStateForID(const std::optional<std::string>& stateID,
                                                 const std::optional<std::string>& type, ReplyCompletion completion) {
    // Must come before the type check, which calls the completion directly. In that case the
    // caller hears back before this method returns, not later from a handler.
    completion = replyOrNothing(std::move(completion));
    if (!type) return completion(std::nullopt, NUVErrorAdditions::errorWithCode(MissingTypeErrorCode, MissingTypeMessage));
    sharedService()->GET(
        statePath(stateID, *type), platform::Value(),
        [completion](const TaskPointer&, const std::optional<platform::Value>& reply) { completion(reply, std::nullopt); },
        [completion](const TaskPointer&, const platform::Error& error) { completion(std::nullopt, error); });
}

}  // namespace zova
