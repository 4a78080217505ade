#pragma once
// What a registered layout's builder fills during one load: the objects it makes (each load makes
// new ones), the top-level ones in order, the named outlets to connect (on the owner or on an
// object made here) and the named actions to wire. The load connects every outlet, then calls
// awakeFromNib on each object made here that is an OutletHolder, in the order they were made.
// Main thread only.

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Object;

class LayoutBuilder {
public:
    LayoutBuilder(std::string layoutName, std::shared_ptr<Object> owner)
        : name_(std::move(layoutName)), owner_(std::move(owner)) {}

    const std::string& layoutName() const { return name_; }
    // May be none (a layout loaded without an owner).
    const std::shared_ptr<Object>& owner() const { return owner_; }

    template <class T, class... A>
    std::shared_ptr<T> make(A&&... args) {
        auto object = std::make_shared<T>(std::forward<A>(args)...);
        made_.push_back(object);
        return object;
    }
    template <class T, class... A>
    std::shared_ptr<T> makeTopLevel(A&&... args) {
        auto object = make<T>(std::forward<A>(args)...);
        topLevel_.push_back(object);
        return object;
    }
    // An object made elsewhere (one that has its own way of being made) counted as made here.
    template <class T>
    std::shared_ptr<T> adopt(std::shared_ptr<T> object) {
        made_.push_back(object);
        return object;
    }
    // `holder`: the owner or an object made here; held weakly by the outlet.
    void outlet(const std::shared_ptr<Object>& holder, std::string name, const std::shared_ptr<Object>& object);
    // The owner's outlet.
    void outlet(std::string name, const std::shared_ptr<Object>& object) { outlet(owner_, std::move(name), object); }
    // Wires the named action of `target` (the owner when none) to a control's events or to a
    // recogniser.
    void action(const std::shared_ptr<Object>& source, std::string actionName, unsigned controlEvents,
                const std::shared_ptr<Object>& target = nullptr);

    // The load's end: connects the outlets (logging one line per outlet that does not fit), then
    // wakes the objects. The top-level objects in order.
    std::vector<std::shared_ptr<Object>> finish();

private:
    struct Outlet {
        std::weak_ptr<Object> holder;
        std::string name;
        std::shared_ptr<Object> object;
    };
    std::string name_;
    std::shared_ptr<Object> owner_;
    std::vector<std::shared_ptr<Object>> made_;
    std::vector<std::shared_ptr<Object>> topLevel_;
    std::vector<Outlet> outlets_;
};

}  // namespace platform
