#pragma once
// The base of an object that declarative screens observe: its published fields (Published) are
// observable values, and every change of any of them first bumps the object's will-change signal,
// before the field's own observers hear it and before the value is stored. A view that holds the
// object as a state object or an observed object is evaluated again after any change; a view that
// reads a field through its tracked accessors is evaluated again after a change of that field.
// Lives in a std::shared_ptr; fields may be set from any thread (views hear it on the main queue).
//
//     class Model : public platform::declarative::ObservableObject {
//     public:
//         Published<double> progress{*this, 0};
//     };

#include <cstdint>

#include "Platform/runtime/ObservableValue.hpp"
#include "Platform/ui/declarative/internal/Tracking.hpp"

namespace platform::declarative {

class ObservableObject {
public:
    ObservableObject() = default;
    ObservableObject(const ObservableObject&) = delete;
    ObservableObject& operator=(const ObservableObject&) = delete;
    virtual ~ObservableObject() = default;

    // Counts the changes: each one sets the next number, before the change is stored.
    ObservableValue<std::uint64_t>& objectWillChange() { return willChange_; }
    // For a change that is no published field's.
    void sendWillChange() { willChange_.set(willChange_.value() + 1); }

    // A tracked read of the signal: the evaluating view depends on every change of the object.
    void observeInBody() { (void)detail::track(willChange_); }

private:
    ObservableValue<std::uint64_t> willChange_{0};
};

}  // namespace platform::declarative
