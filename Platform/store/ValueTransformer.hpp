#pragma once
// Turns the Value of a transformable attribute into the bytes stored in SQLite and back.
// Transformable attributes without a named transformer use the keyed archive, which keeps any
// Value exactly (booleans, integers and reals apart, Nulls included).

#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace platform {

class ValueTransformer {
public:
    virtual ~ValueTransformer();
    // Nothing when the value cannot be stored; the save then fails.
    [[nodiscard]] virtual std::optional<Data> transformedValue(const Value& value) const = 0;
    // Nothing when the bytes cannot be read; the attribute then reads as having no value.
    [[nodiscard]] virtual std::optional<Value> reverseTransformedValue(const Data& data) const = 0;

    // Process-wide registry by name. Registering under a taken name replaces the transformer.
    static void setValueTransformer(std::shared_ptr<const ValueTransformer> transformer, const std::string& name);
    // The named transformer; an empty name gives the keyed-archive transformer; an unknown name none.
    [[nodiscard]] static std::shared_ptr<const ValueTransformer> valueTransformerForName(const std::string& name);
};

}  // namespace platform
