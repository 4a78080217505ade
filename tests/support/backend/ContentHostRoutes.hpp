#pragma once
// The content host's archives in the in-process back end: the shared content, dependency packages
// and the course QSP package, each answering GET with its body and HEAD with its headers, both
// with the archive's ETag, which a test can change or drop; GETs can be made to fail on their
// own. Also a ZIP builder for the archives' bodies. Links PkgConfig::LIBZIP.

#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class ContentHostRoutes {
public:
    using BackendReply = zova::backend::BackendReply;
    using Entries = std::vector<std::pair<std::string, std::string>>;

    static constexpr const char* SharedPath = "/public/shared.zip";
    static constexpr const char* QSPPath = "/public/zova_build/course_qsp_package/course_qsp_package.zip";
    static std::string dependencyPath(const std::string& name) { return "/public/zova-dependencies/" + name + ".zip"; }

    explicit ContentHostRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    // A ZIP archive of the entries (name, content), stored.
    static std::string zip(const Entries& entries) {
        char name[] = "/tmp/zova-archive-XXXXXX";
        int fd = ::mkstemp(name);
        if (fd < 0) throw std::runtime_error("no temporary file");
        ::close(fd);
        int error = 0;
        zip_t* archive = zip_open(name, ZIP_TRUNCATE, &error);
        if (!archive) throw std::runtime_error("zip_open failed");
        for (const auto& [entry, content] : entries) {
            zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
            if (!source || zip_file_add(archive, entry.c_str(), source, ZIP_FL_ENC_UTF_8) < 0)
                throw std::runtime_error("zip_file_add failed");
        }
        if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
        auto bytes = platform::readFile(name);
        std::remove(name);
        if (!bytes) throw std::runtime_error("no archive");
        return std::string(bytes->begin(), bytes->end());
    }

    // Serves the body at path (GET and HEAD) with the ETag (none: no ETag header) and, when not
    // empty, the suggested file name.
    void serve(const std::string& path, std::string body, std::optional<std::string> etag,
               std::string suggestedName = "", std::string contentType = "application/zip") {
        auto route = std::make_shared<Route>();
        route->body = std::move(body);
        route->etag = std::move(etag);
        route->suggestedName = std::move(suggestedName);
        route->contentType = std::move(contentType);
        {
            std::lock_guard lock(state_->mutex);
            state_->routes[path] = route;
        }
        backend_.setHandler("GET", path, [state = state_, path](const zova::backend::RecordedRequest& request) {
            std::lock_guard lock(state->mutex);
            const auto& served = state->routes.at(path);
            if (request.method == "GET" && served->failure) return *served->failure;
            BackendReply reply = BackendReply::text(served->body, served->contentType);
            if (served->etag) reply.headers.emplace_back("ETag", *served->etag);
            if (!served->suggestedName.empty())
                reply.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + served->suggestedName + "\"");
            return reply;
        });
    }
    void setETag(const std::string& path, std::optional<std::string> etag) {
        std::lock_guard lock(state_->mutex);
        state_->routes.at(path)->etag = std::move(etag);
    }
    // GETs of the path answer with the reply (HEADs still describe the archive); none: the archive.
    void failGets(const std::string& path, std::optional<BackendReply> reply) {
        std::lock_guard lock(state_->mutex);
        state_->routes.at(path)->failure = std::move(reply);
    }

    // The requests of a method that reached the path (any query).
    std::size_t count(const std::string& method, const std::string& path) const {
        std::size_t found = 0;
        for (const auto& request : backend_.requests())
            if (request.method == method && request.path == path) ++found;
        return found;
    }

private:
    struct Route {
        std::string body;
        std::optional<std::string> etag;
        std::string suggestedName;
        std::string contentType;
        std::optional<BackendReply> failure;
    };
    struct State {
        std::mutex mutex;
        std::map<std::string, std::shared_ptr<Route>> routes;
    };
    zova::backend::LocalBackend& backend_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace zovatest
