// The bridge route table: every prefix in its fixed order, the first match wins. A row whose
// handler is not in this build does what an unknown route does (nothing) and logs one debug line.
// Fill a row by replacing its placeholder on its own line; never reorder.

#include <array>
#include <string>

#include "Zova/web/ui/MediaUploadHandler.hpp"
#include "Zova/web/ui/NUVAccessibleAssetsRequestHandler.hpp"
#include "Zova/web/ui/NUVAssessmentsRequestHandler.hpp"
#include "Zova/web/ui/NUVAssetRequestHandler.hpp"
#include "Zova/web/ui/NUVAssetScoreRequestHandler.hpp"
#include "Zova/web/ui/NUVBridgeCall.hpp"
#include "Zova/web/ui/NUVChapterRefreshHandler.hpp"
#include "Zova/web/ui/NUVCompletionRequestHandler.hpp"
#include "Zova/web/ui/NUVCustomAchievementAndBadgeRequestHandler.hpp"
#include "Zova/web/ui/NUVEnvironmentRequestHandler.hpp"
#include "Zova/web/ui/NUVEventMetaDataHandler.hpp"
#include "Zova/web/ui/NUVFetchAssetRequestHandler.hpp"
#include "Zova/web/ui/NUVFileLinkRequestHandler.hpp"
#include "Zova/web/ui/NUVInteractivityRequestHandler.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "Zova/web/ui/NUVJavascriptMessageRequestHandler.hpp"
#include "Zova/web/ui/NUVLeaderboardRequestHandler.hpp"
#include "Zova/web/ui/NUVLocalizationRequestHandler.hpp"
#include "Zova/web/ui/NUVNetworkRequestHandler.hpp"
#include "Zova/web/ui/NUVRewardCodeHandler.hpp"
#include "Zova/web/ui/NUVSharedContentRequestHander.hpp"
#include "Zova/web/ui/NUVStagingRequestHandler.hpp"
#include "Zova/web/ui/NUVTapRequestHandler.hpp"
#include "Zova/web/ui/NUVTrainingModeRequestHandler.hpp"
#include "Zova/web/ui/NUVUserDetailsRequestHandler.hpp"
#include "Zova/web/ui/NUVVideoContinuationHandler.hpp"
#include "Zova/web/ui/NUVViewAsModeRequestHandler.hpp"
#include "Zova/web/ui/ProgramSelfRegistrationHandler.hpp"
#include "Zova/web/ui/TrackLineEventsHandler.hpp"

namespace zova {

namespace {

// Position decides between overlapping prefixes: row 2 has to stay ahead of row 3, whose prefix is
// the beginning of row 2's. The size is part of the type, so adding a row means raising 51; a size
// larger than the list would leave rows at the end with an empty prefix and a null handler. The
// lambdas capture nothing, as they must to become plain function pointers, so whatever a handler
// needs has to come through the call. Where a row writes *c.webView it relies on the common entry
// having turned away a null web view; another caller of the table must do the same.
constexpr std::array<NUVJavaScriptEngineRequestHandler::Route, 51> NUVJavaScriptEngineRoutesTable{{
    // 1: NUVAssessmentsRequestHandler.handleInitAssesssmentsRequest
    {"/zova/init/", [](const NUVBridgeCall& c) { NUVAssessmentsRequestHandler::handleInitAssesssmentsRequest(c.url(), c.assetIDInteger(), c.assessmentIDs, c.descriptor, c.webView, c.assetType); }},
    // 2: NUVAssessmentsRequestHandler.handleSubmitAnswerRequest
    {"/zova/submit/assessment/answer", [](const NUVBridgeCall& c) {
         // An answer request also begins with row 3's prefix, "/zova/submit/assessment/". Were the
         // two rows swapped, answers would be handed to the submission of the whole assessment.
         // For a course the two ids are those of the course, because its prelude stores them in
         // the shared fields.
         NUVAssessmentsRequestHandler::handleSubmitAnswerRequest(c.url(), c.assetIDInteger(), c.principalIDInteger(),
                                                                 c.descriptor, c.webView, c.assetType);
     }},
    // 3: NUVAssessmentsRequestHandler.handleSubmitAssessmentRequest
    {"/zova/submit/assessment/", [](const NUVBridgeCall& c) {
         // Reached only by texts that go on after "assessment/" with something other than
         // "answer", since row 2 takes those first. The asset type goes along so that the handler
         // can tell a course from an asset.
         NUVAssessmentsRequestHandler::handleSubmitAssessmentRequest(c.url(), c.assetIDInteger(), c.principalIDInteger(),
                                                                     c.descriptor, c.webView, c.assetType);
     }},
    // 4: NUVAssessmentsRequestHandler.handleSetDisplayQuestionRequest
    {"/zova/assessment/display/question", [](const NUVBridgeCall& c) {
         // The prefix has no closing slash, so it puts no limit on what follows: "question",
         // "question/" and "questions" all begin with it. A new route starting with this text
         // would have to stand above this row.
         NUVAssessmentsRequestHandler::handleSetDisplayQuestionRequest(c.url(), c.assetIDInteger(), c.principalIDInteger(),
                                                                       c.descriptor, c.webView, c.assetType);
     }},
    // 5: NUVAssessmentsRequestHandler.handleSaveStateRequest
    {"/zova/save/assessment/state", [](const NUVBridgeCall& c) {
         // Unlike rows 2 to 4, this one passes no asset type. What tells a course from an asset
         // here is the descriptor, through its "zovaObjectType" of "course" or "asset".
         NUVAssessmentsRequestHandler::handleSaveStateRequest(c.url(), c.assetIDInteger(), c.principalIDInteger(),
                                                              c.descriptor, c.webView);
     }},
    // 6: NUVAssessmentsRequestHandler.handleFetchStateRequest
    {"/zova/fetch/assessment/state", [](const NUVBridgeCall& c) {
         // Takes the same ids and descriptor as row 5, so that a state is asked for with the same
         // facts it was saved with. A change to the arguments of one row needs the same change in
         // the other.
         NUVAssessmentsRequestHandler::handleFetchStateRequest(c.url(), c.assetIDInteger(), c.principalIDInteger(),
                                                               c.descriptor, c.webView);
     }},
    // 7: NUVAssessmentsRequestHandler.handleStartAssessmentRequest
    {"/zova/start/assessment/", [](const NUVBridgeCall& c) { NUVAssessmentsRequestHandler::handleStartAssessmentRequest(c.url(), c.assetIDInteger(), c.principalIDInteger(), c.descriptor, c.webView, c.assetType); }},
    // 8: NUVAssessmentsRequestHandler.handleHasAssessmentsRequest
    {"/zova/hasAssessments/", [](const NUVBridgeCall& c) { NUVAssessmentsRequestHandler::handleHasAssessmentsRequest(c.url(), *c.webView, c.hasAssessments()); }},
    // 9: NUVCompletionRequestHandler.handleAssetCompletedRequest
    {"/zova/isAssetCompleted/",
     [](const NUVBridgeCall& c) { NUVCompletionRequestHandler::handleAssetCompletedRequest(c.url(), *c.webView, c.isCompleted()); }},
    // 10: NUVCustomAchievementAndBadgeRequestHandler.handleSubmitCustomAchievementRequest
    {"/zova/submit/achievement/", [](const NUVBridgeCall& c) {
         // The order differs from the assessment rows: here the web view comes before the ids. The
         // asset id goes first and the principal id second; they are easy to swap by mistake, so
         // keep to that order when editing.
         NUVCustomAchievementAndBadgeRequestHandler::handleSubmitCustomAchievementRequest(
             c.url(), *c.webView, c.assetIDInteger(), c.principalIDInteger());
     }},
    // 11: NUVCustomAchievementAndBadgeRequestHandler.handleSubmitCustomBadgeRequest
    {"/zova/submit/badge/", [](const NUVBridgeCall& c) {
         // Both ids may come from the host's parameters when the entity is absent or lacks them,
         // so a badge request does not prove that a stored entity exists. The handler gets a
         // reference to the web view, which gives it no share in the ownership.
         NUVCustomAchievementAndBadgeRequestHandler::handleSubmitCustomBadgeRequest(c.url(), *c.webView,
                                                                                   c.assetIDInteger(),
                                                                                   c.principalIDInteger());
     }},
    // 12: NUVCompletionRequestHandler.handleSubmitCompletionRequest
    {"/zova/submit/completion/", [](const NUVBridgeCall& c) {
         // Through the three public entries at most one of the two assets is set. A course call
         // brings both as null with isLearnAsset false, the same flag as for a communication, so
         // the flag alone does not identify a communication.
         NUVCompletionRequestHandler::handleSubmitCompletionRequest(c.url(), *c.webView, c.communication, c.learnAsset,
                                                                    c.isLearnAsset);
     }},
    // 13: NUVInteractivityRequestHandler.handleInteractivityRequest
    {"zova://launch/interactivity", [](const NUVBridgeCall& c) {
         // Matches the app's own scheme and not a path, and passes the full request where many
         // rows pass only the URL. The closing true and false are constants of this row, equal for
         // each launch that comes through the table; they go by position, so check the handler's
         // declaration before touching them.
         NUVInteractivityRequestHandler::handleInteractivityRequest(c.request, c.assetIDInteger(), c.principalIDInteger(),
                                                                    c.communication, c.learnAsset, c.webView, c.controller,
                                                                    true, false);
     }},
    // 14: NUVInteractivityRequestHandler.closeInteractivityRequest
    {"/zova/closeInteractivity/", [](const NUVBridgeCall& c) {
         // The counterpart of row 13, but reached by a path and not by the scheme. No ids are
         // passed: the handler has the request, the web view and the controller to work from. The
         // controller is handed on just as the host gave it, which can be null.
         NUVInteractivityRequestHandler::closeInteractivityRequest(c.request, c.webView, c.controller);
     }},
    // 15: NUVAccessibleAssetsRequestHandler.handleInitAccessibleAssetsRequest
    {"/zova/initaccessibleassets/",
     [](const NUVBridgeCall& c) { NUVAccessibleAssetsRequestHandler::handleInitAccessibleAssetsRequest(c.url(), c.webView); }},
    // 16: NUVUserDetailsRequestHandler.handleInitUserDetailsRequest
    {"/zova/inituserdetails/", [](const NUVBridgeCall& c) {
         // The part number is optional and has no value when neither the entity nor the host's
         // parameters supply one. For a course it is the course's own part number, while both
         // assets are null.
         NUVUserDetailsRequestHandler::handleInitUserDetailsRequest(c.url(), *c.webView, c.partNumber, c.communication,
                                                                    c.learnAsset);
     }},
    // 17: NUVUserDetailsRequestHandler.handleUserProgramDetailsRequest
    {"/zova/initProgramDetails/",
     [](const NUVBridgeCall& c) { NUVUserDetailsRequestHandler::handleUserProgramDetailsRequest(c.url(), c.webView); }},
    // 18: NUVChapterRefreshHandler.handleChapterRefreshInContainingViewController
    {"/zova/refreshchapters/", [](const NUVBridgeCall& call) { NUVChapterRefreshHandler::handleChapterRefreshInContainingViewController(call.controller); }},
    // 19: NUVFetchAssetRequestHandler.handleFetchAssetRequest
    {"zova://asset/", [](const NUVBridgeCall& c) {
         NUVFetchAssetRequestHandler::handleFetchAssetRequest(c.request, c.webView, c.navigationController());
     }},
    // 20: NUVSharedContentRequestHander.handleGetSharedFolderPathRequest
    {"/zova/getSharedFolderPath/", [](const NUVBridgeCall& c) { NUVSharedContentRequestHander::handleGetSharedFolderPathRequest(c.url(), *c.webView); }},
    // 21: NUVAssetScoreRequestHandler.submitGameScore
    {"/zova/submitGameScore/", [](const NUVBridgeCall& c) {
         // The slash that ends this prefix keeps longer names out: "/zova/submitGameScoreX/" would
         // not match. The text also stays clear of the "/zova/submit/" rows, which need a slash
         // straight after "submit".
         NUVAssetScoreRequestHandler::submitGameScore(c.url(), c.communication, c.learnAsset, *c.webView, c.isLearnAsset);
     }},
    // 22: NUVAssetScoreRequestHandler.submitAwardGameXP
    {"/zova/submitAwardGameXP/", [](const NUVBridgeCall& c) {
         // The argument list equals that of row 21, so the compiler would not notice if the two
         // handlers were exchanged. Only the prefix and the method name tell the rows apart;
         // compare both when editing either.
         NUVAssetScoreRequestHandler::submitAwardGameXP(c.url(), c.communication, c.learnAsset, *c.webView,
                                                        c.isLearnAsset);
     }},
    // 23: NUVTrainingModeRequestHandler.handleTrainingModeRequest
    {"/zova/trainingMode/", [](const NUVBridgeCall& c) { NUVTrainingModeRequestHandler::handleTrainingModeRequest(c.url(), *c.webView); }},
    // 24: NUVLeaderboardRequestHandler.handlePresentLeaderboardRequest
    {"/zova/presentLeaderboard/", [](const NUVBridgeCall& c) {
         // Passes the controller because this row presents something, while rows 25 and 26 only
         // fetch and go without it. Those two do not compete for a request: after
         // "fetchLeaderboardDetails" one continues with "W" and the other with a slash, so neither
         // prefix begins the other.
         NUVLeaderboardRequestHandler::handlePresentLeaderboardRequest(c.request, c.webView, c.controller);
     }},
    // 25: NUVLeaderboardRequestHandler.handleFetchLeaderboardWithRankDetailsRequest
    {"/zova/fetchLeaderboardDetailsWithRank/", [](const NUVBridgeCall& c) { NUVLeaderboardRequestHandler::handleFetchLeaderboardWithRankDetailsRequest(c.request, c.webView); }},
    // 26: NUVLeaderboardRequestHandler.handleFetchLeaderboardDetailsRequest
    {"/zova/fetchLeaderboardDetails/", [](const NUVBridgeCall& c) { NUVLeaderboardRequestHandler::handleFetchLeaderboardDetailsRequest(c.request, c.webView); }},
    // 27: NUVLeaderboardRequestHandler.handleFetchGameScoreLeaderboardDetailsRequest
    {"/zova/fetchGameScoreLeaderboardDetails/", [](const NUVBridgeCall& c) {
         // Needs the part number, which rows 25 and 26 do not pass. It is taken from the stored
         // metadata first, then from the host's parameters, and can still have no value, so the
         // handler has to cope with that.
         NUVLeaderboardRequestHandler::handleFetchGameScoreLeaderboardDetailsRequest(c.request, c.partNumber, c.webView);
     }},
    // 28: NUVLocalizationRequestHandler.handleLocalizationRequest
    {"/zova/localizedstrings/", [](const NUVBridgeCall& c) {
         // Of the entities only the learn asset is passed. Calls from the communication and course
         // entries arrive with it null, so null is an ordinary input for this handler and not a
         // sign of failure.
         NUVLocalizationRequestHandler::handleLocalizationRequest(c.url(), c.webView, c.learnAsset);
     }},
    // 29: NUVViewAsModeRequestHandler.handleViewAsRequest
    {"/zova/viewAsMode/", [](const NUVBridgeCall& c) { NUVViewAsModeRequestHandler::handleViewAsRequest(c.url(), *c.webView); }},
    // 30: NUVNetworkRequestHandler.handleNetworkRequest
    {"/zova/network/", [](const NUVBridgeCall& c) { NUVNetworkRequestHandler::handleNetworkRequest(c.url(), *c.webView); }},
    // 31: NUVStagingRequestHandler.handleStagingRequest
    {"/zova/staging/", [](const NUVBridgeCall& c) { NUVStagingRequestHandler::handleStagingRequest(c.url(), *c.webView); }},
    // 32: NUVTapRequestHandler.handleTapRequest
    {"/zova/toggleChrome/", [](const NUVBridgeCall& call) { NUVTapRequestHandler::handleTapRequest(call.url(), call.webView, call.controller); }},
    // 33: NUVAssetRequestHandler.handleCloseAssetRequest
    {"/zova/closeAsset/", [](const NUVBridgeCall& c) { NUVAssetRequestHandler::handleCloseAssetRequest(c.url(), c.webView, c.controller); }},
    // 34: NUVJavascriptMessageRequestHandler.handleJavascriptMessageRequest
    {"/zova/postErrorMessage/", [](const NUVBridgeCall& c) { NUVJavascriptMessageRequestHandler::handleJavascriptMessageRequest(c.request, c.assetIDInteger(), c.principalIDInteger(), c.controller); }},
    // 35: NUVFileLinkRequestHandler.handleFileLinkOpenRequest
    {"/zova/handleFileLink/", [](const NUVBridgeCall& c) { NUVFileLinkRequestHandler::handleFileLinkOpenRequest(c.request, c.webView, c.assetIDInteger(), c.principalIDInteger(), c.controller, c.isLearnAsset, c.packagePath()); }},
    // 36: NUVUserDetailsRequestHandler.handleBrightcoveLocaleSelection
    {"/zova/brightcoveLocaleSelected/",
     [](const NUVBridgeCall& c) { NUVUserDetailsRequestHandler::handleBrightcoveLocaleSelection(c.url(), *c.webView); }},
    // 37: NUVUserDetailsRequestHandler.handleBrightcoveUserDelay
    {"/zova/brightcoveUserDelay/", [](const NUVBridgeCall& c) {
         // The id is passed in its integer form without asking whether there is one. Row 51 shows
         // the other way: it tests assetID first and passes no value when the id is absent, so its
         // handler can tell "no id" from a number.
         NUVUserDetailsRequestHandler::handleBrightcoveUserDelay(c.url(), c.assetIDInteger(), *c.webView);
     }},
    // 38: NUVEnvironmentRequestHandler.handleEnvironmentDetailsRequest
    {"/zova/getEnvironmentDetails/",
     [](const NUVBridgeCall& c) { NUVEnvironmentRequestHandler::handleEnvironmentDetailsRequest(c.url(), *c.webView); }},
    // 39: NUVUserDetailsRequestHandler.handleUserEntitiesMetadataDetailsRequest
    {"/zova/initUserEntity/metadataDetails/", [](const NUVBridgeCall& c) {
         // Both path parts belong to the prefix, so "/zova/initUserEntity/" without
         // "metadataDetails/" fits no row. The web view goes as a shared pointer here, which lets
         // the handler keep it alive for a later reply; the rows that pass *c.webView do not offer
         // that. Further down, row 50 reads the session name, event title and assessment type,
         // which prepare fills for courses only.
         NUVUserDetailsRequestHandler::handleUserEntitiesMetadataDetailsRequest(c.url(), c.webView);
     }},
    // 40: NUVUserDetailsRequestHandler.fetchDeviceInfo
    {"/zova/fetchDeviceInfo/",
     [](const NUVBridgeCall& c) { NUVUserDetailsRequestHandler::fetchDeviceInfo(c.url(), c.webView); }},
    // 41: TrackLineEventsHandler.handleTrackLineEventRequestWithUrl
    {"/zova/submit/tracklineevent/", [](const NUVBridgeCall& c) { TrackLineEventsHandler::handleTrackLineEventRequestWithUrl(c.url()); }},
    // 42: ProgramSelfRegistrationHandler.handleProgramRegistrationWithUrl
    {"/zova/joinProgram/", [](const NUVBridgeCall& c) { ProgramSelfRegistrationHandler::handleProgramRegistrationWithUrl(c.url(), c.webView, c.controller); }},
    // 43: ProgramSelfRegistrationHandler.handleProgramDeregistrationWithUrl
    {"/zova/leaveProgram/", [](const NUVBridgeCall& c) { ProgramSelfRegistrationHandler::handleProgramDeregistrationWithUrl(c.url(), c.webView, c.controller); }},
    // 44: MediaUploadHandler.handleInitMediaUploadWithUrl
    {"/zova/initMediaUpload/", [](const NUVBridgeCall& c) { MediaUploadHandler::handleInitMediaUploadWithUrl(c.url(), c.webView, c.controller, c.learnAsset); }},
    // 45: MediaUploadHandler.handlePresentTandCWithUrl
    {"/zova/mediaUpload/presentTC/", [](const NUVBridgeCall& c) { MediaUploadHandler::handlePresentTandCWithUrl(c.url(), c.webView, c.controller); }},
    // 46: MediaUploadHandler.handleUploadMediaWithUrl
    {"/zova/mediaUpload/presentUpload/", [](const NUVBridgeCall& c) { MediaUploadHandler::handleUploadMediaWithUrl(c.url(), c.webView, c.controller); }},
    // 47: MediaUploadHandler.handlePresentMediaUploadAttachmentsWithUrl
    {"/zova/mediaUpload/presentAttachments/", [](const NUVBridgeCall& c) { MediaUploadHandler::handlePresentMediaUploadAttachmentsWithUrl(c.url(), c.webView, c.controller); }},
    // 48: NUVRewardCodeHandler.handleRewardCodeWithUrl
    {"/zova/getRewardCode/", [](const NUVBridgeCall& c) { NUVRewardCodeHandler::handleRewardCodeWithUrl(c.url(), c.webView, c.assetID, c.controller); }},
    // 49: NUVRewardCodeHandler.handleIsRewardCodeGeneratedWithUrl
    {"/zova/checkIsRewardCodeGenerated/", [](const NUVBridgeCall& c) { NUVRewardCodeHandler::handleIsRewardCodeGeneratedWithUrl(c.url(), c.webView); }},
    // 50: NUVEventMetaDataHandler.handleEventMetaDataWithUrl
    {"/zova/getEventMetadata/", [](const NUVBridgeCall& c) { NUVEventMetaDataHandler::handleEventMetaDataWithUrl(c.url(), c.webView, c.sessionName, c.eventTitle, c.assessmentType); }},
    // 51: NUVVideoContinuationHandler.handleVideoOffsetWithUrl
    {"/zova/fetchVideoOffset/", [](const NUVBridgeCall& c) { NUVVideoContinuationHandler::handleVideoOffsetWithUrl(c.url(), c.webView, c.assetID ? std::optional<std::int64_t>(c.assetIDInteger()) : std::nullopt); }},
}};

}  // namespace

// The table has static storage, so the returned view stays valid for the whole run and may be kept
// or copied freely. Its entries are const: a route can be changed in the table above but not
// through the view.
std::span<const NUVJavaScriptEngineRequestHandler::Route> NUVJavaScriptEngineRequestHandler::routes() {
    // The view takes its length from the array, so loops over it need no separate count. Row n is
    // entry n - 1: row 51, the last, is entry 50, which is why the dispatcher subtracts one from
    // the number it gets.
    return NUVJavaScriptEngineRoutesTable;
}

}  // namespace zova
