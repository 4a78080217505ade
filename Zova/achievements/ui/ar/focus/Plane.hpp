#pragma once
// A detected plane as an entity of the AR view: its outline, size and classification. Main
// thread.

#include <optional>
#include <string>
#include <string_view>

#include "Platform/ar/Entity.hpp"
#include "Platform/ar/Float3.hpp"
#include "Platform/ar/PlaneAnchor.hpp"
#include "Platform/ar/PlaneGeometry.hpp"

namespace zova {

class Plane : public platform::ar::Entity {
public:
    // The anchor's outline and extent as they are now; no classification is known.
    explicit Plane(const platform::ar::PlaneAnchor& anchor);
    std::string_view className() const override { return "Plane"; }

    platform::ar::PlaneGeometry mesh;
    platform::ar::Float3 extent;
    std::optional<std::string> classification;
};

}  // namespace zova
