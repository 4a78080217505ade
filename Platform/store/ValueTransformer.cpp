/*
 * Keeps a process-wide map from names to value transformers, guarded by one mutex. Lookups under
 * an empty name get a shared fallback that passes values to the keyed archive in both directions,
 * and other names go to the map.
 */
#include "Platform/store/ValueTransformer.hpp"

#include <mutex>
#include <unordered_map>

#include "Platform/foundation/KeyedArchive.hpp"

namespace platform {

namespace {

class KeyedArchiveTransformer : public ValueTransformer {
public:
    std::optional<Data> transformedValue(const Value& value) const override { return KeyedArchive::archivedData(value); }
    std::optional<Value> reverseTransformedValue(const Data& data) const override { return KeyedArchive::unarchiveValue(data); }
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<const ValueTransformer>> byName;
    std::shared_ptr<const ValueTransformer> fallback = std::make_shared<KeyedArchiveTransformer>();
};

// Allocated once on first call and not deleted, so static destruction at exit can't take the mutex
// or map from code still running.
Registry& registry() {
    static Registry* instance = new Registry();  // used until the process ends
    return *instance;
}

}  // namespace

ValueTransformer::~ValueTransformer() = default;

void ValueTransformer::setValueTransformer(std::shared_ptr<const ValueTransformer> transformer, const std::string& name) {
    std::lock_guard lock(registry().mutex);
    registry().byName[name] = std::move(transformer);
}

// The shared pointer is copied under the lock, so a caller's transformer outlives its replacement
// in the map.
std::shared_ptr<const ValueTransformer> ValueTransformer::valueTransformerForName(const std::string& name) {
    std::lock_guard lock(registry().mutex);
    if (name.empty()) return registry().fallback;
    auto it = registry().byName.find(name);
    return it == registry().byName.end() ? nullptr : it->second;
}

}  // namespace platform
