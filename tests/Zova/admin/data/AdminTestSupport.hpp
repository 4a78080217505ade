/*
 * Sets up the shared ground for tests of the admin services. The fixture signs in a learner with
 * view-as access and installs the admin routes over a small set of data, which a derived test can
 * replace. A recorder listens for the search's notifications and keeps pages and failures under
 * one mutex, so a test can poll it while results come in. It must exist before the search starts,
 * because it sees only what is posted after it subscribes.
 */
#pragma once
// The admin services' tests: the API test world with the admin routes over a fixture, an
// administrator signed in, and the view-as search's notifications collected as they come.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/admin/data/NUVViewAsAppUsers.hpp"
#include "Zova/admin/data/NUVViewAsLearnerNetworkService.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/AdminRoutes.hpp"

namespace admintest {

using zova::NUVViewAsLearnerNetworkService;

constexpr std::int64_t Administrator = 900;

// View-as access is the one thing that sets this learner apart from an ordinary test learner.
inline std::shared_ptr<zova::NUVLearnerDetails> administrator(std::int64_t learnerID = Administrator) {
    auto details = apitest::learner(learnerID, "auth-" + std::to_string(learnerID));
    details->hasViewAsAccess = true;
    return details;
}

// Every page and failure the search posts, in order.
class SearchRecorder {
public:
    struct Page {
        std::shared_ptr<zova::NUVViewAsAppUsers> users;
        bool end = false;
        platform::Dictionary params;
    };

    SearchRecorder() {
        auto& center = platform::NotificationCenter::defaultCenter();
        fetched_ = center.observe(NUVViewAsLearnerNetworkService::UserFetchedNotification, nullptr, nullptr,
                                  [this](const platform::Notification& note) {
                                      // The page is put together before the lock is taken, so the
                                      // mutex is held only for the append.
                                      Page page;
                                      page.users = zova::NUVViewAsAppUsers::fromValue(
                                          note.userInfo[NUVViewAsLearnerNetworkService::AppUsersKey]);
                                      // A missing or non-boolean flag counts as false, so such a
                                      // page does not end the search.
                                      page.end = note.userInfo[NUVViewAsLearnerNetworkService::EndOfResultsKey]
                                                     .boolValue()
                                                     .value_or(false);
                                      if (auto* params = note.userInfo[NUVViewAsLearnerNetworkService::SearchParamsKey]
                                                             .dictionary())
                                          page.params = *params;
                                      std::lock_guard lock(mutex_);
                                      pages_.push_back(std::move(page));
                                  });
        failed_ = center.observe(NUVViewAsLearnerNetworkService::UserFetchFailedNotification, nullptr, nullptr,
                                 [this](const platform::Notification&) {
                                     std::lock_guard lock(mutex_);
                                     ++failures_;
                                 });
    }
    // Returns a copy made under the lock, so the caller can go through it while more pages arrive.
    std::vector<Page> pages() const {
        std::lock_guard lock(mutex_);
        return pages_;
    }
    int failures() const {
        std::lock_guard lock(mutex_);
        return failures_;
    }
    // Until the chain ended: a last page or a failure.
    bool ended() const {
        // One failure keeps this true for the recorder's whole life, so use a new recorder for
        // each search.
        std::lock_guard lock(mutex_);
        return failures_ > 0 || (!pages_.empty() && pages_.back().end);
    }

private:
    mutable std::mutex mutex_;
    std::vector<Page> pages_;
    int failures_ = 0;
    // Declared last, so these are destroyed before the pages and the mutex that their handlers
    // use.
    platform::NotificationCenter::Observation fetched_;
    platform::NotificationCenter::Observation failed_;
};

class AdminTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        zova::NUVAppSession::sharedSession().setLearnerDetails(administrator());
        // Installed from SetUp and not from a constructor, so that a derived test's override of
        // fixture() is the one called.
        routes_.install(fixture());
    }
    virtual platform::Dictionary fixture() {
        return {{"learners", zovatest::AdminRoutes::learners(3)},
                {"countries", platform::Array{platform::Dictionary{{"code", "US"}, {"title", "United States"}}}},
                {"audiences", platform::Array{}},
                {"geoLocales", platform::Dictionary{}},
                {"supportCategories", platform::Dictionary{}}};
    }
    std::optional<std::string> queryValue(const apitest::RecordedRequest& request, const std::string& name) {
        // The added ampersands let the first and last parameters match like any other, and keep
        // "q" from matching inside "faq". For "page=2&q=an", "&q=" is found at 7, the value starts
        // at 10 and ends before 12, giving "an". The value is returned as sent, without
        // percent-decoding; an empty one gives an empty string, a missing one nothing.
        std::string query = "&" + request.query + "&";
        auto at = query.find("&" + name + "=");
        if (at == std::string::npos) return std::nullopt;
        auto start = at + name.size() + 2;
        return query.substr(start, query.find('&', start) - start);
    }

    zovatest::AdminRoutes routes_{backend()};
};

}  // namespace admintest
