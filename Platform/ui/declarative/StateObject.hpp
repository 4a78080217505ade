#pragma once
// An object a view owns for as long as its identity lives: made once, from the creator's factory,
// when an element first stores the view (or at the first use of a view value never stored), and
// kept whatever later copies of the view value carry. When the object is an observable object,
// each of its changes re-evaluates the holding view. Main thread only.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "Platform/ui/declarative/ObservableObject.hpp"
#include "Platform/ui/declarative/internal/Tracking.hpp"

namespace platform::declarative {

template <class T>
class StateObject : private detail::ObjectSlot {
public:
    using Factory = std::function<std::shared_ptr<T>()>;

    explicit StateObject(Factory factory) : factory_(std::move(factory)) {}
    // An object made already (its creator's "value made on first use").
    StateObject(std::shared_ptr<T> object) : object_(std::move(object)) {}
    StateObject(const StateObject& other) : factory_(other.factory_), object_(other.object_) {
        if (!detail::isAdopting()) return;
        bound_ = true;
        make();
        detail::adoptObjectSlot(this);
    }
    StateObject& operator=(const StateObject& other) {
        if (bound_) return *this;
        factory_ = other.factory_;
        object_ = other.object_;
        return *this;
    }
    ~StateObject() = default;

    const std::shared_ptr<T>& get() const {
        make();
        return object_;
    }
    T* operator->() const { return get().get(); }
    T& operator*() const { return *get(); }

private:
    void make() const {
        if (!object_ && factory_) object_ = factory_();
    }
    ObservableValue<std::uint64_t>* willChangeSignal() override {
        if constexpr (std::is_base_of_v<ObservableObject, T>) {
            make();
            return object_ ? &object_->objectWillChange() : nullptr;
        } else {
            return nullptr;
        }
    }

    Factory factory_;
    mutable std::shared_ptr<T> object_;
    bool bound_ = false;
};

}  // namespace platform::declarative
