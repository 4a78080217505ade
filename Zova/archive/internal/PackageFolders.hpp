#pragma once
// The welcome, help and FAQ folders of a locale, shared by their three services.

#include <functional>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"

namespace zova::detail {

using FolderOfLocale = std::function<std::optional<std::string>(const std::string&)>;

// The locale code must be plain before the folder is asked for (which creates it).
[[nodiscard]] std::optional<std::string> packageFolder(const FolderOfLocale& folder, const std::string& localeCode);
std::optional<std::string> packageFolderURL(const FolderOfLocale& folder, const std::string& localeCode);
[[nodiscard]] bool deletePackageFolder(const FolderOfLocale& folder, const std::string& localeCode, platform::Error* error);

}  // namespace zova::detail
