#pragma once
// What the archive services share: the locale-code rule, the signed-in test and the package unpack.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Error.hpp"

namespace zova::detail {

using UnzipCompletion = std::function<void(const std::optional<platform::Error>&)>;

// Locale codes from the server become folder names: letters, digits, "_" and "-" only
// ("en_US", "zh_Hans_CN", "es_419").
bool isPlainLocaleCode(std::string_view code);
// NUVDomain 9000 naming the refused code.
platform::Error localeCodeError(std::string_view code);

bool isLearnerSignedIn();
// Removes the file or folder when it exists; failures are ignored.
void removeIfPresent(const std::optional<std::string>& path);

// Unpacks the downloaded package and hands the completion the unpack's error, or none on
// success; a failure that came without an error gets one (NUVDomain 9000).
void unzipPackage(const std::string& path, const UnzipCompletion& completion);

}  // namespace zova::detail
