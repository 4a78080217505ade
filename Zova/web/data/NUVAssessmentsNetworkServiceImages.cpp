// The question-image chain of the assessments service.

#include <utility>

#include "Platform/foundation/URL.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/net/URLSession.hpp"
#include "Platform/net/URLSessionConfiguration.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/learn/data/NUVAssessmentsPersistentService.hpp"
#include "Zova/web/data/NUVAssessmentsNetworkService.hpp"

namespace zova {
namespace {

using ImagesService = NUVAssessmentsNetworkService;

// JSON null counts as absent.
const platform::Value* imagesMember(const platform::Dictionary& object, std::string_view key) {
    // One null test covers a missing key and a null value, but the type is still unchecked, so
    // callers test array() or text() next.
    const platform::Value* found = object.find(key);
    return found && !found->isNull() ? found : nullptr;
}

// Main queue: the finished assessments of one processAssessments call.
struct ImagesTally {
    // Complete before the first fetch starts: a report arriving while others are still being
    // started must not match a partial count.
    std::size_t expected = 0;
    std::size_t finished = 0;
    // A later failure replaces an earlier one; a single failure is enough to withhold the list.
    std::optional<platform::Error> error;
    platform::Array assessments;
    ImagesService::AssessmentsCompletion completion;
};

}  // namespace

// Counts the dictionaries, then starts one fetch for each; all of them report into one shared
// tally, and the report that brings finished up to expected calls the completion. For a list of a
// dictionary, a number and a dictionary, expected is 2 and both loops pass over the number.
void NUVAssessmentsNetworkService::processAssessments(const platform::Array& assessments, const std::string& folder,
                                                      AssessmentsCompletion completion) {
    // Shared because the fetches can outlast this call; each callback holds its own reference.
    auto tally = std::make_shared<ImagesTally>();
    tally->completion = std::move(completion);
    for (const platform::Value& assessment : assessments)
        if (assessment.dictionary()) ++tally->expected;
    // Nothing to wait for: the count would never move.
    if (tally->expected == 0) return callIfGiven(tally->completion, std::nullopt, platform::Array());
    for (const platform::Value& assessment : assessments) {
        if (!assessment.dictionary()) continue;
        fetchAssessmentQuestionImages(
            *assessment.dictionary(), folder,
            [tally](const std::optional<platform::Error>& error, const std::optional<platform::Dictionary>& amended) {
                // The hop puts all changes to the tally on one queue, so it needs no lock. The
                // error and the assessment are captured as copies, since the references may not
                // outlive the callback.
                platform::DispatchQueue::main()->async([tally, error, amended] {
                    if (error)
                        tally->error = error;
                    else if (amended)
                        tally->assessments.push_back(*amended);
                    // Counted after the outcome is recorded, so the last report's result is
                    // included. With 3 expected, the reports that make finished 1 and 2 return
                    // here and the third goes on. This relies on each fetch reporting exactly
                    // once: a missing report would leave the completion uncalled.
                    if (++tally->finished < tally->expected) return;
                    if (tally->error)
                        callIfGiven(tally->completion, tally->error, std::nullopt);
                    else
                        callIfGiven(tally->completion, std::nullopt, tally->assessments);
                });
            });
    }
}

// Unpacks copies from the outside in (assessment, "questions", its first element,
// "questionBeanList") and puts them back in the reverse order once the images are done. Later
// elements of "questions" go through untouched, as do the other members.
void NUVAssessmentsNetworkService::fetchAssessmentQuestionImages(const platform::Dictionary& assessment,
                                                                 const std::string& folder,
                                                                 AssessmentCompletion completion) {
    platform::Array questions;
    if (const platform::Value* list = imagesMember(assessment, "questions"); list && list->array()) questions = *list->array();
    // Nothing to rewrite: the assessment goes on as it came.
    if (questions.empty() || !questions.front().dictionary()) return callIfGiven(completion, std::nullopt, assessment);
    platform::Dictionary firstElement = *questions.front().dictionary();
    platform::Array beans;
    if (const platform::Value* list = imagesMember(firstElement, "questionBeanList"); list && list->array())
        beans = *list->array();
    // With no bean list the array is empty and the chain completes at once, so the amended copy
    // then carries an empty "questionBeanList".
    downloadQuestionImages(
        std::move(beans), folder, std::make_shared<platform::Array>(),
        [assessment, questions, firstElement, completion](const std::optional<platform::Error>& error,
                                                          const platform::Array& finalList) mutable {
            // On an error the array holds the questions still waiting, not a result, so it is
            // dropped.
            if (error) return callIfGiven(completion, error, std::nullopt);
            firstElement.set("questionBeanList", finalList);
            // The captured copies are moved out here, which makes this callback good for one call
            // only.
            questions.front() = std::move(firstElement);
            platform::Dictionary copy = assessment;
            copy.set("questions", std::move(questions));
            callIfGiven(completion, std::nullopt, copy);
        });
}

// Takes the first question off the list, has downloadImage process it and calls itself with the
// rest until none are left. From A, B, C the rest is B, C, then C, then empty, and finalList ends
// as A, B, C: the order is kept because no download starts before the previous one is stored.
void NUVAssessmentsNetworkService::downloadQuestionImages(platform::Array questions, const std::string& folder,
                                                          std::shared_ptr<platform::Array> finalList,
                                                          QuestionsCompletion completion) {
    // Ends the recursion, and also answers a list that was empty from the start, then directly on
    // the caller's thread.
    if (questions.empty()) return callIfGiven(completion, std::nullopt, *finalList);
    // An element that is no dictionary becomes an empty one; having no "imageURL", it passes
    // straight through downloadImage, and the list keeps its length.
    platform::Dictionary first = questions.front().dictionary() ? *questions.front().dictionary() : platform::Dictionary();
    questions.erase(questions.begin());
    downloadImage(first, folder,
                  [rest = std::move(questions), folder, finalList, completion](const std::optional<platform::Error>& error,
                                                                             const platform::Dictionary& question) mutable {
                      // The question that failed is already off the list, so it is not part of
                      // what is handed back.
                      if (error) return callIfGiven(completion, error, rest);
                      // One image at a time: the next starts from the main queue.
                      platform::DispatchQueue::main()->async(
                          [rest = std::move(rest), folder, finalList, completion, question]() mutable {
                              // Appended before the next step, which may be the one that hands
                              // over finalList. The queue hop also keeps the stack flat over a run
                              // of questions without images, as downloadImage completes those
                              // before it returns.
                              finalList->push_back(question);
                              downloadQuestionImages(std::move(rest), folder, finalList, std::move(completion));
                          });
                  });
}

// For "/data/Media/quiz/a.png" the piece after the marker is "/quiz/a.png" and the result
// "/$Media$/quiz/a.png". The search is case-sensitive.
std::string NUVAssessmentsNetworkService::localMediaAddress(const std::string& storedPath) {
    constexpr std::string_view marker = "Media";
    std::size_t at = storedPath.find(marker);
    if (at == std::string::npos) return {};
    // The second piece of the path split at "Media": up to the next "Media", if any.
    std::size_t start = at + marker.size();
    // In "/Media/b/Media/c" the piece is "/b/", which gives "/$Media$/b".
    std::size_t next = storedPath.find(marker, start);
    std::string piece = storedPath.substr(start, next == std::string::npos ? std::string::npos : next - start);
    std::string address = LocalMediaPrefix;
    // Joined as a path: exactly one separator between the two.
    std::size_t skip = piece.find_first_not_of('/');
    std::size_t end = piece.find_last_not_of('/');
    // A piece that is empty or only slashes adds nothing, and the bare prefix is returned.
    if (skip != std::string::npos) address += "/" + piece.substr(skip, end - skip + 1);
    return address;
}

std::optional<std::string> NUVAssessmentsNetworkService::imageFileName(std::string_view address) {
    address = address.substr(0, address.find('#'));
    address = address.substr(0, address.find('?'));
    // Past the authority: a bare host has no path, hence no file name.
    if (std::size_t scheme = address.find("://"); scheme != std::string_view::npos) {
        std::size_t path = address.find('/', scheme + 3);
        if (path == std::string_view::npos) return std::nullopt;
        address.remove_prefix(path);
    }
    // An address ending in "/" leaves an empty segment, refused below.
    std::size_t slash = address.rfind('/');
    std::string_view segment = slash == std::string_view::npos ? address : address.substr(slash + 1);
    // Decoded only after the split, so an escaped slash cannot move it: "a%2Fb.png" stays one
    // segment, becomes "a/b.png" and is refused by the separator check.
    std::optional<std::string> name = platform::percentDecode(segment);
    // "." and ".." name folders; joined to the target folder they would not name a file inside it.
    if (!name || name->empty() || *name == "." || *name == "..") return std::nullopt;
    // The explicit length 3 keeps the NUL in the set; taken as a plain C string, the literal would
    // end before it.
    if (name->find_first_of(std::string_view("/\\\0", 3)) != std::string::npos) return std::nullopt;
    return name;
}

// Questions without a usable address complete before this returns, on the caller's thread; the
// others complete from the session's or the store's callback.
void NUVAssessmentsNetworkService::downloadImage(const platform::Dictionary& question, const std::string& folder,
                                                 QuestionCompletion completion) {
    const platform::Value* address = imagesMember(question, "imageURL");
    const std::string* text = address ? address->text() : nullptr;
    if (!text || text->empty()) return callIfGiven(completion, std::nullopt, question);
    // The name comes from the address as the server wrote it: encoding it first would turn an
    // escaped "/" into a separator.
    std::optional<std::string> fileName = imageFileName(*text);
    std::optional<platform::URL> url = platform::URL::parse(NUVStringAdditions::urlEncodedString(*text));
    if (!url || !fileName) return callIfGiven(completion, std::nullopt, question);
    platform::URLSessionConfiguration configuration = platform::URLSessionConfiguration::defaultSessionConfiguration();
    configuration.httpMaximumConnectionsPerHost = 1;
    auto session = platform::URLSession::sessionWithConfiguration(std::move(configuration));
    auto task = session->dataTaskWithRequest(
        platform::URLRequest(*url),
        [question, folder, fileName = *fileName, completion](const platform::Data& data,
                                                 const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                                 const std::optional<platform::Error>& error) {
            // The error is handed on as it is: a 404 or an empty body carries none, so the chain
            // goes on to the next question, while a transport error ends it.
            if (error || !response || response->statusCode != 200 || data.empty())
                return callIfGiven(completion, error, question);
            NUVAssessmentsPersistentService::saveQuizQuestionImage(
                data, fileName, folder, [question, completion](bool success, const std::optional<std::string>& path) {
                    if (!success || !path)
                        return callIfGiven(completion,
                                           NUVErrorAdditions::errorWithCode(ImageWriteErrorCode, ImageWriteMessage), question);
                    platform::Dictionary copy = question;
                    copy.set("imageURL", localMediaAddress(*path));
                    callIfGiven(completion, std::nullopt, copy);
                });
        });
    task->resume();
}

}  // namespace zova
