#pragma once
// The downloaded FAQ package of a locale, D/Common/<locale>/FAQ.

#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Zova/archive/internal/ArchiveSupport.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

class NUVFAQPersistentService : public NUVPersistentService {
public:
    // The file URL of the folder, created when missing; nothing for a locale code that is not plain.
    [[nodiscard]] static std::optional<std::string> faqFilePathUrlForLocale(const std::string& localeCode);
    static bool deleteFAQForLocale(const std::string& localeCode, platform::Error* error);
    // The completion gets no error on success, else the unpack's error.
    static void unzipFAQ(const std::string& path, const detail::UnzipCompletion& completion);
};

}  // namespace zova
