#pragma once
// A member of a view value that reads one environment value, filled in before each body of the
// stored view:
//
//     Environment<&EnvironmentValues::dismiss> dismiss;          // dismiss() in an action
//     Environment<&EnvironmentValues::dynamicTypeSize> typeSize;  // typeSize.get() in the body
//
// A copy (an action capturing it) keeps the value it had. Main thread only.

#include <type_traits>
#include <utility>

#include "Platform/ui/declarative/EnvironmentValues.hpp"
#include "Platform/ui/declarative/internal/Tracking.hpp"

namespace platform::declarative {

namespace detail {
template <class M>
struct MemberType;
template <class V>
struct MemberType<V EnvironmentValues::*> {
    using type = V;
};
}  // namespace detail

template <auto Member>
class Environment : private detail::EnvironmentSlot {
public:
    using Value = typename detail::MemberType<decltype(Member)>::type;

    Environment() = default;
    Environment(const Environment& other) : value_(other.value_) {
        if (detail::isAdopting()) detail::adoptEnvironmentSlot(this);
    }
    // The stored view's value comes from the environment, not from later copies.
    Environment& operator=(const Environment&) { return *this; }
    ~Environment() = default;

    const Value& get() const { return value_; }
    const Value& operator*() const { return value_; }
    const Value* operator->() const { return &value_; }
    template <class... Args>
    decltype(auto) operator()(Args&&... args) const {
        return value_(std::forward<Args>(args)...);
    }

private:
    void fill(const EnvironmentValues& environment) override { value_ = environment.*Member; }
    Value value_{};
};

}  // namespace platform::declarative
