/*
 * Serves the programs area from one JSON object that the constructor loads and install shares out
 * among the route handlers. Each handler captures the part it needs, several of them already
 * written out as JSON text, so requests do not go back to the endpoints object. Every handler
 * compares the "Auth-Token" header first and answers 401 on a mismatch, before it looks at
 * parameters or body. No handler changes the data: an opt-in is answered but does not show up in
 * later lists.
 */
#include "tools/backend/ProgramEndpoints.hpp"

#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/runtime/Clock.hpp"
#include "tools/backend/EndpointReplies.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zova::backend {
namespace {

constexpr const char* Base = "/NUVService";

// A value that cannot be written becomes an empty object, so a reply body is still JSON.
std::string programJSON(const platform::Value& value) { return platform::JSON::write(value).value_or("{}"); }

BackendReply programFailure(const char* code, int status) {
    return BackendReply::json(programJSON(platform::Dictionary{{"errorCode", code}}), status);
}

std::string programRoute(const std::string& path) { return std::string(Base) + path; }

// The value of one query parameter; empty when absent.
std::string queryValue(const std::string& query, const std::string& name) {
    const std::string prefix = name + "=";
    // A name counts only at the start of a parameter, so "xstoreTrelbyId=7" does not match. In
    // "a=1&storeTrelbyId=7" the second pass starts at 4 and returns "7". The first match wins, and
    // the value is returned as sent, without percent-decoding.
    for (std::size_t start = 0; start <= query.size();) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        if (query.compare(start, prefix.size(), prefix) == 0) return query.substr(start + prefix.size(), end - start - prefix.size());
        start = end + 1;
    }
    return "";
}

std::vector<std::int64_t> integerList(const std::string& text) {
    std::vector<std::int64_t> values;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        // std::stoll throws on a part with no leading number and on one out of range; such parts
        // are skipped, so "8,x,12" gives 8 and 12.
        try {
            values.push_back(std::stoll(text.substr(start, end - start)));
        } catch (const std::exception&) {
        }
        start = end + 1;
    }
    return values;
}

// The type is compared without regard to case. An item that has no such text is not a program and
// so counts as a tree item.
bool isProgramItem(const platform::Value& item) {
    return platform::Text::lowercased(item["recommendationType"].textValue().value_or("")) == "program";
}

}  // namespace

// A missing file and text that does not parse both end in an empty value, so one check covers them
// and a body that is not an object.
ProgramEndpoints::ProgramEndpoints(const std::string& dataDirectory) {
    std::string path = dataDirectory + "/programs.json";
    auto bytes = platform::readFile(path);
    auto value = bytes ? platform::JSON::parse(std::string(bytes->begin(), bytes->end())) : std::nullopt;
    if (!value || !value->dictionary()) throw std::runtime_error("demo tenant: " + path + " is not a JSON object");
    data_ = *value->dictionary();
}

void ProgramEndpoints::install(LocalBackend& backend, const std::string& authToken) const {
    auto signedIn = [authToken](const RecordedRequest& request) { return request.header("Auth-Token") == authToken; };
    // The pictures the data names on its content-delivery host come from this server.
    const std::string baseURL = backend.baseURL();
    const platform::Value list = data_["list"];
    backend.setHandler("GET", programRoute("/program/list"),
                       [signedIn, body = replies::onThisServer(programJSON(list), baseURL)](const RecordedRequest& request) {
        return signedIn(request) ? BackendReply::json(body) : programFailure("UNAUTHORIZED", 401);
    });
    // "/program/<id>": that program's items (of the store, when one is given) and the tree items.
    backend.setHandler("GET", programRoute("/program/*"), [signedIn, list, staged = data_["staged"], baseURL](const RecordedRequest& request) {
        if (!signedIn(request)) return programFailure("UNAUTHORIZED", 401);
        std::string ID = request.path.substr(programRoute("/program/").size());
        std::int64_t programID = 0;
        // std::stoll throws when the segment has no leading number or is too large; without the
        // catch the exception would leave the handler.
        try {
            programID = std::stoll(ID);
        } catch (const std::exception&) {
            return programFailure("NOT_FOUND", 404);
        }
        std::string store = queryValue(request.query, "storeTrelbyId");
        platform::Array items;
        if (const platform::Array* all = list["recommendations"].array())
            for (const platform::Value& item : *all) {
                // Tree items pass whatever the program. A program item needs the ID asked for and,
                // when a store is given, that store: with "storeTrelbyId=7" only items of store 7
                // stay, without it those of every store. The store is compared as text, so an item
                // lacking one compares as "0".
                bool wanted = !isProgramItem(item) ||
                              (item["ulmarProgramID"].integerValue() == programID &&
                               (store.empty() || std::to_string(item["storeTrelbyId"].integerValue().value_or(0)) == store));
                if (wanted) items.push_back(item);
            }
        // A staged program's own items (it is in no learner's list).
        if (const platform::Array* own = staged["recommendations"].array())
            for (const platform::Value& item : *own)
                if (item["ulmarProgramID"].integerValue() == programID) items.push_back(item);
        // A program that no item names still gets 200, with the tree items alone.
        return BackendReply::json(replies::onThisServer(programJSON(platform::Dictionary{{"recommendations", items}}), baseURL));
    });
    backend.setHandler("GET", programRoute("/program/level-journeys"),
                       [signedIn, body = programJSON(data_["levelJourneys"])](const RecordedRequest& request) {
                           return signedIn(request) ? BackendReply::json(body) : programFailure("UNAUTHORIZED", 401);
                       });
    backend.setHandler("GET", programRoute("/program/history/*"), [signedIn, history = data_["history"]](const RecordedRequest& request) {
        if (!signedIn(request)) return programFailure("UNAUTHORIZED", 401);
        // The store only has to be present; it does not take part in the lookup, which goes by the
        // program ID as a text key.
        if (queryValue(request.query, "storeTrelbyId").empty()) return programFailure("BAD_REQUEST", 400);
        std::string ID = request.path.substr(programRoute("/program/history/").size());
        const platform::Value* found = history.dictionary() ? history.dictionary()->find(ID) : nullptr;
        // A program with no history kept is answered 200 with both lists empty, not 404.
        return BackendReply::json(found ? programJSON(*found) : R"({"recommendations":[],"badges":[]})");
    });
    backend.setHandler("GET", programRoute("/misc/program/history"),
                       [signedIn, body = programJSON(data_["historySummary"])](const RecordedRequest& request) {
                           return signedIn(request) ? BackendReply::json(body) : programFailure("UNAUTHORIZED", 401);
                       });
    backend.setHandler("POST", programRoute("/program/registration"), [signedIn](const RecordedRequest& request) {
        if (!signedIn(request)) return programFailure("UNAUTHORIZED", 401);
        auto body = platform::JSON::parse(request.body);
        std::string type = body ? (*body)["type"].textValue().value_or("") : "";
        // A body that does not parse leaves the type empty, so the first test already refuses it
        // and the body is not dereferenced. The type is matched exactly, and the program ID must
        // be an integer.
        if ((type != "Opt_In" && type != "Opt_Out") || !(*body)["ulmarProgramID"].integerValue())
            return programFailure("BAD_REQUEST", 400);
        std::int64_t now = platform::Clock::shared().now().millisecondsSince1970();
        // Only the timestamp's name depends on the type: "Opt_In" gives "optInTimestamp",
        // "Opt_Out" gives "optOutTimestamp". The program ID is sent back as received.
        return BackendReply::json(programJSON(platform::Dictionary{{type == "Opt_In" ? "optInTimestamp" : "optOutTimestamp", now},
                                                            {"ulmarProgramID", (*body)["ulmarProgramID"]}}));
    });
    backend.setHandler("GET", programRoute("/program/stage"), [signedIn, body = programJSON(data_["staging"])](const RecordedRequest& request) {
        if (!signedIn(request)) return programFailure("UNAUTHORIZED", 401);
        // The two headers are checked after the token, so a signed-in learner without them gets
        // 403 and not 401.
        if (request.header("Scope") != "BOTH" || request.header("Stage") != "true") return programFailure("FORBIDDEN", 403);
        return BackendReply::json(body);
    });
    backend.setHandler("GET", programRoute("/streaks/monthly"), [signedIn, streaks = data_["monthlyStreaks"]](const RecordedRequest& request) {
        if (!signedIn(request)) return programFailure("UNAUTHORIZED", 401);
        // An absent or empty "programIds" gives an empty list here and so an empty array in the
        // reply.
        auto wanted = integerList(queryValue(request.query, "programIds"));
        platform::Array answer;
        if (const platform::Array* all = streaks.array())
            for (const platform::Value& streak : *all)
                for (std::int64_t ID : wanted)
                    if (streak["programId"].integerValue() == ID) {
                        answer.push_back(streak);
                        // Stops at the first match, so "programIds=5,5" does not add the same
                        // streak twice. The outer loop runs over the data, which makes the reply
                        // follow its order and not that of the request.
                        break;
                    }
        return BackendReply::json(programJSON(answer));
    });
}

}  // namespace zova::backend
