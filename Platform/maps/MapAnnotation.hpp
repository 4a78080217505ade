#pragma once
// Something a map shows as a pin: a coordinate, and a title and subtitle for its label. Held by
// the map as a shared_ptr; read on the main thread.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/services/LocationCoordinate.hpp"

namespace platform {

class MapAnnotation {
public:
    virtual ~MapAnnotation() = default;
    virtual std::string_view className() const { return "MapAnnotation"; }
    virtual LocationCoordinate coordinate() const = 0;
    virtual std::optional<std::string> title() const { return std::nullopt; }
    virtual std::optional<std::string> subtitle() const { return std::nullopt; }
};

}  // namespace platform
