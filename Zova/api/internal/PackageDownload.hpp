#pragma once
// What the package and terms downloads share: one download over a service of its own into a
// folder, under the one plain file name the reply suggests.

#include <functional>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"

namespace zova::detail {

// Exactly once, on the HTTP completion queue: the downloaded file's path, or the error.
using PackageDownloaded = std::function<void(const std::optional<std::string>& filePath,
                                             const std::optional<platform::Error>& error)>;

// GETs the URL (absolute, or relative to the service's base URL) and moves the file into folder
// under the reply's suggested name, replacing a file of that name. Fails, keeping nothing of the
// reply, when the URL forms no request (that error), the status is not 2xx (the response
// serializer's error), the reply suggests no plain name, or the transfer fails (its error, the
// cancellation outcome among them).
void downloadPackageIntoFolder(const std::string& urlString, const std::string& folder, PackageDownloaded done);

// The folder path of a file URL the persistent services hand out.
[[nodiscard]] std::optional<std::string> folderOfFileURL(const std::optional<std::string>& fileURL);

}  // namespace zova::detail
