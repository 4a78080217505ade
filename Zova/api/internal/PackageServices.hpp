#pragma once
// The welcome, help and FAQ downloads: one road with the package store's unpack at its end.

#include <functional>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/archive/internal/ArchiveSupport.hpp"

namespace zova::detail {

using PackageUnzip = std::function<void(const std::string& path, const UnzipCompletion& completion)>;

// The package store's folder URL of the locale (nothing: the code was refused); asked for only once
// there is a URL, since asking creates the folder.
using PackageFolderURL = std::function<std::optional<std::string>()>;

void fetchPackage(const std::optional<std::string>& url, const std::string& missingURLMessage,
                  const PackageFolderURL& folderURL, const std::string& localeCode, PackageUnzip unzip,
                  NUVOutcome<> outcome);

}  // namespace zova::detail
