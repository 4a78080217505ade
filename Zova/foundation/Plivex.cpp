/*
 * Opens the device library at run time, looks up its query function and turns each answer into an
 * owned C string or a copied text.
 */
#include "Zova/foundation/Plivex.hpp"

#include <dlfcn.h>

#include <cstdlib>

namespace zova {

namespace {

// The library answers a property by name; options are never given.
using QueryFunction = char* (*)(const char* property, const void* options);

QueryFunction queryFunction() {
    // The lookup runs once, and a failure is kept as well, so the setting must be in place before
    // the first query. An empty setting counts as unset.
    static const QueryFunction function = []() -> QueryFunction {
        const char* setting = std::getenv(Plivex::LibraryPathSetting);
        void* library = dlopen(setting && *setting ? setting : Plivex::LibraryPath, RTLD_LAZY | RTLD_LOCAL);
        if (!library) return nullptr;
        return reinterpret_cast<QueryFunction>(dlsym(library, Plivex::QueryFunctionName));
    }();
    return function;
}

}  // namespace

Plivex::Answer Plivex::queryValue(const std::string& property) {
    QueryFunction function = queryFunction();
    if (!function) return nullptr;
    return Answer(function(property.c_str(), nullptr));
}

std::optional<std::string> Plivex::valueForProperty(const std::string& property) {
    Answer answer = queryValue(property);
    if (!answer) return std::nullopt;
    return std::string(answer.get());
}

}  // namespace zova
