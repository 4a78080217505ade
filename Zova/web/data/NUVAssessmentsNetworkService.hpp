#pragma once
// The back end's assessments area (quizzes, polls and surveys run by content): one request per
// operation through the shared HTTP service, which adds the per-request headers ("showAnswers"
// among them). Class operations only; nothing is kept and nothing cached, except that the
// metadata fetch stores what it got.
//
// Threads: the server operations complete on the HTTP completion queue, never on main; callers
// hop to the main queue themselves. A completion may be empty: it is then not called. While a
// sign-out suppresses the HTTP layer's results, a completion receives its cancellation error.
//
// The question-image chain (processAssessments and below) downloads the images of the questions
// into a folder and rewrites their addresses to the local media form; its next download, and the
// counting of finished assessments, run on the main queue.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVAssessmentsNetworkService : public NUVNetworkService {
public:
    enum AssetType : std::int64_t { LearnAsset = 1, Communication = 2, Course = 3 };

    // Path formats below the service base name.
    static constexpr const char* AssessmentsPathFormat = "/assessments/%d";
    static constexpr const char* StartPath = "/assessments/start";
    static constexpr const char* DisplayQuestionPath = "/assessments/display/question";
    static constexpr const char* SubmitAnswerPath = "/assessments/submit/answer";
    static constexpr const char* SubmitPath = "/assessments/submit";
    static constexpr const char* StatePathFormat = "/assets/state/%@/%@";

    // Errors made here (NUVDomain).
    static constexpr std::int64_t MissingTypeErrorCode = 9000;
    static constexpr const char* MissingTypeMessage = "Type cannot be nil";
    static constexpr std::int64_t ImageWriteErrorCode = 1000;
    static constexpr const char* ImageWriteMessage = "Error writing file to disk";
    // The local media form of a stored image: this, then what follows "Media" in its path.
    static constexpr const char* LocalMediaPrefix = "/$Media$";

    // (result, error): the result on success, the HTTP layer's error on failure. Both may be
    // missing (a reply without the member asked for).
    using ReplyCompletion =
        std::function<void(const std::optional<platform::Value>& result, const std::optional<platform::Error>& error)>;
    using ErrorCompletion = std::function<void(const std::optional<platform::Error>& error)>;

    NUVAssessmentsNetworkService() = delete;

    // GET "/assessments/<assetID>" with the parameters in the query. The reply's "assessments";
    // for a course the one member named after the first assessment ID, its "assessment" given
    // "isQSPEnabled" from the parameters (false when absent), or nothing when there is no such
    // member (or no ID).
    static void fetchAssessmentsForAsset(std::int64_t assetID, const platform::Array& assessmentIDs, std::int64_t assetType,
                                         const platform::Dictionary& parameters, ReplyCompletion completion);
    // GET "/assessments/<assetID>" without parameters; the reply's "metadata" is stored for the
    // asset first, then the completion gets its "assessmentMetadata" with the store's error (both
    // may be set). A failed request stores nothing.
    static void getAssessmentMetadata(std::int64_t assetID, std::optional<std::int64_t> principalAssetID, bool isLearnAsset,
                                      ReplyCompletion completion);
    // PUT, the whole reply.
    static void startAssessmentWithParams(const platform::Dictionary& parameters, ReplyCompletion completion);
    // POST, nothing on success.
    static void setCurrentDisplayQuestionWithParams(const platform::Dictionary& parameters, ErrorCompletion completion);
    // PUT and POST, the whole reply; a failure is recorded by submitQuizErrorEvent before the
    // completion hears of it.
    static void submitAnswerForAssessmentWithParams(const platform::Dictionary& parameters, ReplyCompletion completion);
    static void submitAssessmentWithParams(const platform::Dictionary& parameters, ReplyCompletion completion);
    // Records "GenericErrorEvent" with the error's description, code, status, URL and the
    // parameters; nothing for an error without a failing response (no reply came).
    static void submitQuizErrorEvent(const std::optional<platform::Error>& error,
                                     const std::optional<platform::Dictionary>& parameters);
    // The text that event carries.
    static std::string quizErrorEventText(const platform::Error& error, const std::optional<platform::Dictionary>& parameters);

    // POST the state as the body / GET the state of "/assets/state/<ID>/<type>". Without a type,
    // error 9000 at once and no request; a missing ID is written "(null)".
    static void saveStateForID(const std::optional<std::string>& stateID, const std::optional<std::string>& type,
                               const platform::Value& state, ErrorCompletion completion);
    static void getStateForID(const std::optional<std::string>& stateID, const std::optional<std::string>& type,
                              ReplyCompletion completion);

    // The question-image chain; completions receive (error, value).
    using AssessmentsCompletion =
        std::function<void(const std::optional<platform::Error>& error, const std::optional<platform::Array>& assessments)>;
    using AssessmentCompletion =
        std::function<void(const std::optional<platform::Error>& error, const std::optional<platform::Dictionary>& assessment)>;
    using QuestionsCompletion =
        std::function<void(const std::optional<platform::Error>& error, const platform::Array& questions)>;
    using QuestionCompletion =
        std::function<void(const std::optional<platform::Error>& error, const platform::Dictionary& question)>;

    // Each dictionary of the list runs side by side; once all have finished: the last error and no
    // list, or the amended copies in the order they finished. A list without a dictionary
    // completes at once with an empty list.
    static void processAssessments(const platform::Array& assessments, const std::string& folder,
                                   AssessmentsCompletion completion);
    // The first "questions" element's "questionBeanList", its images fetched one after another.
    static void fetchAssessmentQuestionImages(const platform::Dictionary& assessment, const std::string& folder,
                                              AssessmentCompletion completion);
    // Appends each processed question to finalList; on an error: the error and the questions not
    // yet processed.
    static void downloadQuestionImages(platform::Array questions, const std::string& folder,
                                       std::shared_ptr<platform::Array> finalList, QuestionsCompletion completion);
    // A plain GET of "imageURL" on a fresh session (one connection per host, no service headers).
    // A 200 with a body is stored in the folder and the copy's address rewritten; any other answer
    // without a transport error passes the question on unchanged.
    static void downloadImage(const platform::Dictionary& question, const std::string& folder, QuestionCompletion completion);
    // "/$Media$/<what follows the first Media>" of a stored path; empty without "Media".
    static std::string localMediaAddress(const std::string& storedPath);
};

}  // namespace zova
