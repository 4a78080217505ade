#pragma once
// A toolkit controller inside a declarative screen. The wrapper is a plain copyable struct:
//
//     struct Wrapper {
//         using Coordinator = MyCoordinator;                                  // optional
//         std::shared_ptr<Coordinator> makeCoordinator() const;               // optional
//         std::shared_ptr<ViewController> makeController(WrapperContext<Coordinator>& context) const;
//         void updateController(ViewController& controller, WrapperContext<Coordinator>& context) const;
//         static void dismantleController(ViewController& controller, Coordinator* coordinator);  // optional
//     };
//
// The coordinator is made once, then the controller (with a context holding the coordinator);
// the update runs after it and on every re-evaluation of the wrapper's parent, and again when
// something the update read changes (a binding's value, say). The controller is a child of the
// nearest hosting controller, its view in the node's frame (the size offered by default), so it
// can present. It goes (dismantled first) with its identity. Main thread only.

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "Platform/ui/declarative/EnvironmentValues.hpp"
#include "Platform/ui/declarative/Node.hpp"

namespace platform {
class ViewController;
}

namespace platform::declarative {

struct NoCoordinator {};

template <class Coordinator>
struct WrapperContext {
    std::shared_ptr<Coordinator> coordinator;
    EnvironmentValues environment;
};

namespace detail {

template <class W>
struct CoordinatorOf {
    using type = NoCoordinator;
};
template <class W>
    requires requires { typename W::Coordinator; }
struct CoordinatorOf<W> {
    using type = typename W::Coordinator;
};

class WrapperBoxBase {
public:
    virtual ~WrapperBoxBase() = default;
    virtual const std::type_info& type() const = 0;
    virtual std::unique_ptr<WrapperBoxBase> copy() const = 0;
    virtual void assign(const WrapperBoxBase& incoming) = 0;
    virtual std::shared_ptr<void> makeCoordinator() const = 0;
    virtual std::shared_ptr<ViewController> make(const std::shared_ptr<void>& coordinator, const EnvironmentValues& environment) const = 0;
    virtual void update(ViewController& controller, const std::shared_ptr<void>& coordinator, const EnvironmentValues& environment) const = 0;
    virtual void dismantle(ViewController& controller, const std::shared_ptr<void>& coordinator) const = 0;
};

template <class W>
class WrapperBox final : public WrapperBoxBase {
public:
    using C = typename CoordinatorOf<W>::type;
    explicit WrapperBox(W value) : value_(std::move(value)) {}
    // Copies the value in place: the adopted members register where they stay.
    WrapperBox(const WrapperBox& other) : WrapperBoxBase(), value_(other.value_) {}
    const std::type_info& type() const override { return typeid(W); }
    std::unique_ptr<WrapperBoxBase> copy() const override { return std::make_unique<WrapperBox>(*this); }
    void assign(const WrapperBoxBase& incoming) override { value_ = static_cast<const WrapperBox&>(incoming).value_; }
    std::shared_ptr<void> makeCoordinator() const override {
        if constexpr (requires(const W& w) { w.makeCoordinator(); }) return value_.makeCoordinator();
        else return std::make_shared<C>();
    }
    std::shared_ptr<ViewController> make(const std::shared_ptr<void>& coordinator, const EnvironmentValues& environment) const override {
        WrapperContext<C> context{std::static_pointer_cast<C>(coordinator), environment};
        return value_.makeController(context);
    }
    void update(ViewController& controller, const std::shared_ptr<void>& coordinator, const EnvironmentValues& environment) const override {
        WrapperContext<C> context{std::static_pointer_cast<C>(coordinator), environment};
        value_.updateController(controller, context);
    }
    void dismantle(ViewController& controller, const std::shared_ptr<void>& coordinator) const override {
        if constexpr (requires(ViewController& c, C* p) { W::dismantleController(c, p); })
            W::dismantleController(controller, static_cast<C*>(coordinator.get()));
    }

private:
    W value_;
};

Node wrapperNode(std::unique_ptr<WrapperBoxBase> box);

}  // namespace detail

template <class W>
Node WrappedController(W wrapper) {
    return detail::wrapperNode(std::make_unique<detail::WrapperBox<W>>(std::move(wrapper)));
}

}  // namespace platform::declarative
