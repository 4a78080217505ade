#pragma once
// The demo tenant's assessments area, from data/assessments.json, under "/NUVService":
//   GET  /assessments/<assetID>          "assessments" (by assessment ID, each with "assessment")
//                                        and "metadata" ("assessmentMetadata"); 404 for others
//   PUT  /assessments/start              "metadata"."assessmentMetadata": the started assessment's
//                                        entry, one more attempt counted
//   POST /assessments/display/question   empty 200
//   PUT  /assessments/submit/answer      keeps the answers of "response"."answers" (each
//                                        {"questionID", "answer"}) for the "auditId"; the reply
//                                        lists them, with "correctAnswer" when the request's
//                                        "showAnswers" header is "true"
//   POST /assessments/submit             "score" (correct answers of the body's, else the kept
//                                        ones), "maxScore", and an "awardLogs" experience-points
//                                        award of the body's "assetID" ("CONTENT_VIEWED_AWARD")
//   POST /assets/state/<id>/<type>       keeps the body per learner for the server's life
//   GET  /assets/state/<id>/<type>       the kept body; 404 when there is none
// A malformed body gets 400. With an auth token given, only requests carrying it are taken
// (others get 401); the learner is the request's "Auth-Token".

#include <memory>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova::backend {

class LocalBackend;
struct AssessmentRecords;

class AssessmentEndpoints {
public:
    static constexpr const char* BasePath = "/NUVService";
    // Text in the data replaced by the server's base URL (question images on "/images/").
    static constexpr const char* BaseURLPlaceholder = "{{BASE_URL}}";
    // What one learner may keep: states, and bytes per state.
    static constexpr std::size_t MaximumStates = 256;
    static constexpr std::size_t MaximumStateBytes = 64 * 1024;

    // Throws std::runtime_error when the file is missing or not a JSON object.
    explicit AssessmentEndpoints(const std::string& dataDirectory);

    // An empty token takes every request.
    void install(LocalBackend& backend, const std::string& authToken) const;

private:
    platform::Dictionary data_;
    // The answers and states kept, shared by the installed handlers.
    std::shared_ptr<AssessmentRecords> records_;
};

}  // namespace zova::backend
