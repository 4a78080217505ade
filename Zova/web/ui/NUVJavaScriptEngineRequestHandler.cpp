/*
 * Turns a request from a hosted page into one call of a native handler. The three public entries,
 * for a communication, a learn asset and a course, fill in the arguments they lack and pass on to
 * the common form, which first looks for a matching route and only then gathers the facts of the
 * call. Those facts come from the stored entity where it has them and from the host's parameters
 * otherwise, field by field. The descriptor is built last, since it reads what the earlier step
 * put into the call. Nothing is kept here between requests.
 */
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"

#include <cctype>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/web/ui/NUVBridgeCall.hpp"

namespace zova {

namespace {

// A value of the host's asset data; JSON null and anything not a dictionary count as missing.
std::optional<platform::Value> NUVJavaScriptEngineParam(const platform::Value* holder, std::string_view key) {
    // A null holder is allowed, so callers can pass parameters or a record they may not have and
    // simply get no value. The result is a copy and does not depend on the holder's lifetime.
    if (!holder || !holder->dictionary()) return std::nullopt;
    const platform::Value* found = holder->dictionary()->find(key);
    if (!found || found->isNull()) return std::nullopt;
    return *found;
}

std::optional<std::string> NUVJavaScriptEngineParamText(const platform::Value* holder, std::string_view key) {
    auto found = NUVJavaScriptEngineParam(holder, key);
    // Nothing is converted: a part number sent as the number 12 has no text and counts as missing.
    if (!found || !found->text()) return std::nullopt;
    return *found->text();
}

// Works for whatever tests as true when filled and dereferences to something a Value can be made
// from, so the preludes need no separate code for each stored type.
template <class Optional>
std::optional<platform::Value> NUVJavaScriptEngineStored(const Optional& stored) {
    if (!stored) return std::nullopt;
    return platform::Value(*stored);
}

// The same idea for text: the content is copied into an own string, and an unset source gives no
// value instead of an empty string.
template <class Ref>
std::optional<std::string> NUVJavaScriptEngineText(const Ref& stored) {
    if (!stored) return std::nullopt;
    return std::string(*stored);
}

// The cast to unsigned char is required, as tolower is undefined for negative values other than
// EOF. Work goes byte by byte, so it suits ASCII type names, not general text.
std::string NUVJavaScriptEngineLowercased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The type of the last item of "postWork", then of "preWork", that runs the assessment.
std::string NUVJavaScriptEngineAssessmentType(const std::optional<platform::Value>& assessments,
                                              const std::optional<platform::Value>& assessmentID) {
    std::string type;
    if (!assessments || !assessments->dictionary() || !assessmentID) return type;
    std::optional<double> wanted = assessmentID->numberValue();
    // Must return here: the comparison below is between optionals, and an empty wanted id would
    // equal that of any item whose id is not a number.
    if (!wanted) return type;
    // The order decides the winner, because a later match overwrites an earlier one. If id 7 is
    // "Quiz" in "postWork" and "Survey" in "preWork", the result is "survey". A match without a
    // text type leaves the earlier result standing.
    for (const char* list : {"postWork", "preWork"}) {
        const platform::Value* items = assessments->dictionary()->find(list);
        if (!items || !items->array()) continue;
        for (const platform::Value& item : *items->array()) {
            if (!item.dictionary()) continue;
            const platform::Value* id = item.dictionary()->find("principalAssessmentID");
            if (!id || id->numberValue() != wanted) continue;
            const platform::Value* itemType = item.dictionary()->find("type");
            if (itemType && itemType->text()) type = NUVJavaScriptEngineLowercased(*itemType->text());
        }
    }
    return type;
}

// One template serves both asset kinds, as both offer assetID and metaData. Each field falls back
// separately, so a call can mix a stored asset id with a part number from the host. Entity and
// params may both be null; the fields then stay without a value.
template <class Entity>
void NUVJavaScriptEngineAssetPrelude(NUVBridgeCall& call, const std::shared_ptr<Entity>& entity,
                                     const platform::Value* params) {
    const platform::Value* firstRecord = nullptr;
    // This copy has to live as long as the function, because firstRecord points into it. Further
    // records in the array are ignored.
    std::optional<platform::Value> records = NUVJavaScriptEngineParam(params, "metaData");
    if (records && records->array() && !records->array()->empty()) firstRecord = &records->array()->front();

    auto metaData = entity ? entity->metaData() : nullptr;
    call.assetID = entity ? NUVJavaScriptEngineStored(entity->assetID()) : std::nullopt;
    // The asset id is looked up at the top level of the parameters, whereas the other fallbacks
    // read the first "metaData" record.
    if (!call.assetID) call.assetID = NUVJavaScriptEngineParam(params, "assetID");
    call.principalID = metaData ? NUVJavaScriptEngineStored(metaData->principalAssetID()) : std::nullopt;
    if (!call.principalID) call.principalID = NUVJavaScriptEngineParam(firstRecord, "principalAssetID");
    call.partNumber = metaData ? NUVJavaScriptEngineText(metaData->partNumber()) : std::nullopt;
    if (!call.partNumber) call.partNumber = NUVJavaScriptEngineParamText(firstRecord, "partNumber");
    // A stored JSON null counts as absent here, so that the host's list still gets its turn below.
    if (metaData && metaData->assessmentIDs() && !metaData->assessmentIDs()->isNull())
        call.assessmentIDs = *metaData->assessmentIDs();
    if (!call.assessmentIDs) call.assessmentIDs = NUVJavaScriptEngineParam(firstRecord, "assessmentIDs");
}

// Puts a course into the fields that assets use: courseID goes to assetID and principalCourseID to
// principalID, so handlers can read either kind the same way. The fallbacks are read at the top
// level of the parameters, with no "metaData" record in between.
void NUVJavaScriptEngineCoursePrelude(NUVBridgeCall& call, const std::optional<platform::Value>& assessmentID,
                                      const platform::Value* params) {
    const auto& course = call.course;
    call.assetID = course ? NUVJavaScriptEngineStored(course->courseID()) : std::nullopt;
    if (!call.assetID) call.assetID = NUVJavaScriptEngineParam(params, "courseID");
    call.partNumber = course ? NUVJavaScriptEngineText(course->partNumber()) : std::nullopt;
    if (!call.partNumber) call.partNumber = NUVJavaScriptEngineParamText(params, "partNumber");
    call.principalID = course ? NUVJavaScriptEngineStored(course->principalCourseID()) : std::nullopt;
    if (!call.principalID) call.principalID = NUVJavaScriptEngineParam(params, "principalCourseID");
    // Wrapped in an array to match the list form of the field: assessment 42 becomes [42].
    if (assessmentID) call.assessmentIDs = platform::Value(platform::Array{*assessmentID});
    auto session = course ? course->session() : nullptr;
    auto event = session ? session->event() : nullptr;
    if (session) call.sessionName = NUVJavaScriptEngineText(session->title());
    if (event) call.eventTitle = NUVJavaScriptEngineText(event->title());
    // Assessments come from the stored course alone. Without one the type stays empty, whatever
    // the parameters hold.
    std::optional<platform::Value> assessments;
    if (course && course->assessments()) assessments = *course->assessments();
    call.assessmentType = NUVJavaScriptEngineAssessmentType(assessments, assessmentID);
}

// Ids that are not known are left out of the dictionary, not written as null. For a course,
// contentId is the id of its event and not that of the course. Any type other than Course gets the
// asset form.
platform::Dictionary NUVJavaScriptEngineDescriptor(const NUVBridgeCall& call,
                                                   const std::optional<platform::Value>& assessmentID, bool enableQSP) {
    platform::Dictionary descriptor;
    if (call.assetType == NUVBridgeCall::Course) {
        descriptor.set("zovaObjectType", "course");
        auto session = call.course ? call.course->session() : nullptr;
        auto event = session ? session->event() : nullptr;
        if (event && event->eventID()) descriptor.set("contentId", *event->eventID());
        descriptor.set("contentType", "event");
        if (assessmentID) descriptor.set("assessmentId", *assessmentID);
        descriptor.set("isQSPEnabled", enableQSP);
    } else {
        descriptor.set("zovaObjectType", "asset");
        if (call.assetID) descriptor.set("contentId", *call.assetID);
        descriptor.set("contentType", "asset");
    }
    return descriptor;
}

}  // namespace

void NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
    const platform::URLRequest& request, const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
    const std::optional<platform::Dictionary>& params, const std::shared_ptr<platform::WebView>& webView,
    const std::shared_ptr<platform::ViewController>& containingViewController) {
    // The true for enableQSP has no effect for this type, since the descriptor writes that flag
    // for courses only.
    handleJavaScriptEngineRequest(request, communication, nullptr, nullptr, params, webView, NUVBridgeCall::Communication,
                                  std::nullopt, true, containingViewController);
}

void NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
    const platform::URLRequest& request, const std::shared_ptr<NUVLearnAssetUserData>& learnAsset,
    const std::optional<platform::Dictionary>& params, const std::shared_ptr<platform::WebView>& webView,
    const std::shared_ptr<platform::ViewController>& containingViewController) {
    handleJavaScriptEngineRequest(request, nullptr, learnAsset, nullptr, params, webView, NUVBridgeCall::LearnAsset,
                                  std::nullopt, true, containingViewController);
}

void NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
    const platform::URLRequest& request, const std::shared_ptr<NUVTrainingCourse>& course,
    const std::optional<platform::Dictionary>& params, std::int64_t assessmentID,
    const std::shared_ptr<platform::WebView>& webView, bool enableQSP,
    const std::shared_ptr<platform::ViewController>& containingViewController) {
    // The id is wrapped unconditionally, so a course call that comes in here always carries an
    // assessment, even when the id is 0.
    handleJavaScriptEngineRequest(request, nullptr, nullptr, course, params, webView, NUVBridgeCall::Course,
                                  platform::Value(assessmentID), enableQSP, containingViewController);
}

void NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
    const platform::URLRequest& request, const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
    const std::shared_ptr<NUVLearnAssetUserData>& learn, const std::shared_ptr<NUVTrainingCourse>& course,
    const std::optional<platform::Dictionary>& failSafeParams, const std::shared_ptr<platform::WebView>& webView,
    std::int64_t assetType, const std::optional<platform::Value>& assessmentID, bool enableQSP,
    const std::shared_ptr<platform::ViewController>& containingViewController) {
    // Nothing to answer to: every route replies in the web view.
    if (!webView) return;
    // Matching comes before prepare, so a request that fits no row costs no look-up in the entity
    // or the parameters.
    std::optional<std::size_t> row = routeNumber(request);
    if (!row) return;
    // Rows count from 1, hence the - 1. The prepared call is a temporary that ends with this
    // statement: a handler that finishes later must copy what it needs and not keep the reference.
    routes()[*row - 1].handle(prepare(request, communication, learn, course, failSafeParams, webView, assetType,
                                      assessmentID, enableQSP, containingViewController));
}

// assetType, not the pointer that happens to be set, chooses the prelude, so the two have to
// agree. A type outside the three runs no prelude and still receives an asset descriptor.
NUVBridgeCall NUVJavaScriptEngineRequestHandler::prepare(
    const platform::URLRequest& request, const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
    const std::shared_ptr<NUVLearnAssetUserData>& learn, const std::shared_ptr<NUVTrainingCourse>& course,
    const std::optional<platform::Dictionary>& failSafeParams, const std::shared_ptr<platform::WebView>& webView,
    std::int64_t assetType, const std::optional<platform::Value>& assessmentID, bool enableQSP,
    const std::shared_ptr<platform::ViewController>& containingViewController) {
    NUVBridgeCall call(request);
    call.communication = communication;
    call.learnAsset = learn;
    call.course = course;
    call.webView = webView;
    call.controller = containingViewController;
    call.assetType = assetType;
    // The helpers take a pointer to a Value, so the dictionary is wrapped in a local that outlives
    // the preludes. No parameters means a null pointer, which they accept.
    std::optional<platform::Value> params;
    if (failSafeParams) params = platform::Value(*failSafeParams);
    const platform::Value* paramsValue = params ? &*params : nullptr;
    if (assetType == NUVBridgeCall::LearnAsset) {
        NUVJavaScriptEngineAssetPrelude(call, learn, paramsValue);
        call.isLearnAsset = true;
    } else if (assetType == NUVBridgeCall::Communication) {
        NUVJavaScriptEngineAssetPrelude(call, communication, paramsValue);
    } else if (assetType == NUVBridgeCall::Course) {
        NUVJavaScriptEngineCoursePrelude(call, assessmentID, paramsValue);
    }
    // Has to follow the preludes: the asset form takes its contentId from call.assetID, which they
    // fill.
    call.descriptor = NUVJavaScriptEngineDescriptor(call, assessmentID, enableQSP);
    return call;
}

std::optional<std::size_t> NUVJavaScriptEngineRequestHandler::routeNumber(const platform::URLRequest& request) {
    // isRequest for every row, with its texts made once.
    const RequestTexts texts(request);
    // A view of the static table, not a copy. The scan runs from the top and returns index + 1, so
    // a hit on the first entry is row 1.
    auto table = routes();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (texts.startsWith(table[i].prefix)) return i + 1;
    return std::nullopt;
}

}  // namespace zova
