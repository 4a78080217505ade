#pragma once
// The app's named colours that the kit's views cannot do without: a missing one (a resource
// file out of step with the code) gives clear and one log line instead of stopping the app.

#include <string_view>

#include "Platform/ui/core/Color.hpp"

namespace zova {

struct NamedColorLookup {
    static platform::Color required(std::string_view name);
};

}  // namespace zova
