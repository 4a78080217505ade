#pragma once
// An entity's components, one per C++ type, held by value: get gives a copy, and a change shows
// only once it is set back (or made through modify). Main thread, like the entity.

#include <any>
#include <optional>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>

namespace platform::ar {

class ComponentStore {
public:
    std::string_view className() const { return "ComponentStore"; }

    template <class T>
    bool has() const {
        return components_.count(typeid(T)) > 0;
    }
    template <class T>
    std::optional<T> get() const {
        auto it = components_.find(typeid(T));
        if (it == components_.end()) return std::nullopt;
        return std::any_cast<const T&>(it->second);
    }
    // Reads in place, for those that look at every entity's component each frame; valid until the
    // component is set, removed or the store goes away.
    template <class T>
    const T* find() const {
        auto it = components_.find(typeid(T));
        return it == components_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    // Replaces the component of that type, or adds it.
    template <class T>
    void set(T component) {
        components_.insert_or_assign(std::type_index(typeid(T)), std::any(std::move(component)));
    }
    template <class T>
    void remove() {
        components_.erase(typeid(T));
    }
    // Reads, changes and writes back in one step; false (and nothing called) without one.
    template <class T, class Change>
    bool modify(Change&& change) {
        auto it = components_.find(typeid(T));
        if (it == components_.end()) return false;
        std::forward<Change>(change)(std::any_cast<T&>(it->second));
        return true;
    }
    std::size_t count() const { return components_.size(); }

private:
    std::unordered_map<std::type_index, std::any> components_;
};

}  // namespace platform::ar
