#pragma once
// A two-way reference to a value owned elsewhere: a view's state, a published field, any
// observable value, or a constant. Reading it inside a body (or inside a control that shows it)
// makes the reader depend on the source; setting it changes the source. A plain value, cheap to
// copy; main thread only.

#include <functional>
#include <memory>
#include <utility>

#include "Platform/runtime/ObservableValue.hpp"
#include "Platform/ui/declarative/internal/Tracking.hpp"

namespace platform::declarative {

template <class T>
class Binding {
public:
    Binding(std::function<T()> get, std::function<void(T)> set) : get_(std::move(get)), set_(std::move(set)) {}

    // Always `value`; sets are dropped.
    static Binding constant(T value) {
        return Binding([value] { return value; }, [](T) {});
    }
    // An observable value kept alive by `owner` (a published field of an object, say).
    template <class Owner, class Field>
    static Binding to(std::shared_ptr<Owner> owner, Field Owner::*field) {
        return Binding([owner, field] { return detail::track<T>((*owner).*field); },
                       [owner, field](T value) { ((*owner).*field).set(std::move(value)); });
    }
    // An observable value that outlives every use of the binding.
    static Binding toValue(std::shared_ptr<ObservableValue<T>> value) {
        return Binding([value] { return detail::track<T>(*value); }, [value](T v) { value->set(std::move(v)); });
    }

    T get() const { return get_(); }
    T operator()() const { return get(); }
    void set(T value) const { set_(std::move(value)); }

private:
    std::function<T()> get_;
    std::function<void(T)> set_;
};

}  // namespace platform::declarative
