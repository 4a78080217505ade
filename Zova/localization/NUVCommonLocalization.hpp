#pragma once
// NUVCommon's operations that stand on the localizer and the help package store (which sit
// above the foundation library that holds NUVCommon itself).

#include <string>
#include <string_view>

namespace zova {

struct NUVCommonLocalization {
    static constexpr const char* TOSURLKey = "NUV.TOS.URL";
    static constexpr const char* PackageLocaleCodeKey = "NUV.PACKAGE.LOCALECODE";
    static constexpr const char* DefaultLocaleCode = "en_US";

    // The folder name of the downloaded terms page ("…/de_DE/index.html" gives "de_DE"); else
    // the shipped package locale; else "en_US".
    static std::string userPrincipalLocale();
    // Whether the help package of the shipped package locale is on the device.
    [[nodiscard]] static bool helpPackageExists();
    static std::string stringByReplacingHTMLEntities(std::string_view text);
};

}  // namespace zova
