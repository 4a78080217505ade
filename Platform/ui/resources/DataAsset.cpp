/*
 * Looks up a named file in the main bundle under a fixed list of types and wraps its bytes with
 * the matching media type.
 */
#include "Platform/ui/resources/DataAsset.hpp"

#include <utility>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/Bundle.hpp"

namespace platform {

std::shared_ptr<DataAsset> DataAsset::named(std::string_view name) {
    if (name.empty()) return nullptr;
    static const std::pair<const char*, const char*> types[] = {
        {"gif", "image/gif"}, {"json", "application/json"}, {"data", "application/octet-stream"}};
    auto bundle = Bundle::main();
    // A file that exists but cannot be read does not end the search; the next type is tried.
    for (auto& [type, media] : types)
        if (auto path = bundle->pathForResource(name, type))
            if (auto bytes = readFile(*path)) return std::make_shared<DataAsset>(std::string(name), std::move(*bytes), media);
    return nullptr;
}

}  // namespace platform
