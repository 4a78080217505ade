#pragma once
// A cell of the event screens from its layout resource: the last top-level object, as the class
// asked for; none when the layout is not registered or ends with another kind of object. Main
// thread only.

#include <memory>
#include <string>

#include "Platform/ui/resources/LayoutResource.hpp"

namespace zova {

template <class Cell>
std::shared_ptr<Cell> loadEventCellLayout(const std::string& layoutName, const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(layoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(layoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<Cell>(objects.back());
}

}  // namespace zova
