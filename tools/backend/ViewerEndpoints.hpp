#pragma once
// What the web content viewer reaches on the demo tenant: the HTML pages of assets that have one,
// served unpacked from their folders under "/content/<asset ID>/"; the files those pages link to
// under "/content/files/" (the PDF with a suggested name); and the content log
// ("POST /NUVService/log/info", {"log": text}).

#include <map>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace zova::backend {

class ViewerEndpoints {
public:
    ViewerEndpoints() = default;
    // pages: asset ID text -> a folder relative to the data folder (assets.json's "viewerPages").
    ViewerEndpoints(const std::string& dataDirectory, const platform::Dictionary& pages);

    // "/content/<ID>/index.html" for an asset with a page.
    std::optional<std::string> pagePath(const std::string& assetID) const;
    // The page's files ("index.html", "js/viewer.js" ...), for the packages route too.
    std::optional<std::string> pageFolder(const std::string& assetID) const;

    void install(LocalBackend& backend, const std::string& authToken) const;

    static std::string contentType(const std::string& path);

private:
    struct File {
        std::string bytes;
        std::string contentType;
    };
    std::map<std::string, std::string> folders_;             // asset ID -> folder
    std::map<std::string, std::map<std::string, File>> pages_;  // asset ID -> relative path -> file
    std::map<std::string, File> files_;                      // name -> file
};

}  // namespace zova::backend
