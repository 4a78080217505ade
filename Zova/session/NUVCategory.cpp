/*
 * Fills a category from the server's dictionary or from an archive, and writes it to an archive.
 * The accepted file formats have two forms: one comma-separated text in the server's data, an
 * array of texts in the archive. Applying details to an existing category merges them, so a
 * partial dictionary changes only what it carries.
 */
#include "Zova/session/NUVCategory.hpp"

#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/internal/ArchiveFields.hpp"

namespace zova {

namespace {

// Empty parts and blanks are kept: "jpg,,png" gives "jpg", "" and "png", and an empty text gives
// one empty part, so the result is never an empty list.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        // On the last part comma is npos, and the count is then at least as long as what remains,
        // so substr stops at the end of the text.
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return parts;
        // After a trailing comma start equals the text's length, which substr still accepts and
        // answers with an empty part.
        start = comma + 1;
    }
}

// A present value of the field's type replaces it; anything else leaves it.
void take(const NUVJSONFields& in, const char* key, std::optional<std::string>& field) {
    if (auto text = in.text(key)) field = std::move(text);
}

void take(const NUVJSONFields& in, const char* key, std::optional<std::int64_t>& field) {
    if (auto integer = in.integer(key)) field = integer;
}

}  // namespace

std::shared_ptr<NUVCategory> NUVCategory::initWithDetails(const platform::Dictionary& details) {
    auto category = std::make_shared<NUVCategory>();
    category->setCategoryDetails(details);
    return category;
}

void NUVCategory::setCategoryDetails(const platform::Dictionary& details) {
    NUVJSONFields in(details);
    take(in, "categoryCode", categoryCode);
    take(in, "categoryTitle", categoryTitle);
    take(in, "categoryType", categoryType);
    take(in, "categoryOrder", categoryOrder);
    take(in, "translationKey", translationKey);
    if (auto formats = in.text("acceptedFileFormats")) acceptedFileFormats = split(*formats);
}

std::shared_ptr<NUVCategory> NUVCategory::initWithCoder(const platform::KeyedUnarchiver& coder) {
    auto category = std::make_shared<NUVCategory>();
    category->categoryCode = coder.integer("categoryCode");
    category->categoryTitle = coder.text("categoryTitle");
    category->categoryType = coder.text("categoryType");
    category->categoryOrder = coder.integer("categoryOrder");
    // Anything but an array leaves the field unset, while an empty array restores an empty list.
    // Elements that are no text are dropped.
    if (const platform::Value* formats = coder.value("acceptedFileFormats"); formats && formats->array()) {
        std::vector<std::string> list;
        for (const platform::Value& format : *formats->array())
            if (format.text()) list.push_back(*format.text());
        category->acceptedFileFormats = std::move(list);
    }
    category->translationKey = coder.text("translationKey");
    return category;
}

void NUVCategory::encodeWithCoder(platform::KeyedArchiver& coder) const {
    detail::encodeOptional(coder, "categoryCode", categoryCode);
    detail::encodeOptional(coder, "categoryTitle", categoryTitle);
    detail::encodeOptional(coder, "categoryType", categoryType);
    detail::encodeOptional(coder, "categoryOrder", categoryOrder);
    // Written only when set, so a category without formats stays distinct from one with an empty
    // list.
    if (acceptedFileFormats) {
        platform::Array list(acceptedFileFormats->begin(), acceptedFileFormats->end());
        coder.encode("acceptedFileFormats", list);
    }
    detail::encodeOptional(coder, "translationKey", translationKey);
}

}  // namespace zova
