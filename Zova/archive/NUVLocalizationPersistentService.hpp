#pragma once
// The downloaded display-text tables: one table set per locale, "ZOVA" and "CONTENT", in
// D/Localization/<code>.lproj/Localizable.strings. Locale codes that are not plain codes
// (letters, digits, "_", "-") are refused: paths and readers give nothing, writers fail.

#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

class NUVLocalizationPersistentService : public NUVPersistentService {
public:
    static constexpr const char* ZovaTableKey = "ZOVA";
    static constexpr const char* ContentTableKey = "CONTENT";
    static constexpr const char* FileName = "Localizable.strings";

    // Created with its parent folders.
    static Path localizationBundlePathForLocale(const std::string& localeCode);
    static Path localizationFilePathForLocale(const std::string& localeCode);
    // Locale code -> table set. Written one after another; the first failure stops and reports
    // its error, the files written before it stay.
    [[nodiscard]] static bool saveLocalization(const platform::Dictionary& localizations, platform::Error* error);
    static bool savePreloginLocalization(const platform::Dictionary& tableSet, const std::string& localeCode,
                                         platform::Error* error);
    // Each call reads the file again; nothing when it is missing, damaged or lacks the table.
    [[nodiscard]] static std::optional<platform::Dictionary> zovaLocalicationsForLocale(const std::string& localeCode);
    static std::optional<platform::Dictionary> contentLocalicationsForLocale(const std::string& localeCode);
};

}  // namespace zova
