/*
 * Takes in crash reports and alert states, gives alert states back, and serves images. Posted data
 * goes into a state object shared by the endpoints and the installed handlers, so a test can read
 * through the accessors what the app sent. A mutex guards that state, while the images are read
 * once at construction and never change afterwards. The image route is the only one that asks for
 * no auth token.
 */
#include "tools/backend/AppStateEndpoints.hpp"

#include <filesystem>
#include <map>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/ui/images/Image.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zova::backend {
namespace {

// Stands for a learner who has stored nothing yet, so readers get the three lists empty instead of
// an error.
platform::Value emptyAlertState() {
    return platform::Dictionary{{"dismissedAlerts", platform::Array{}},
                                {"badgeAlerts", platform::Array{}},
                                {"createdAlerts", platform::Array{}}};
}

BackendReply unauthorized() { return BackendReply::json(R"({"errorCode":"UNAUTHORIZED"})", 401); }

// 8 x 8 pixels whose colour follows the path, so two images differ.
std::string pngFor(const std::string& path) {
    std::uint32_t seed = 2166136261u;
    // Mixes in each byte in turn; unsigned arithmetic wraps, so a path gives the same seed on each
    // run.
    for (char c : path) seed = (seed ^ static_cast<std::uint8_t>(c)) * 16777619u;
    platform::Data rgba(8 * 8 * 4);
    // Each fourth byte is the alpha, kept opaque. The others take the seed's lowest three bytes as
    // red, green and blue, so the whole image has one colour.
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(seed >> (8 * (i % 3)));
    auto png = platform::Image::withPixels(8, 8, std::move(rgba))->pngData().value_or(platform::Data{});
    return std::string(png.begin(), png.end());
}

// Every regular file under the folder, by its path relative to it; none when it is missing.
std::map<std::string, std::string> imageFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) return files;
    // The error code overloads report a failed step without throwing; the walk then ends and keeps
    // the files read so far.
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file())
            if (auto bytes = platform::readFile(it->path().string()))
                files[std::filesystem::relative(it->path(), folder).generic_string()] = std::string(bytes->begin(), bytes->end());
    return files;
}

}  // namespace

// The mutex must be held for access to either container. Alert states are keyed by auth token.
struct AppStateEndpoints::State {
    mutable std::mutex mutex;
    std::vector<platform::Value> crashReports;
    std::map<std::string, platform::Value> alertStates;
};

AppStateEndpoints::AppStateEndpoints(const std::string& imagesDirectory)
    : state_(std::make_shared<State>()),
      images_(std::make_shared<const std::map<std::string, std::string>>(imageFiles(imagesDirectory))) {}

void AppStateEndpoints::install(LocalBackend& backend, const std::string& authToken) const {
    // Returns the accepted token rather than a yes or no, because the alert routes use it as their
    // key.
    auto token = [authToken](const RecordedRequest& request) -> std::optional<std::string> {
        auto sent = request.header("Auth-Token");
        if (!sent || *sent != authToken) return std::nullopt;
        return sent;
    };
    backend.setHandler("POST", CrashLogPath, [state = state_, token](const RecordedRequest& request) {
        if (!token(request)) return unauthorized();
        auto body = platform::JSON::parse(request.body);
        // The body must be known to be an object before its fields are read, and both must be
        // text.
        if (!body || !body->dictionary() || !(*body)["log"].text() || !(*body)["splunkKey"].text())
            return BackendReply::json(R"({"errorCode":"BAD_REQUEST"})", 400);
        std::lock_guard lock(state->mutex);
        state->crashReports.push_back(*body);
        return BackendReply::json("{}");
    });
    backend.setHandler("POST", AlertStatePath, [state = state_, token](const RecordedRequest& request) {
        auto learner = token(request);
        if (!learner) return unauthorized();
        auto body = platform::JSON::parse(request.body);
        if (!body || !body->dictionary()) return BackendReply::json(R"({"errorCode":"BAD_REQUEST"})", 400);
        std::lock_guard lock(state->mutex);
        // Replaces the learner's earlier state as a whole; nothing is merged.
        state->alertStates[*learner] = *body;
        return BackendReply::json("{}");
    });
    backend.setHandler("GET", AlertStatePath, [state = state_, token](const RecordedRequest& request) {
        auto learner = token(request);
        if (!learner) return unauthorized();
        std::lock_guard lock(state->mutex);
        auto found = state->alertStates.find(*learner);
        auto value = found == state->alertStates.end() ? emptyAlertState() : found->second;
        return BackendReply::json(platform::JSON::write(value).value_or("{}"));
    });
    backend.setHandler("GET", ImagesPath, [images = images_](const RecordedRequest& request) {
        const std::string prefix = std::string(ImagesPath, std::string(ImagesPath).size() - 1);
        if (auto file = images->find(request.path.substr(prefix.size())); file != images->end())
            return BackendReply::text(file->second, "image/png");
        // An image without a file still gets an answer, drawn from the full path.
        return BackendReply::text(pngFor(request.path), "image/png");
    });
}

// Returns a copy made under the lock, so the caller can read it while requests still arrive.
std::vector<platform::Value> AppStateEndpoints::crashReports() const {
    std::lock_guard lock(state_->mutex);
    return state_->crashReports;
}

// Falls back to the same empty lists as the GET route.
platform::Value AppStateEndpoints::alertState(const std::string& authToken) const {
    std::lock_guard lock(state_->mutex);
    auto found = state_->alertStates.find(authToken);
    return found == state_->alertStates.end() ? emptyAlertState() : found->second;
}

}  // namespace zova::backend
