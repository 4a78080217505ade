/*
 * Turns array and text attributes into keyed-archive bytes for the store and back, once
 * registerTransformer has put an instance under the model's name for it.
 */
#include "Zova/store/NUVArrayTransformer.hpp"

#include <memory>
#include <mutex>

#include "Platform/foundation/KeyedArchive.hpp"
#include "Zova/store/internal/StoreLog.hpp"

namespace zova {

void NUVArrayTransformer::registerTransformer() {
    static std::once_flag once;
    // Later calls, also from other threads, return without replacing the registered instance.
    std::call_once(once, [] {
        platform::ValueTransformer::setValueTransformer(std::make_shared<NUVArrayTransformer>(), TransformerName);
    });
}

std::vector<platform::Value::Type> NUVArrayTransformer::allowedTopLevelClasses() {
    return {platform::Value::Type::Array, platform::Value::Type::Text};
}

std::optional<platform::Data> NUVArrayTransformer::transformedValue(const platform::Value& value) const {
    return platform::KeyedArchive::archivedData(value);
}

std::optional<platform::Value> NUVArrayTransformer::reverseTransformedValue(const platform::Data& data) const {
    auto value = platform::KeyedArchive::unarchiveValue(data);
    // Logged and passed on as an empty optional, so the caller can tell bad bytes from a stored
    // value.
    if (!value) detail::storeLog("The bytes of a transformable attribute are no keyed archive");
    return value;
}

}  // namespace zova
