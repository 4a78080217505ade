/*
 * Imitates the reporter's telemetry service with one handler that serves both GET and POST. Each
 * request is sorted into a kind by its path, counted and recorded, then answered by a scripted
 * reply if one waits for that kind, otherwise by the normal reply. Handler, setters and readers
 * share one state behind a mutex, so replies can be changed while the back end runs and arrivals
 * read back afterwards.
 */
#include "tools/backend/TarvishEndpoint.hpp"

#include "Platform/foundation/JSON.hpp"

namespace zova::backend {

namespace {

bool endsWith(const std::string& text, const std::string& suffix) {
    // The length test must come first: with a text shorter than the suffix, the unsigned
    // subtraction would wrap round and compare would throw out_of_range.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool hasParameter(const std::string& query, const std::string& parameter) {
    // Wrapping the query in "&" lets one search cover the first, middle and last parameter.
    // "platform=ios" becomes "&platform=ios&" and matches "&platform=", while "xplatform=ios" does
    // not. An empty value counts as present, but a name without "=" does not.
    return ("&" + query + "&").find("&" + parameter + "=") != std::string::npos;
}

}  // namespace

TarvishEndpoint::TarvishEndpoint(std::string basePath) : basePath_(std::move(basePath)) {}

// The order of the tests decides. The suffixes are tried before the session part, so
// "/Session/7/events" is Events, "/Session/7/crash" is Crash and "/Session/7" is Session. A path
// that ends in "/crash" but has no "/Session/" is Other.
TarvishEndpoint::Kind TarvishEndpoint::kindOf(const std::string& path) {
    if (endsWith(path, "/throttleCheck")) return Kind::Throttle;
    if (endsWith(path, "/config/TarvishReporterConfig")) return Kind::Config;
    if (endsWith(path, "/events")) return Kind::Events;
    const auto session = path.rfind("/Session/");
    if (session == std::string::npos) return Kind::Other;
    return endsWith(path, "/crash") ? Kind::Crash : Kind::Session;
}

void TarvishEndpoint::install(LocalBackend& backend) const {
    auto state = state_;
    auto handler = [state](const RecordedRequest& request) {
        const Kind kind = kindOf(request.path);
        // Counted once as it arrives: a benchmark polls the count while thousands of batches come in.
        std::size_t events = 0;
        // Parsing happens before the lock is taken, so a large batch does not hold up other
        // requests. A body without a "movosEvents" list counts as zero events but is still
        // recorded.
        if (kind == Kind::Events)
            if (auto body = platform::JSON::parse(request.body); body && body->dictionary())
                if (const platform::Value* list = body->dictionary()->find("movosEvents"); list && list->array())
                    events = list->array()->size();
        // The lock is held until the reply is built, since everything below reads the shared
        // state. Recording comes before any check, so a batch refused with 401 still appears among
        // the requests and in the event count.
        std::lock_guard lock(state->mutex);
        state->received.emplace_back(kind, request);
        state->events += events;
        // A scripted reply goes out before the parameter and authorization checks, so it is used
        // even for a request that would otherwise be refused.
        if (auto& queue = state->scripted[kind]; !queue.empty()) {
            BackendReply reply = queue.front();
            queue.pop_front();
            return reply;
        }
        auto bearer = [&] {
            BackendReply reply;
            if (state->jwt) reply.headers.emplace_back("Authorization", "Bearer " + *state->jwt);
            return reply;
        };
        switch (kind) {
            case Kind::Throttle: {
                BackendReply reply = bearer();
                platform::Dictionary body;
                // With no value set, the member is left out and the body is "{}", which differs
                // from sending false.
                if (state->allowEvents) body.set("allowEvents", *state->allowEvents);
                reply.body = platform::JSON::write(platform::Value(body)).value_or("{}");
                reply.headers.emplace_back("Content-Type", "application/json");
                return reply;
            }
            case Kind::Config: {
                if (!hasParameter(request.query, "platform") || !hasParameter(request.query, "clientVersion"))
                    return BackendReply::json(R"({"error": "platform and clientVersion are required", "errorCode": 400})", 400);
                BackendReply reply = bearer();
                reply.body = state->configuration;
                reply.headers.emplace_back("Content-Type", "application/json");
                return reply;
            }
            case Kind::Session:
            case Kind::Events:
            case Kind::Crash: {
                const bool appIDMode = request.header("X-Trelby-Kram-T9-Token").has_value();
                // The token is dereferenced only in the last test, after the one before it has
                // ruled out a missing token; swapping them would read an empty optional.
                const bool authorized = appIDMode || !state->jwt || request.header("Authorization") == *state->jwt;
                if (!authorized) return BackendReply::json(R"({"error": "Unauthorized", "errorCode": 401})", 401);
                return BackendReply::json("{}");
            }
            case Kind::Other:
                break;
        }
        return BackendReply::json(R"({"error": "Not found", "errorCode": 404})", 404);
    };
    // The kind comes from the path alone, so both methods get the same treatment.
    backend.setHandler("GET", basePath_ + "/api/*", handler);
    backend.setHandler("POST", basePath_ + "/api/*", handler);
}

void TarvishEndpoint::setAllowEvents(std::optional<bool> allow) const {
    std::lock_guard lock(state_->mutex);
    state_->allowEvents = allow;
}

void TarvishEndpoint::setConfiguration(std::string json) const {
    std::lock_guard lock(state_->mutex);
    state_->configuration = std::move(json);
}

void TarvishEndpoint::setJWT(std::optional<std::string> jwt) const {
    std::lock_guard lock(state_->mutex);
    state_->jwt = std::move(jwt);
}

void TarvishEndpoint::script(Kind kind, BackendReply reply, std::size_t times) const {
    std::lock_guard lock(state_->mutex);
    // New replies queue behind those still waiting for the kind. With times 3, the next three
    // requests use the reply and the fourth gets the normal one; with 0 nothing is queued.
    for (std::size_t i = 0; i < times; ++i) state_->scripted[kind].push_back(reply);
}

std::vector<RecordedRequest> TarvishEndpoint::requests(Kind kind) const {
    std::lock_guard lock(state_->mutex);
    std::vector<RecordedRequest> found;
    for (const auto& [k, request] : state_->received)
        if (k == kind) found.push_back(request);
    return found;
}

std::vector<std::pair<TarvishEndpoint::Kind, RecordedRequest>> TarvishEndpoint::allRequests() const {
    std::lock_guard lock(state_->mutex);
    return state_->received;
}

std::size_t TarvishEndpoint::eventCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->events;
}

// Forgets arrivals, their event count and unused scripted replies together, so the count keeps
// matching the recorded requests. The token, the configuration and the throttle answer stay as
// they were set.
void TarvishEndpoint::clear() const {
    std::lock_guard lock(state_->mutex);
    state_->received.clear();
    state_->events = 0;
    state_->scripted.clear();
}

}  // namespace zova::backend
