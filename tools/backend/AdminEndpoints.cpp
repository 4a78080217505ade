/*
 * Answers a tenant's admin requests from a single fixture object that does not change after
 * construction. Installing copies the fixture into shared storage that the handlers keep alive, so
 * they do not depend on the endpoints object. Query values are split, decoded and, where needed,
 * read as numbers before they filter or page the fixture's lists. No handler here checks an auth
 * token or stores anything from a request.
 */
#include "tools/backend/AdminEndpoints.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Text.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zova::backend {
namespace {

std::string adminJSON(const platform::Value& value) {
    return platform::JSON::write(value).value_or("{}");
}

// Gives -1 for a character that is no hexadecimal digit, which the decoder takes as "leave the
// text as it is".
int adminHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "+" is a space in a query; a "%" without two hexadecimal digits stays.
std::string adminDecoded(const std::string& text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two characters after the "%". "a+b" becomes "a b", while "%2B" gives 2 *
        // 16 + 11 = 43, a real plus that is not turned into a space.
        int high = i + 2 < text.size() && text[i] == '%' ? adminHexDigit(text[i + 1]) : -1;
        int low = high >= 0 ? adminHexDigit(text[i + 2]) : -1;
        if (low >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            decoded += text[i] == '+' ? ' ' : text[i];
        }
    }
    return decoded;
}

std::optional<std::string> adminQueryValue(const std::string& query, const std::string& name) {
    for (std::size_t start = 0; start < query.size();) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string item = query.substr(start, end - start);
        // Decoding comes after the split, so an encoded "&" stays inside its value. The name is
        // compared as sent, and the first match wins.
        if (item.rfind(name + "=", 0) == 0) return adminDecoded(item.substr(name.size() + 1));
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<std::int64_t> adminWholeNumber(const std::optional<std::string>& text) {
    // The limit of 18 digits keeps stoll within 64 bits; empty, signed or otherwise non-numeric
    // text counts as no number.
    if (!text || text->empty() || text->size() > 18) return std::nullopt;
    for (char c : *text)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoll(*text);
}

// A value that is not an array holds nothing, so a learner or audience without the list fails the
// filter.
bool listHolds(const platform::Value& list, const platform::Value& wanted) {
    const platform::Array* elements = list.array();
    return elements && std::find(elements->begin(), elements->end(), wanted) != elements->end();
}

// Filters that are present must all match, and an absent one lets the learner through. An
// audienceID that is not a whole number counts as absent, but an empty country is still compared.
bool learnerMatches(const platform::Dictionary& learner, const std::string& query) {
    if (auto audience = adminWholeNumber(adminQueryValue(query, "audienceID")))
        if (!listHolds(learner["audienceIDs"], platform::Value(*audience))) return false;
    if (auto country = adminQueryValue(query, "country"))
        if (learner["country"].textValue() != *country) return false;
    if (auto text = adminQueryValue(query, "text")) {
        // One field must contain the whole text: "Ann Lee" does not match a learner with "Ann" as
        // first name and "Lee" as last name.
        bool found = false;
        for (const char* field : {"firstName", "lastName", "emailId"})
            found = found || platform::Text::containsInsensitive(learner[field].textValue().value_or(""), *text);
        if (!found) return false;
    }
    return true;
}

// Wraps the fixture's entry in an object under the same key.
BackendReply adminList(const platform::Dictionary& fixture, const char* key) {
    return BackendReply::json(adminJSON(platform::Dictionary{{key, fixture[key]}}));
}

}  // namespace

AdminEndpoints::AdminEndpoints(platform::Value fixture) {
    const platform::Dictionary* object = fixture.dictionary();
    if (!object) throw std::runtime_error("admin endpoints: the fixture is not a JSON object");
    fixture_ = *object;
}

AdminEndpoints AdminEndpoints::fromJSON(const std::string& json) {
    auto parsed = platform::JSON::parse(platform::Text::data(json));
    if (!parsed) throw std::runtime_error("admin endpoints: the fixture is not JSON");
    return AdminEndpoints(std::move(*parsed));
}

void AdminEndpoints::install(LocalBackend& backend) const {
    // One constant copy serves all handlers that need the fixture.
    auto fixture = std::make_shared<const platform::Dictionary>(fixture_);
    backend.setHandler("GET", "/NUVService/manual/search", [fixture](const RecordedRequest& request) {
        // Without usable numbers, the page starts at the first match and holds up to 50 learners.
        std::int64_t offset = adminWholeNumber(adminQueryValue(request.query, "offset")).value_or(0);
        std::int64_t limit = adminWholeNumber(adminQueryValue(request.query, "limit")).value_or(50);
        platform::Array page;
        std::int64_t position = 0;
        if (const platform::Array* learners = (*fixture)["learners"].array())
            for (const platform::Value& learner : *learners) {
                const platform::Dictionary* fields = learner.dictionary();
                if (!fields || !learnerMatches(*fields, request.query)) continue;
                // Position counts matching learners only, so offset applies after the filters.
                // With offset=1 and limit=2 the first match is skipped, the second and third are
                // taken, and a fourth ends the loop.
                if (position++ < offset) continue;
                if (static_cast<std::int64_t>(page.size()) >= limit) break;
                page.push_back(learner);
            }
        return BackendReply::json(adminJSON(platform::Dictionary{{"learners", std::move(page)}}));
    });
    backend.setHandler("GET", "/NUVService/manual/countries",
                       [fixture](const RecordedRequest&) { return adminList(*fixture, "countries"); });
    backend.setHandler("GET", "/NUVService/learner/audiences/all", [fixture](const RecordedRequest& request) {
        // Without a country each audience is listed; with one, only those naming it. The
        // geoLocales are sent whole either way.
        auto country = adminQueryValue(request.query, "country");
        platform::Array audiences;
        if (const platform::Array* all = (*fixture)["audiences"].array())
            for (const platform::Value& audience : *all)
                if (!country || listHolds(audience["countries"], platform::Value(*country)))
                    audiences.push_back(audience);
        return BackendReply::json(adminJSON(
            platform::Dictionary{{"audiences", std::move(audiences)}, {"geoLocales", (*fixture)["geoLocales"]}}));
    });
    backend.setHandler("GET", "/NUVService/manual/secure/viewas", [fixture](const RecordedRequest& request) {
        auto viewed = adminWholeNumber(adminQueryValue(request.query, "viewAsLearner"));
        bool known = false;
        if (const platform::Array* learners = (*fixture)["learners"].array())
            for (const platform::Value& learner : *learners)
                known = known || (viewed && learner["learnerID"].integerValue() == viewed);
        return known ? BackendReply::json("{}") : BackendReply::json(R"({"errorCode":"NOT_FOUND"})", 404);
    });
    // A fixed reply that records nothing, so the GET above answers the same before and after it.
    backend.setReply("PUT", "/NUVService/manual/secure/viewas", BackendReply::json("{}"));
    // Sends the entry bare, not under its key as adminList does.
    backend.setHandler("GET", "/NUVService/feedback/supportcategories", [fixture](const RecordedRequest&) {
        return BackendReply::json(adminJSON((*fixture)["supportCategories"]));
    });
}

}  // namespace zova::backend
