#pragma once
// The in-process back end's admin routes over a test's own fixture (tools/backend's
// AdminEndpoints): the view-as search, countries, audiences, the view-as mapping and the support
// categories; plus the multipart POST "/NUVService/feedback", taken (200) unless the test refuses
// the case it names.

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "tools/backend/AdminEndpoints.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class AdminRoutes {
public:
    static constexpr const char* SearchPath = "/NUVService/manual/search";
    static constexpr const char* CountriesPath = "/NUVService/manual/countries";
    static constexpr const char* AudiencesPath = "/NUVService/learner/audiences/all";
    static constexpr const char* MappingPath = "/NUVService/manual/secure/viewas";
    static constexpr const char* CategoriesPath = "/NUVService/feedback/supportcategories";
    static constexpr const char* FeedbackPath = "/NUVService/feedback";

    static platform::Dictionary learner(std::int64_t learnerID, std::string firstName, std::string lastName,
                                        std::string country = "US", bool active = true,
                                        std::vector<std::int64_t> audienceIDs = {}) {
        platform::Array audiences(audienceIDs.begin(), audienceIDs.end());
        return {{"firstName", firstName},
                {"lastName", lastName},
                {"emailId", firstName + "." + lastName + "@zova.example"},
                {"learnerID", learnerID},
                {"country", std::move(country)},
                {"active", active},
                {"audienceIDs", std::move(audiences)}};
    }
    // count learners "Learner<n>" "Test<n>" (n from first), all active or all inactive.
    static platform::Array learners(std::int64_t count, std::int64_t first = 1, bool active = true) {
        platform::Array list;
        for (std::int64_t n = first; n < first + count; ++n)
            list.push_back(learner(n, "Learner" + std::to_string(n), "Test" + std::to_string(n), "US", active));
        return list;
    }

    explicit AdminRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    // The routes over the fixture (keys as AdminEndpoints reads them), and the feedback route.
    void install(platform::Dictionary fixture) {
        zova::backend::AdminEndpoints(platform::Value(std::move(fixture))).install(backend_);
        auto refused = refused_;
        backend_.setHandler("POST", FeedbackPath, [refused](const zova::backend::RecordedRequest& request) {
            std::lock_guard lock(refused->mutex);
            for (const std::string& caseID : refused->cases)
                if (request.body.find("name=\"caseID\"\r\n\r\n" + caseID + "\r\n") != std::string::npos)
                    return zova::backend::BackendReply::json(R"({"errorCode":"REFUSED"})", 500);
            return zova::backend::BackendReply::json("{}");
        });
    }
    void refuseCase(const std::string& caseID) {
        std::lock_guard lock(refused_->mutex);
        refused_->cases.insert(caseID);
    }
    // Every answer of the route replaced by this one.
    void reply(const std::string& method, const std::string& path, zova::backend::BackendReply reply) {
        backend_.setReply(method, path, std::move(reply));
    }

private:
    struct Refused {
        std::mutex mutex;
        std::set<std::string> cases;
    };
    zova::backend::LocalBackend& backend_;
    std::shared_ptr<Refused> refused_ = std::make_shared<Refused>();
};

}  // namespace zovatest
