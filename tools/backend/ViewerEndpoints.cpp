/*
 * Serves viewer pages and loose files under "/content/", and takes log lines by POST. The
 * constructor reads each configured folder into memory, keyed by relative path and paired with a
 * content type, and throws if a folder cannot be used. Installing hands copies of those maps to
 * the handler, so requests are answered without touching the disk. The first path segment picks a
 * page or the shared files folder, and the rest is looked up as an exact key.
 */
#include "tools/backend/ViewerEndpoints.hpp"

#include <filesystem>
#include <stdexcept>

#include "Platform/foundation/FileIO.hpp"
#include "tools/backend/EndpointReplies.hpp"

namespace zova::backend {
namespace {

// The name serves twice: as the folder inside the data directory and as the first URL segment. The
// handler tests it before the page IDs, so a page called "files" would not be reached.
constexpr const char* ViewerFilesFolder = "files";
// The page's linked PDF is offered under this name, not its path's.
constexpr const char* ChecklistFile = "store-checklist.pdf";
constexpr const char* ChecklistSuggestedName = "Store Checklist.pdf";

std::string viewerRead(const std::filesystem::path& path) {
    auto bytes = platform::readFile(path.string());
    if (!bytes) throw std::runtime_error("demo tenant: cannot read " + path.string());
    return std::string(bytes->begin(), bytes->end());
}

// Every regular file under the folder, by its path relative to it.
std::map<std::string, std::string> viewerFolderFiles(const std::filesystem::path& folder) {
    // The error-code overloads make a missing folder end the loop instead of throwing a filesystem
    // error; the check after the loop then reports it together with an empty folder. Keys use
    // forward slashes on any platform, so "page/js/a.js" under "page" is stored as "js/a.js" and
    // matches the URL form.
    std::map<std::string, std::string> files;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file()) files[std::filesystem::relative(it->path(), folder).generic_string()] = viewerRead(it->path());
    if (error || files.empty()) throw std::runtime_error("demo tenant: no viewer files in " + folder.string());
    return files;
}

BackendReply viewerNotFound() { return BackendReply::text("<html><body>Not found</body></html>", "text/html", 404); }

}  // namespace

ViewerEndpoints::ViewerEndpoints(const std::string& dataDirectory, const platform::Dictionary& pages) {
    for (const auto& [ID, folder] : pages) {
        const std::string* relative = folder.text();
        // The null test has to precede the others, which dereference the pointer. Any name
        // containing two dots in a row is refused, even one like "a..b", and so is an absolute
        // path.
        if (!relative || relative->empty() || relative->find("..") != std::string::npos || relative->front() == '/')
            throw std::runtime_error("demo tenant: viewerPages names a folder outside the data folder");
        folders_[ID] = dataDirectory + "/" + *relative;
        for (auto& [path, bytes] : viewerFolderFiles(folders_[ID])) pages_[ID][path] = File{std::move(bytes), contentType(path)};
    }
    const std::filesystem::path files = std::filesystem::path(dataDirectory) / ViewerFilesFolder;
    std::error_code error;
    // This folder is optional, since a failed or negative check just leaves the map empty. If it
    // does exist it must hold at least one file, because an empty one makes the reader throw.
    if (std::filesystem::is_directory(files, error))
        for (auto& [path, bytes] : viewerFolderFiles(files)) files_[path] = File{std::move(bytes), contentType(path)};
}

// Gives the URL path that the "/content/" handler resolves, whereas pageFolder gives the place on
// disk. Both return nothing for an asset without a page.
std::optional<std::string> ViewerEndpoints::pagePath(const std::string& assetID) const {
    if (!pages_.count(assetID)) return std::nullopt;
    return "/content/" + assetID + "/index.html";
}

std::optional<std::string> ViewerEndpoints::pageFolder(const std::string& assetID) const {
    auto found = folders_.find(assetID);
    if (found == folders_.end()) return std::nullopt;
    return found->second;
}

std::string ViewerEndpoints::contentType(const std::string& path) {
    // Only the part from the last dot counts, so "app.min.js" is a script. The comparison is
    // case-sensitive: "PAGE.HTML" falls through to the generic binary type.
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension == ".html") return "text/html; charset=utf-8";
    if (extension == ".js") return "application/javascript";
    if (extension == ".css") return "text/css";
    if (extension == ".pdf") return "application/pdf";
    if (extension == ".usdz") return "model/vnd.usdz+zip";
    return "application/octet-stream";
}

// The handlers capture copies of the maps and the token, not this object, so they do not depend on
// its lifetime.
void ViewerEndpoints::install(LocalBackend& backend, const std::string& authToken) const {
    // The pages need no sign-in header: the stream cookie is what the page's loads carry.
    backend.setHandler("GET", "/content/*", [pages = pages_, files = files_](const RecordedRequest& request) {
        // For "/content/a1/js/x.js" the rest is "a1/js/x.js", which splits into "a1" and
        // "js/x.js". Without a second slash, as in "/content/a1", the answer is 404.
        const std::string rest = request.path.substr(std::string("/content/").size());
        const auto slash = rest.find('/');
        if (slash == std::string::npos) return viewerNotFound();
        const std::string first = rest.substr(0, slash);
        const std::string path = rest.substr(slash + 1);
        if (first == ViewerFilesFolder) {
            auto file = files.find(path);
            if (file == files.end()) return viewerNotFound();
            auto reply = BackendReply::text(file->second.bytes, file->second.contentType);
            if (path == ChecklistFile)
                reply.headers.emplace_back("Content-Disposition",
                                           std::string("attachment; filename=\"") + ChecklistSuggestedName + "\"");
            return reply;
        }
        auto page = pages.find(first);
        if (page == pages.end()) return viewerNotFound();
        // "/content/a1/" leaves an empty path, which stands for the page's index. The files folder
        // has no such default, so an empty path there is not found.
        auto file = page->second.find(path.empty() ? "index.html" : path);
        if (file == page->second.end()) return viewerNotFound();
        return BackendReply::text(file->second.bytes, file->second.contentType);
    });
    backend.setHandler("POST", "/NUVService/log/info", [authToken](const RecordedRequest& request) {
        // An empty expected token does not open this route, because a missing header still
        // compares unequal to it.
        if (request.header("Auth-Token") != authToken) return replies::unauthorized();
        auto body = replies::objectBody(request);
        // The pointer refers into the parsed body, which therefore has to stay alive until the
        // check below. The log text is only checked for its type and not kept.
        const platform::Value* line = body ? body->find("log") : nullptr;
        return line && line->isText() ? BackendReply::json("{}") : replies::badRequest();
    });
}

}  // namespace zova::backend
