#pragma once
// What a preview makes of a file, by its name's extension (the case ignored): an image (PNG,
// JPEG), a PDF, an HTML page, or another file, shown as a card. The card's words: the kind
// ("USDZ file", "Reality file", "ZIP file"; "File" without an extension) and the size ("0 bytes",
// "1 byte", "532 bytes", "1.2 KB", "3.4 MB", "1.0 GB"; decimal units, one decimal).

#include <cstdint>
#include <string>

#include "Platform/foundation/URL.hpp"

namespace platform {

enum class DocumentKind { Image, PDF, HTML, Other };

DocumentKind documentKind(const URL& file);
std::string documentKindName(const URL& file);
std::string documentSizeText(std::uintmax_t bytes);

}  // namespace platform
