#pragma once
// An observable object a view is given (and does not own): each of its changes re-evaluates the
// holding view. A later copy of the view value may bring another object; the view then follows
// that one. Main thread only.

#include <memory>
#include <utility>

#include "Platform/ui/declarative/ObservableObject.hpp"
#include "Platform/ui/declarative/internal/Tracking.hpp"

namespace platform::declarative {

template <class T>
class ObservedObject : private detail::ObjectSlot {
public:
    ObservedObject() = default;
    ObservedObject(std::shared_ptr<T> object) : object_(std::move(object)) {}
    ObservedObject(const ObservedObject& other) : object_(other.object_) {
        if (detail::isAdopting()) detail::adoptObjectSlot(this);
    }
    ObservedObject& operator=(const ObservedObject& other) {
        object_ = other.object_;
        return *this;
    }
    ~ObservedObject() = default;

    const std::shared_ptr<T>& get() const { return object_; }
    T* operator->() const { return object_.get(); }
    T& operator*() const { return *object_; }

private:
    ObservableValue<std::uint64_t>* willChangeSignal() override {
        return object_ ? &static_cast<ObservableObject&>(*object_).objectWillChange() : nullptr;
    }

    std::shared_ptr<T> object_;
};

}  // namespace platform::declarative
