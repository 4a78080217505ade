#pragma once
// The transformer the model names for its array and text attributes: the value as a keyed archive.

#include <vector>

#include "Platform/store/ValueTransformer.hpp"

namespace zova {

class NUVArrayTransformer : public platform::ValueTransformer {
public:
    static constexpr const char* TransformerName = "NUVArrayTransformer";

    // Registers the transformer under its class name (the model's name for it). Idempotent.
    static void registerTransformer();
    static std::vector<platform::Value::Type> allowedTopLevelClasses();
    static bool allowsReverseTransformation() { return true; }

    [[nodiscard]] std::optional<platform::Data> transformedValue(const platform::Value& value) const override;
    // Nothing (logged) when the bytes are no keyed archive.
    [[nodiscard]] std::optional<platform::Value> reverseTransformedValue(const platform::Data& data) const override;
};

}  // namespace zova
