#pragma once
// The in-process back end's achievement routes: points and levels, the badge definitions and the
// learner's badges, the award history served page by page from one list (newest first, by
// "limit" and "olderThan" as the back end does), and badge images with a status of the test's
// choosing. Each setter replaces that route's earlier answer.

#include <cstdint>
#include <string>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Value.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class AchievementRoutes {
public:
    static constexpr const char* AchievementsPath = "/NUVService/achievements";
    static constexpr const char* XPPath = "/NUVService/achievements/xp";
    static constexpr const char* BadgesPath = "/NUVService/achievements/badges";
    static constexpr const char* LearnerBadgesPath = "/NUVService/achievements/learnerachievements";
    static constexpr const char* HistoryPath = "/NUVService/achievements/history";
    static constexpr const char* ImagesPath = "/images/";

    explicit AchievementRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    void achievements(zova::backend::BackendReply reply) { backend_.setReply("GET", AchievementsPath, std::move(reply)); }
    void xp(zova::backend::BackendReply reply) { backend_.setReply("GET", XPPath, std::move(reply)); }
    void badges(zova::backend::BackendReply reply) { backend_.setReply("GET", BadgesPath, std::move(reply)); }
    void learnerBadges(zova::backend::BackendReply reply) {
        backend_.setReply("GET", LearnerBadgesPath, std::move(reply));
    }
    void history(zova::backend::BackendReply reply) { backend_.setReply("GET", HistoryPath, std::move(reply)); }

    // The whole history, newest first: each request gets the entries older than "olderThan" (all
    // without it), at most "limit" of them, as {"awardLogHistory": [...]}.
    void history(platform::Array entries) {
        backend_.setHandler("GET", HistoryPath, [entries = std::move(entries)](const zova::backend::RecordedRequest& request) {
            std::int64_t limit = 50;
            std::int64_t olderThan = INT64_MAX;
            for (std::size_t start = 0; start < request.query.size();) {
                std::size_t end = request.query.find('&', start);
                if (end == std::string::npos) end = request.query.size();
                std::string item = request.query.substr(start, end - start);
                if (item.rfind("limit=", 0) == 0) limit = std::stoll(item.substr(6));
                if (item.rfind("olderThan=", 0) == 0) olderThan = std::stoll(item.substr(10));
                start = end + 1;
            }
            platform::Array page;
            for (const platform::Value& entry : entries) {
                if (static_cast<std::int64_t>(page.size()) >= limit) break;
                if (entry["timestamp"].integerValue().value_or(0) < olderThan) page.push_back(entry);
            }
            return zova::backend::BackendReply::json(
                platform::JSON::write(platform::Value(platform::Dictionary{{"awardLogHistory", std::move(page)}})).value_or("{}"));
        });
    }

    // "/images/<name>" answers with the status and the bytes given.
    void image(const std::string& name, int status, std::string bytes) {
        zova::backend::BackendReply reply = zova::backend::BackendReply::text(std::move(bytes), "image/png", status);
        backend_.setReply("GET", ImagesPath + name, std::move(reply));
    }
    std::string imageURL(const std::string& name) const { return backend_.baseURL() + ImagesPath + name; }

private:
    zova::backend::LocalBackend& backend_;
};

}  // namespace zovatest
