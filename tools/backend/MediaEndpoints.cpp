#include "tools/backend/MediaEndpoints.hpp"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "tools/backend/core/LocalBackend.hpp"
#include "tools/mediafixtures/MediaFixtures.hpp"

namespace zova::backend {

struct MediaEndpoints::State {
    std::mutex mutex;
    std::string folder;
    std::string made;  // the temporary folder written here, removed at the end

    // The set's folder, written on first use when none was given; empty when it cannot be.
    std::string ready() {
        std::lock_guard lock(mutex);
        if (!folder.empty()) return folder;
        std::string pattern = (std::filesystem::temp_directory_path() / "zova-media-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return {};
        if (!mediafixtures::writeHLSSet(pattern)) {
            std::filesystem::remove_all(pattern);
            return {};
        }
        made = folder = pattern;
        return folder;
    }
};

MediaEndpoints::MediaEndpoints(std::string folder) : state_(std::make_shared<State>()) {
    state_->folder = std::move(folder);
}

MediaEndpoints::~MediaEndpoints() {
    std::error_code ignored;
    if (!state_->made.empty()) std::filesystem::remove_all(state_->made, ignored);
}

void MediaEndpoints::install(LocalBackend& backend) const {
    backend.setHandler("GET", std::string(StreamPath) + "*", [state = state_](const RecordedRequest& request) {
        std::string name = request.path.substr(std::string(StreamPath).size());
        std::string folder = state->ready();
        // Only names below the folder: no "..", no absolute paths.
        if (folder.empty() || name.empty() || name.find("..") != std::string::npos || name.front() == '/')
            return BackendReply::text("not found", "text/plain", 404);
        bool master = name.find('/') == std::string::npos && name.ends_with(".m3u8") && name != "video.m3u8";
        std::ifstream file(std::filesystem::path(folder) / (master ? "master.m3u8" : name), std::ios::binary);
        if (!file) return BackendReply::text("not found", "text/plain", 404);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        std::string type = name.ends_with(".m3u8") ? "application/vnd.apple.mpegurl"
                           : name.ends_with(".vtt") ? "text/vtt"
                                                    : "video/mp2t";
        return BackendReply::text(bytes.str(), type);
    });
}

}  // namespace zova::backend
