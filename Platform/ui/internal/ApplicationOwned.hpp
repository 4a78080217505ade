#pragma once
// One object per installed application, attached to it under a key: made on first use, released
// with the application (so every test's fresh application starts with a fresh one). Main thread.

#include <memory>

#include "Platform/ui/core/Application.hpp"

namespace platform::ui_detail {

// None without an installed application, or when it has none yet and `make` is false.
template <class T>
std::shared_ptr<T> applicationOwned(const char* key, bool make = true) {
    auto app = Application::shared();
    if (!app) return nullptr;
    if (auto owned = app->attached<std::shared_ptr<T>>(key)) return *owned;
    if (!make) return nullptr;
    auto owned = std::make_shared<T>();
    app->setAttachedValue(key, owned);
    return owned;
}

}  // namespace platform::ui_detail
