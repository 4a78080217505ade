#pragma once
// The learning-content routes of the in-process back end, answered from fixtures a test chooses:
// the asset list, an asset's package (one real ZIP of HTML content, or the bridge tour's pages),
// its stream URL with a cookie (and the bad forms of that reply), the content viewer's page served
// unpacked, the recommendation list, ratings (accepted or refused) and favourites. The API routes
// are under "/NUVService"; each setter replaces that route's earlier answer.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "tests/support/SourceTree.hpp"
#include "tools/backend/core/FolderArchive.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zovatest {

class LearnRoutes {
public:
    // The demo tenant's package: index.html, css/, js/ and manifest.json.
    static constexpr const char* PackageFixture = "tools/backend/data/packages/html-package.zip";
    static constexpr const char* FixtureFolder = "tests/support/backend/data";
    // The bridge tour (asset 2007 of the demo tenant): its page sources, served as a ZIP.
    static constexpr const char* TourFolder = "tools/backend/data/packages/bridge-tour";
    // The content viewer's page (asset 2008 of the demo tenant): index.html, js/ and css/.
    static constexpr const char* ViewerPageFolder = "tools/backend/data/packages/viewer-page";

    explicit LearnRoutes(zova::backend::LocalBackend& backend) : backend_(backend) {}

    // A fixture file of FixtureFolder, or of the checkout when the name holds a "/".
    static std::string fixture(const std::string& name) {
        std::string path = name.find('/') == std::string::npos ? sourcePath(std::string(FixtureFolder) + "/" + name)
                                                               : sourcePath(name);
        auto bytes = platform::readFile(path);
        if (!bytes) throw std::runtime_error("no fixture " + path);
        return std::string(bytes->begin(), bytes->end());
    }
    static std::string packageBytes() { return fixture(PackageFixture); }
    static std::string tourBytes() { return zova::backend::FolderArchive::zip(sourcePath(TourFolder)); }
    // The demo tenant's "/assets" reply (34 assets of every content type, six categories in three
    // sections, new and recently viewed assets) as JSON text.
    static std::string demoAssetsReply() {
        auto data = platform::JSON::parse(fixture("tools/backend/data/assets.json"));
        if (!data || !(*data)["reply"].dictionary()) throw std::runtime_error("no demo assets reply");
        return platform::JSON::write((*data)["reply"]).value_or("{}");
    }

    void assets(zova::backend::BackendReply reply) { backend_.setReply("GET", "/NUVService/assets", std::move(reply)); }
    void assetsJSON(const std::string& json) { assets(zova::backend::BackendReply::json(json)); }

    void package(std::int64_t assetID, zova::backend::BackendReply reply) {
        backend_.setReply("GET", "/NUVService/assets/download/" + std::to_string(assetID), std::move(reply));
    }
    void package(std::int64_t assetID) {
        package(assetID, zova::backend::BackendReply::text(packageBytes(), "application/zip"));
    }
    void tour(std::int64_t assetID) { package(assetID, zova::backend::BackendReply::text(tourBytes(), "application/zip")); }

    // {"assetURL": url}, setting the cookie given (a whole "Set-Cookie" value).
    void streamURL(std::int64_t assetID, const std::string& url, const std::string& setCookie) {
        auto reply = zova::backend::BackendReply::json("{\"assetURL\":\"" + url + "\"}");
        if (!setCookie.empty()) reply.headers.emplace_back("Set-Cookie", setCookie);
        streamURL(assetID, std::move(reply));
    }
    void streamURL(std::int64_t assetID, zova::backend::BackendReply reply) {
        backend_.setReply("GET", "/NUVService/assets/asset/url/" + std::to_string(assetID), std::move(reply));
    }

    // The viewer's page served unpacked under "/content/<ID>/", and the stream-URL route naming
    // its index.html with the cookie given; the page's address.
    std::string viewerPage(std::int64_t assetID, const std::string& setCookie) {
        const std::string folder = sourcePath(ViewerPageFolder);
        const std::string prefix = "/content/" + std::to_string(assetID) + "/";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string relative = std::filesystem::relative(entry.path(), folder).generic_string();
            const std::string extension = entry.path().extension().string();
            const char* type = extension == ".html" ? "text/html; charset=utf-8"
                               : extension == ".js" ? "application/javascript"
                               : extension == ".css" ? "text/css"
                                                     : "application/octet-stream";
            auto bytes = platform::readFile(entry.path().string());
            if (!bytes) throw std::runtime_error("no viewer page file " + entry.path().string());
            backend_.setReply("GET", prefix + relative,
                              zova::backend::BackendReply::text(std::string(bytes->begin(), bytes->end()), type));
        }
        const std::string page = backend_.baseURL() + prefix + "index.html";
        streamURL(assetID, page, setCookie);
        return page;
    }

    // The stream-URL replies the viewer must survive, by name: not found, a server error, an HTML
    // page, a connection dropped before any answer, and a JSON reply without "assetURL" (or with
    // one that is no text).
    static std::vector<std::pair<std::string, zova::backend::BackendReply>> badStreamURLReplies() {
        using zova::backend::BackendReply;
        BackendReply dropped;
        dropped.ending = BackendReply::Ending::Drop;
        return {
            {"404", BackendReply::json("{\"errorCode\":\"NOT_FOUND\"}", 404)},
            {"500", BackendReply::json("{\"errorCode\":\"FAILED\"}", 500)},
            {"HTML", BackendReply::text("<html><body>Service unavailable</body></html>", "text/html")},
            {"dropped", dropped},
            {"no assetURL", BackendReply::json("{\"url\":\"http://127.0.0.1/x.html\"}")},
            {"assetURL not text", BackendReply::json("{\"assetURL\":7}")},
        };
    }

    void recommendations(zova::backend::BackendReply reply) {
        backend_.setReply("GET", "/NUVService/recommendation/list", std::move(reply));
    }

    // 200 with the back end's rating reply, or the status given with an error body.
    void rating(std::int64_t assetID, int status = 200) {
        auto reply = status == 200 ? zova::backend::BackendReply::json("{\"totalRating\":12,\"newRating\":4.25}")
                                   : zova::backend::BackendReply::json("{\"errorCode\":\"RATING_FAILED\"}", status);
        rating(assetID, std::move(reply));
    }
    void rating(std::int64_t assetID, zova::backend::BackendReply reply) {
        backend_.setReply("PUT", "/NUVService/assets/" + std::to_string(assetID), std::move(reply));
    }

    void favorite(int status = 200) {
        backend_.setReply("PUT", "/NUVService/assets/favorite",
                          status == 200 ? zova::backend::BackendReply::json("{}")
                                        : zova::backend::BackendReply::json("{\"errorCode\":\"FAILED\"}", status));
    }

private:
    zova::backend::LocalBackend& backend_;
};

}  // namespace zovatest
