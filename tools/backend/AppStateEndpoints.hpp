#pragma once
// Routes of the demo tenant that keep what the app sends: "/NUVService/log/crash" records each
// crash report it received; "/NUVService/assets/state/alerts/adhoc" keeps the alert state per
// learner (a POST of a JSON object replaces it, a GET returns it, three empty lists at first); and
// "/images/*" on the content host (the same server) answers each image path with the file of that
// path under the images folder when there is one (read when the endpoints are made, so no request
// reaches the file system), else with a PNG of its own; the query (the fetcher's resize) is
// ignored. Only requests with the learner's auth token are taken; others get 401.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace zova::backend {

class LocalBackend;

class AppStateEndpoints {
public:
    static constexpr const char* CrashLogPath = "/NUVService/log/crash";
    static constexpr const char* AlertStatePath = "/NUVService/assets/state/alerts/adhoc";
    static constexpr const char* ImagesPath = "/images/*";

    // No folder, or one that is missing: every image is generated.
    explicit AppStateEndpoints(const std::string& imagesDirectory = {});
    void install(LocalBackend& backend, const std::string& authToken) const;

    // The crash report bodies received ({"log", "splunkKey"}), in order.
    std::vector<platform::Value> crashReports() const;
    // The alert state kept for the auth token.
    platform::Value alertState(const std::string& authToken) const;

private:
    struct State;
    std::shared_ptr<State> state_;
    // Path below "/images/" -> the file's bytes.
    std::shared_ptr<const std::map<std::string, std::string>> images_;
};

}  // namespace zova::backend
