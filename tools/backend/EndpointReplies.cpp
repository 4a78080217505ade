/*
 * Builds the JSON replies and refusals the endpoint groups answer with, and reads their data files
 * and requests. The refusals pass through failure() and object() to json(), so their bodies share
 * one shape. The request readers return nothing on bad input and leave the refusal to the caller,
 * while an unusable data file throws.
 */
#include "tools/backend/EndpointReplies.hpp"

#include <algorithm>
#include <stdexcept>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace zova::backend::replies {

// A value that cannot be written becomes an empty object, so the body still parses as JSON.
std::string json(const platform::Value& value) { return platform::JSON::write(value).value_or("{}"); }

BackendReply object(const platform::Value& value, int status) { return BackendReply::json(json(value), status); }

BackendReply failure(const char* code, int status) { return object(platform::Dictionary{{"errorCode", code}}, status); }
BackendReply unauthorized() { return failure("UNAUTHORIZED", 401); }
BackendReply badRequest() { return failure("BAD_REQUEST", 400); }
BackendReply notFound() { return failure("NOT_FOUND", 404); }

platform::Dictionary readDataObject(const std::string& dataDirectory, const char* file) {
    std::string path = dataDirectory + "/" + file;
    auto bytes = platform::readFile(path);
    auto value = bytes ? platform::JSON::parse(std::string(bytes->begin(), bytes->end())) : std::nullopt;
    if (!value || !value->dictionary()) throw std::runtime_error("demo tenant: " + path + " is not a JSON object");
    return *value->dictionary();
}

std::string onThisServer(std::string body, const std::string& baseURL) {
    auto replace = [&body](const std::string& from, const std::string& to) {
        // The search resumes after the inserted text, so an address that contains the one it
        // replaces is not rewritten again and the loop ends.
        for (auto at = body.find(from); at != std::string::npos; at = body.find(from, at + to.size())) body.replace(at, from.size(), to);
    };
    const std::string host = DemoTenant::ImagesHost;
    // Videos go first: the bare host is a prefix of this address, so the other order would send
    // videos to "/images/videos/".
    replace(host + "videos/", baseURL + "/videos/");
    replace(host, baseURL + "/images/");
    return body;
}

std::optional<platform::Dictionary> objectBody(const RecordedRequest& request) {
    auto body = platform::JSON::parse(request.body);
    if (!body || !body->dictionary()) return std::nullopt;
    return *body->dictionary();
}

std::optional<std::string> queryItem(const RecordedRequest& request, std::string_view name) {
    std::string_view query = request.query;
    while (!query.empty()) {
        std::string_view item = query.substr(0, query.find('&'));
        query.remove_prefix(std::min(query.size(), item.size() + 1));
        auto equals = item.find('=');
        if (item.substr(0, equals) != name) continue;
        if (equals == std::string_view::npos) return std::string();
        std::string value(item.substr(equals + 1));
        // Before decoding, so that "a%2Bb" keeps its plus while "a+b" becomes "a b".
        std::replace(value.begin(), value.end(), '+', ' ');
        return platform::percentDecode(value);
    }
    return std::nullopt;
}

std::optional<std::int64_t> decimal(std::string_view text) {
    // Eighteen digits always fit 64 bits, so stoll cannot overflow and throw; a sign or a space is
    // refused too.
    if (text.empty() || text.size() > 18 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoll(std::string(text));
}

}  // namespace zova::backend::replies
