/*
 * Works out which locale the learner's content uses and whether its help package is stored. The
 * localized terms URL is tried first, through the shared localizer; the shipped strings come
 * behind it, and they alone decide about the help package.
 */
#include "Zova/localization/NUVCommonLocalization.hpp"

#include "Zova/archive/NUVHelpPersistentService.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string lastPathComponent(const std::string& path) {
    std::string trimmed = withoutTrailingSlashes(path);
    std::size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

std::string deletingLastPathComponent(const std::string& path) {
    std::string trimmed = withoutTrailingSlashes(path);
    std::size_t slash = trimmed.rfind('/');
    return slash == std::string::npos ? std::string() : trimmed.substr(0, slash);
}

}  // namespace

std::string NUVCommonLocalization::userPrincipalLocale() {
    std::string url = NUVLocalization::sharedLocalizer().localizedStringForKey(TOSURLKey);
    // The localizer returns the key itself when it has no text, so equality means no terms URL is
    // known.
    if (url != TOSURLKey) {
        // A URL without a folder, such as "index.html", has an empty parent, so the shipped code
        // is used.
        std::string folder = lastPathComponent(deletingLastPathComponent(url));
        if (!folder.empty()) return folder;
    }
    return NUVLocalization::shippedStringForKey(PackageLocaleCodeKey).value_or(DefaultLocaleCode);
}

bool NUVCommonLocalization::helpPackageExists() {
    auto locale = NUVLocalization::shippedStringForKey(PackageLocaleCodeKey);
    return locale && NUVHelpPersistentService::helpPackageExists(*locale);
}

std::string NUVCommonLocalization::stringByReplacingHTMLEntities(std::string_view text) {
    return NUVStringAdditions::stringByReplacingHTMLEntities(text);
}

}  // namespace zova
