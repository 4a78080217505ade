/*
 * Turns a file's address into template images by way of a symbol name, judging only the last path
 * component's extension. The address is first reduced to a lowercased extension, which a content
 * type lookup maps to one symbol. That name is then drawn once per offered size. No state is kept
 * between calls.
 */
#include "Platform/services/DocumentIcons.hpp"

#include "Platform/foundation/ContentType.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"

namespace platform {

namespace {

std::string_view symbolForExtension(const std::string& extension) {
    auto type = ContentType::withFilenameExtension(extension, ContentType::item());
    // An extension with no known type still gets the generic document icon, so a named file never
    // ends without a symbol.
    if (!type) return "doc";
    if (type->conforms(ContentType::pdf())) return "doc.pdf";
    if (type->conforms(ContentType::image())) return "doc.image";
    if (type->conforms(ContentType::movie())) return "doc.video";
    if (type->conforms(ContentType::audio())) return "doc.audio";
    const std::string& id = type->identifier();
    auto starts = [&](std::string_view prefix) { return id.compare(0, prefix.size(), prefix) == 0; };
    if (id == "platform.document.word") return "doc.wordprocessing";
    if (id == "platform.document.spreadsheet") return "doc.spreadsheet";
    if (id == "platform.document.presentation") return "doc.presentation";
    // One type stands for the three OpenDocument kinds: their extensions tell them apart.
    if (id == "platform.document.opendocument")
        return extension == "ods" ? "doc.spreadsheet" : extension == "odp" ? "doc.presentation" : "doc.wordprocessing";
    if (starts("platform.archive.")) return "doc.zipper";
    if (starts("platform.text.")) return "doc.plaintext";
    return "doc";
}

}  // namespace

std::string DocumentIcons::symbolNameForURL(const URL& file) {
    std::string name = file.lastPathComponent();
    if (name.empty() || name == "/") return {};
    std::string extension = file.pathExtension();
    // Folding A to Z by hand keeps the result independent of the locale. The "ods" and "odp"
    // comparisons need it: "Budget.ODS" must arrive there as "ods".
    for (auto& c : extension)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return std::string(symbolForExtension(extension));
}

std::vector<std::shared_ptr<Image>> DocumentIcons::iconsForURL(const URL& file, double screenScale) {
    std::string symbol = symbolNameForURL(file);
    if (symbol.empty()) return {};
    std::vector<std::shared_ptr<Image>> icons;
    // A size whose image cannot be made is skipped, so the list may be shorter than Sizes, or
    // empty.
    for (double size : Sizes)
        if (auto icon = systemImageNamed(symbol, SymbolConfiguration::withPointSize(size), screenScale)) icons.push_back(icon);
    return icons;
}

}  // namespace platform
