/*
 * Serves the achievement and leaderboard routes of a local backend from one JSON text. The
 * constructor only checks and keeps that text; install fills in the backend's address, parses the
 * result and registers the handlers. Fixed answers are serialized once at that point, while
 * history, peers and part number lookups are worked out for each request from copies held by their
 * handlers. Each handler compares the auth token before it looks at the data.
 */
#include "tools/backend/AchievementEndpoints.hpp"

#include <cstdint>
#include <optional>
#include <stdexcept>

#include "Platform/foundation/JSON.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zova::backend {
namespace {

std::string achievementJSON(const platform::Value& value) { return platform::JSON::write(value).value_or("{}"); }

BackendReply refusedUnsignedIn() { return BackendReply::json(R"({"errorCode":"UNAUTHORIZED","message":"Sign in first."})", 401); }

// The value of one query item, as sent (the demo's values need no decoding).
std::optional<std::string> achievementQueryValue(const std::string& query, const std::string& name) {
    // Walks the items between "&" signs and returns the first whose start is the name and "=". For
    // "limit=5&olderThan=9" and "olderThan", the item at 0 fails and the one at 8 gives "9". An
    // item "limit=" gives an empty string, which differs from no item at all.
    for (std::size_t start = 0; start < query.size();) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string item = query.substr(start, end - start);
        if (item.rfind(name + "=", 0) == 0) return item.substr(name.size() + 1);
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::int64_t> wholeQueryNumber(const std::optional<std::string>& text) {
    // Eighteen digits stay below the 64-bit limit of about 9.2e18, so stoll cannot overflow. Signs
    // and other characters give no number, and callers then use their default.
    if (!text || text->empty() || text->size() > 18) return std::nullopt;
    for (char c : *text)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoll(*text);
}

int achievementHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A "%" without two hexadecimal digits after it stays as it is.
std::string achievementPercentDecoded(const std::string& text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, and low is looked up only when high is valid, so
        // low >= 0 vouches for both. "%2F" gives 2 * 16 + 15 = 47, a "/"; the index then skips the
        // two digits.
        int high = i + 2 < text.size() && text[i] == '%' ? achievementHexDigit(text[i + 1]) : -1;
        int low = high >= 0 ? achievementHexDigit(text[i + 2]) : -1;
        if (low >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// Without a slash, rfind gives npos and adding 1 wraps to 0, so the whole path is returned.
std::string achievementLastComponent(const std::string& path) { return path.substr(path.rfind('/') + 1); }

}  // namespace

// The parsed value is used for the check alone; the text is kept because its placeholders can be
// filled only once a backend is known.
AchievementEndpoints::AchievementEndpoints(const std::string& json) : json_(json) {
    auto value = platform::JSON::parse(json_);
    if (!value || !value->dictionary()) throw std::runtime_error("demo tenant: achievements.json is not a JSON object");
}

void AchievementEndpoints::install(LocalBackend& backend, const std::string& authToken) const {
    std::string text = json_;
    for (auto at = text.find(BaseURLPlaceholder); at != std::string::npos; at = text.find(BaseURLPlaceholder, at))
        text.replace(at, std::string(BaseURLPlaceholder).size(), backend.baseURL());
    // Neither result is tested here: this relies on the constructor's check and on a base URL that
    // leaves the JSON valid.
    const platform::Dictionary data = *platform::JSON::parse(text)->dictionary();
    auto signedIn = [authToken](const RecordedRequest& request) { return request.header("Auth-Token") == authToken; };
    // This helper refers to install's locals and is used only within it. The handler it registers
    // outlives the call, so it holds its own copies of the token check and the finished body.
    auto serve = [&](const std::string& path, platform::Value reply) {
        backend.setHandler("GET", path, [signedIn, body = achievementJSON(reply)](const RecordedRequest& request) {
            return signedIn(request) ? BackendReply::json(body) : refusedUnsignedIn();
        });
    };
    serve("/NUVService/achievements", platform::Dictionary{{"learnerAchievements", data["xp"]}});
    serve("/NUVService/achievements/xp", data["xp"]);
    serve("/NUVService/achievements/badges", data["badges"]);
    serve("/NUVService/achievements/learnerachievements", platform::Dictionary{{"badges", data["learnerBadges"]}});
    serve("/NUVService/leaderboard/list", data["leaderboards"]);
    serve("/NUVService/leaderboard/improve/*", data["improve"]);
    serve("/NUVService/leaderboard/unreadcount", platform::Dictionary{{"unreadcount", data["unreadcount"]}});

    backend.setHandler("GET", "/NUVService/achievements/history",
                       [signedIn, history = data["history"]](const RecordedRequest& request) {
                           if (!signedIn(request)) return refusedUnsignedIn();
                           // A missing or malformed limit means 50 entries, and a missing or
                           // malformed olderThan excludes no ordinary timestamp.
                           std::int64_t limit = wholeQueryNumber(achievementQueryValue(request.query, "limit")).value_or(50);
                           std::int64_t olderThan = wholeQueryNumber(achievementQueryValue(request.query, "olderThan")).value_or(INT64_MAX);
                           platform::Array page;
                           if (const platform::Array* entries = history.array())
                               for (const platform::Value& entry : *entries) {
                                   // With timestamps 30, 20, 10 and "limit=1&olderThan=30", 30 is
                                   // passed over, 20 is taken and the loop stops at 10. The next
                                   // page asks for olderThan=20. Entries keep the file's order,
                                   // which is not sorted here.
                                   if (static_cast<std::int64_t>(page.size()) >= limit) break;
                                   if (entry["timestamp"].integerValue().value_or(0) < olderThan) page.push_back(entry);
                               }
                           return BackendReply::json(achievementJSON(platform::Dictionary{{"awardLogHistory", std::move(page)}}));
                       });
    backend.setHandler("GET", "/NUVService/leaderboard/peers/*",
                       [signedIn, peers = data["peers"], seasons = data["seasonPeers"]](const RecordedRequest& request) {
                           if (!signedIn(request)) return refusedUnsignedIn();
                           auto range = achievementQueryValue(request.query, "range");
                           // No range leaves this null and the general peers are sent; a range
                           // that is not found is an error rather than a fallback to them.
                           const platform::Value* season = range ? seasons.find(*range) : nullptr;
                           if (range && !season)
                               return BackendReply::json(R"({"errorCode":"UNKNOWN_RANGE","message":"No such season."})", 404);
                           return BackendReply::json(achievementJSON(season ? *season : peers));
                       });
    auto details = data["partNumbers"];
    backend.setHandler("GET", "/NUVService/leaderboard/partNumber/*", [signedIn, details](const RecordedRequest& request) {
        if (!signedIn(request)) return refusedUnsignedIn();
        // The component is cut out before decoding, so an encoded slash stays part of the number.
        const platform::Value* found = details.find(achievementPercentDecoded(achievementLastComponent(request.path)));
        if (!found) return BackendReply::json(R"({"errorCode":"NOT_FOUND","message":"No leaderboard for this part number."})", 404);
        return BackendReply::json(achievementJSON(*found));
    });
    backend.setHandler("GET", "/NUVService/leaderboard/details/*", [signedIn, details](const RecordedRequest& request) {
        if (!signedIn(request)) return refusedUnsignedIn();
        platform::Array found;
        std::string list = achievementLastComponent(request.path);
        // Splits at commas before decoding, so "%2C" can stand inside a number. For "A,B" the
        // starts are 0 and 2, then 4 ends the loop. Unknown numbers are left out, and if none is
        // known the answer is still a 200 with an empty list.
        for (std::size_t start = 0; start <= list.size();) {
            std::size_t end = list.find(',', start);
            if (end == std::string::npos) end = list.size();
            if (const platform::Value* entry = details.find(achievementPercentDecoded(list.substr(start, end - start))))
                found.push_back(*entry);
            start = end + 1;
        }
        return BackendReply::json(achievementJSON(platform::Dictionary{{"leaderboardDetails", std::move(found)}}));
    });
}

}  // namespace zova::backend
