#pragma once
// The assessments routes of the in-process back end: the demo tenant's answers (its data, without
// the sign-in check), or an answer a test chooses per route: a reply, a refusal with a status
// (403, 406, 408, 409, 422, 500, 502, 503 ...) or a dropped connection. Each setter replaces that
// route's earlier answer. Every request of a route reads back as it arrived, headers and body.

#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "tools/backend/AssessmentEndpoints.hpp"
#include "tools/backend/DemoTenant.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class AssessmentRoutes {
public:
    using BackendReply = zova::backend::BackendReply;
    using RecordedRequest = zova::backend::RecordedRequest;

    enum class Route { Assessments, Start, DisplayQuestion, SubmitAnswer, Submit, SaveState, FetchState };
    struct Address {
        const char* method;
        std::string path;  // ends with "*" for a route that takes an ID
    };
    static Address address(Route route) {
        const std::string base = zova::backend::AssessmentEndpoints::BasePath;
        switch (route) {
        case Route::Assessments: return {"GET", base + "/assessments/*"};
        case Route::Start: return {"PUT", base + "/assessments/start"};
        case Route::DisplayQuestion: return {"POST", base + "/assessments/display/question"};
        case Route::SubmitAnswer: return {"PUT", base + "/assessments/submit/answer"};
        case Route::Submit: return {"POST", base + "/assessments/submit"};
        case Route::SaveState: return {"POST", base + "/assets/state/*"};
        case Route::FetchState: return {"GET", base + "/assets/state/*"};
        }
        return {"GET", base};
    }

    explicit AssessmentRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    // The demo tenant's assessments (2007 with 11007, 2008 with the timed 11008), kept answers and
    // states included, for every learner.
    void useDemo() {
        zova::backend::AssessmentEndpoints(zova::backend::DemoTenant::defaultDataDirectory()).install(backend_, "");
    }
    void reply(Route route, BackendReply answer) {
        Address at = address(route);
        backend_.setReply(at.method, at.path, std::move(answer));
    }
    void replyJSON(Route route, const std::string& body) { reply(route, BackendReply::json(body)); }
    void refuse(Route route, int status) {
        reply(route, BackendReply::json(R"({"errorCode":"REFUSED","message":"refused by the test"})", status));
    }
    // The connection closes before anything is written: no reply at all.
    void drop(Route route) {
        BackendReply dropped;
        dropped.ending = BackendReply::Ending::Drop;
        reply(route, dropped);
    }
    void handler(Route route, zova::backend::LocalBackend::Handler answer) {
        Address at = address(route);
        backend_.setHandler(at.method, at.path, std::move(answer));
    }

    // The requests of the route, in the order they arrived.
    std::vector<RecordedRequest> requests(Route route) const {
        Address at = address(route);
        bool prefix = !at.path.empty() && at.path.back() == '*';
        std::string path = prefix ? at.path.substr(0, at.path.size() - 1) : at.path;
        std::vector<RecordedRequest> found;
        for (auto& request : backend_.requests()) {
            if (request.method != at.method) continue;
            if (prefix ? request.path.rfind(path, 0) == 0 : request.path == path) found.push_back(request);
        }
        return found;
    }
    std::optional<RecordedRequest> last(Route route) const {
        auto found = requests(route);
        if (found.empty()) return std::nullopt;
        return found.back();
    }
    // The body of a request as JSON; nothing when it is none.
    static std::optional<platform::Value> body(const RecordedRequest& request) { return platform::JSON::parse(request.body); }

private:
    zova::backend::LocalBackend& backend_;
};

}  // namespace zovatest
