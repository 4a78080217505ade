/*
 * Small stateless helpers for checking locale codes, removing files quietly and unpacking
 * packages; the unpack answers its completion before it returns.
 */
#include "Zova/archive/internal/ArchiveSupport.hpp"

#include "Platform/storage/FileManager.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova::detail {

bool isPlainLocaleCode(std::string_view code) {
    if (code.empty() || code.size() > 64) return false;
    for (char c : code) {
        // Neither "." nor "/" passes, so a code like "../x" cannot name a folder elsewhere. The
        // spelled-out ranges do not depend on the process locale.
        bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!allowed) return false;
    }
    return true;
}

platform::Error localeCodeError(std::string_view code) {
    // Cuts at the first NUL and then at 80 characters, which keeps the message short and printable
    // as one string. Without a NUL, find gives npos and the first cut keeps everything.
    std::string shown(code.substr(0, code.find('\0')).substr(0, 80));
    return NUVErrorAdditions::errorWithCode(9000, "Invalid locale code \"" + shown + "\"");
}

bool isLearnerSignedIn() {
    return NUVAppSession::sharedSession().learnerID().has_value();
}

void removeIfPresent(const std::optional<std::string>& path) {
    auto& files = platform::FileManager::defaultManager();
    if (path && files.fileExists(*path)) (void)files.removeItem(*path);
}

void unzipPackage(const std::string& path, const UnzipCompletion& completion) {
    platform::Error error;
    bool unpacked = NUVPersistentService::unzipContent(path, &error);
    if (!completion) return;
    if (unpacked) {
        completion(std::nullopt);
        return;
    }
    // An empty domain is taken to mean that the unpack set no error of its own.
    if (error.domain.empty()) error = NUVErrorAdditions::errorWithCode(9000, "Could not unzip content at path " + path);
    completion(error);
}

}  // namespace zova::detail
