#pragma once
// The downloaded terms-of-service pages, one folder per locale: D/Common/TOS/<locale>.

#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Zova/archive/internal/ArchiveSupport.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

class NUVTOSPersistentService : public NUVPersistentService {
public:
    NUVTOSPersistentService() = default;

    // The file URL of the locale's folder, created when missing; nothing for a locale code that is
    // missing or not plain.
    [[nodiscard]] static std::optional<std::string> tosFilePathUrlForLocaleWithLocaleCode(
        const std::optional<std::string>& localeCode);
    // Removes the locale's folder with everything in it. A refused code or a failed removal is
    // reported through error (when given); nothing else is touched.
    static void deleteTOSForLocaleWithLocaleCode(const std::optional<std::string>& localeCode, platform::Error* error);
    // Unpacks the package next to itself; the completion gets no error on success, else the
    // unpack's error. A missing path counts as the empty one (and fails).
    static void unzipTOSWithTosPackage(const std::optional<std::string>& path, const detail::UnzipCompletion& completion);
    // The same unpacking, answered by its result: nothing on success, else the error. It hides
    // the base's two-argument unzipContent, which it calls by its qualified name.
    [[nodiscard]] static std::optional<platform::Error> unzipContent(const std::optional<std::string>& path);
};

}  // namespace zova
