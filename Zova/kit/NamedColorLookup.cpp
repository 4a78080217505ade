/*
 * Looks up a colour by name and always returns a usable value, logging the name when the lookup
 * finds nothing.
 */
#include "Zova/kit/NamedColorLookup.hpp"

#include <string>

#include "Platform/runtime/Log.hpp"

namespace zova {

platform::Color NamedColorLookup::required(std::string_view name) {
    if (auto color = platform::Color::named(name)) return *color;
    platform::Log::error("kit", "missing named colour \"" + std::string(name) + "\"; using clear");
    return platform::Color::clear();
}

}  // namespace zova
