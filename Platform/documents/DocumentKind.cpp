/*
 * Sorts a file by its extension alone, without opening it, and words the kind and size that cards
 * and list rows print. The functions hold no state, and the caller supplies the byte count.
 */
#include "Platform/documents/DocumentKind.hpp"

#include <cstdio>

#include "Platform/foundation/Text.hpp"

namespace platform {

DocumentKind documentKind(const URL& file) {
    const std::string extension = Text::lowercased(file.pathExtension());
    if (extension == "png" || extension == "jpg" || extension == "jpeg") return DocumentKind::Image;
    if (extension == "pdf") return DocumentKind::PDF;
    if (extension == "html" || extension == "htm") return DocumentKind::HTML;
    return DocumentKind::Other;
}

std::string documentKindName(const URL& file) {
    const std::string extension = Text::lowercased(file.pathExtension());
    if (extension.empty()) return "File";
    if (extension == "reality") return "Reality file";
    return Text::uppercased(extension) + " file";
}

std::string documentSizeText(std::uintmax_t bytes) {
    if (bytes == 1) return "1 byte";
    if (bytes < 1000) return std::to_string(bytes) + " bytes";
    const char* units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1000;
    int unit = 0;
    // The bound is 999.95 because one decimal would round it up to "1000.0": 999950 bytes become
    // 999.95 KB, then "1.0 MB". TB is the last unit.
    while (value >= 999.95 && unit < 3) {
        value /= 1000;
        ++unit;
    }
    char written[32];
    std::snprintf(written, sizeof written, "%.1f %s", value, units[unit]);
    return written;
}

}  // namespace platform
