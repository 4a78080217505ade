/*
 * Maps an image type number to a local file name and to the query text that asks for a fitting
 * size. Both start from one table indexed by the type, and an unknown type gives nothing. The path
 * functions put the images folder in front of the file name.
 */
#include "Zova/store/NUVImageFiles.hpp"

#include <array>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "Platform/storage/Device.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/internal/StoreLog.hpp"

namespace zova {

namespace {

// How the query is formed: Width and the two badges scale to a width, Crop asks for a square, PNG
// only for the format, and None for no query.
enum class ImageSizing { Width, Crop, ProgramBadge, AchievementBadge, PNG, None };

struct ImageKind {
    const char* fileName;  // "%@" stands for the item
    ImageSizing sizing;
};

// The position is the type number, so a row moved or inserted shifts the types after it. Types 3
// and 5 share a file name, as do 4 and 6; only their sizing differs.
constexpr std::array<ImageKind, 24> imageKinds{{
    {"Spotlight-%@.png", ImageSizing::Width},
    {"Spotlight-dark-%@.png", ImageSizing::Width},
    {"CollectionCategory-%@.png", ImageSizing::PNG},
    {"Collection-%@.png", ImageSizing::Width},
    {"Collection-dark-%@.png", ImageSizing::Width},
    {"Collection-%@.png", ImageSizing::Crop},
    {"Collection-dark-%@.png", ImageSizing::Crop},
    {"Resources-%@.png", ImageSizing::Width},
    {"Resources-dark-%@.png", ImageSizing::Width},
    {"Program-%@.png", ImageSizing::Width},
    {"ProgramTask-%@.png", ImageSizing::Width},
    {"ProgramSublevel-%@.png", ImageSizing::Width},
    {"ProgramBadge-%@.png", ImageSizing::ProgramBadge},
    {"ProgramLevel-%@.png", ImageSizing::Width},
    {"ProgramLevel-dark-%@.png", ImageSizing::Width},
    {"Event-%@.png", ImageSizing::None},
    {"Course-%@.png", ImageSizing::Width},
    {"Course-dark-%@.png", ImageSizing::Width},
    {"AchievementBadge-%@.png", ImageSizing::AchievementBadge},
    {"AchievementBadge-%@+gray.png", ImageSizing::AchievementBadge},
    {"AchievementHistoryBadge-%@.png", ImageSizing::Width},
    {"MediaUpload-%@.png", ImageSizing::None},
    {"ZovaPlus-%@.png", ImageSizing::None},
    {"ZovaPlusStatic-%@.png", ImageSizing::None},
}};

const ImageKind* imageKind(std::int64_t type) {
    if (type < 0 || type >= static_cast<std::int64_t>(imageKinds.size())) return nullptr;
    return &imageKinds[static_cast<std::size_t>(type)];
}

std::string resizeTo(double width) {
    char text[64];
    // %f writes six decimals, so 748 becomes "?resize=748.000000px:*&output-format=png".
    std::snprintf(text, sizeof text, "?resize=%fpx:*&output-format=png", width);
    return text;
}

// A whole number without decimals, anything else in its shortest form.
std::string plainNumber(double value) {
    char text[32];
    // to_chars adds no closing zero, so the text is taken up to end; 748.0 gives "748".
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc{} ? std::string(text, end) : std::string("0");
}

}  // namespace

std::optional<std::string> NUVImageFiles::identifierForImageType(std::int64_t type, const std::string& identifier) {
    const ImageKind* kind = imageKind(type);
    if (!kind) return std::nullopt;
    // A slash would lead into another folder, and a zero character would cut the path short in C
    // file calls.
    if (identifier.find('/') != std::string::npos || identifier.find('\0') != std::string::npos) {
        detail::storeLog("Refused image identifier as a file name: \"" + identifier.substr(0, identifier.find('\0')) +
                         "\"");
        return std::nullopt;
    }
    std::string name = kind->fileName;
    // Each row must hold the mark: without it find gives npos and replace throws. Only the first
    // is replaced, so the same two characters inside an identifier stay.
    name.replace(name.find("%@"), 2, identifier);
    return name;
}

std::optional<std::string> NUVImageFiles::resizeParamForImageType(std::int64_t type) {
    const ImageKind* kind = imageKind(type);
    if (!kind) return std::nullopt;
    double scale = platform::Device::current().mainScreenScale();
    // Points times the screen scale: at scale 2 this is 748, or 828 where isTavix is true.
    double width = scale * (NUVDeviceAdditions::isTavix() ? 414 : 374);
    switch (kind->sizing) {
        case ImageSizing::Width: return resizeTo(width);
        case ImageSizing::ProgramBadge: return resizeTo(scale * 108);
        case ImageSizing::AchievementBadge: return resizeTo(scale * 260);
        case ImageSizing::Crop: {
            std::string side = plainNumber(width);
            // A width of 748 gives "?crop=748:748;*,*&output-format=png".
            return "?crop=" + side + ":" + side + ";*,*&output-format=png";
        }
        case ImageSizing::PNG: return std::string("?output-format=png");
        // An empty text means a known type that needs no query, unlike the nothing of an unknown
        // type.
        case ImageSizing::None: return std::string();
    }
    return std::nullopt;
}

std::optional<std::string> NUVImageFiles::imagePathForType(std::int64_t type, std::int64_t ID) {
    return imagePathForTypeIdentifier(type, std::to_string(ID));
}

std::optional<std::string> NUVImageFiles::imagePathForTypeIdentifier(std::int64_t type, const std::string& identifier) {
    auto name = identifierForImageType(type, identifier);
    if (!name) return std::nullopt;
    auto root = NUVPersistentService::imagesRootPath();
    if (!root) return std::nullopt;
    return *root + "/" + *name;
}

}  // namespace zova
