#pragma once
// The downloaded welcome package of a locale, D/Common/<locale>/WELCOME.

#include <optional>
#include <string>

#include "Zova/archive/internal/ArchiveSupport.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

class NUVWelcomePersistentService : public NUVPersistentService {
public:
    // The file URL of the folder, created when missing; nothing for a locale code that is not plain.
    [[nodiscard]] static std::optional<std::string> welcomeFilePathUrl(const std::string& localeCode);
    static bool deleteWelcomePackage(const std::string& localeCode);
    // The completion gets no error on success, else the unpack's error.
    static void unzipWelcome(const std::string& path, const detail::UnzipCompletion& completion);
};

}  // namespace zova
