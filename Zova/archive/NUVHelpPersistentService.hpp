#pragma once
// The downloaded help package of a locale, D/Common/<locale>/HELP.

#include <optional>
#include <string>

#include "Zova/archive/internal/ArchiveSupport.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

class NUVHelpPersistentService : public NUVPersistentService {
public:
    // The file URL of the folder, created when missing; nothing for a locale code that is not plain.
    [[nodiscard]] static std::optional<std::string> helpFilePathUrl(const std::string& localeCode);
    static bool deleteHelpPackage(const std::string& localeCode);
    // True when the folder holds at least one entry.
    [[nodiscard]] static bool helpPackageExists(const std::string& localeCode);
    // The completion gets no error on success, else the unpack's error.
    static void unzipHelp(const std::string& path, const detail::UnzipCompletion& completion);
};

}  // namespace zova
