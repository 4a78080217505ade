#pragma once
// Layout resources registered in code under their names: a builder that makes a screen's or a
// view's objects for an owner (see LayoutBuilder). Each app subsystem registers its own at start;
// a name registered again replaces the builder. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class LayoutBuilder;
class Object;
class View;

class LayoutResource {
public:
    using Builder = std::function<void(LayoutBuilder&)>;

    static void registerLayout(std::string name, Builder builder);
    static bool exists(const std::string& name);
    // Makes the objects, fills the owner's and the objects' outlets, wires the actions, wakes the
    // objects; the top-level objects in order. Nothing (and one log line) for a name not
    // registered, or for a load nested 16 deep in loads (a layout that loads itself).
    static std::vector<std::shared_ptr<Object>> load(const std::string& name, const std::shared_ptr<Object>& owner);
    // A view with a layout of its own: loads the layout of its class name with the view as owner
    // and puts the first top-level view inside it, filling it. False when there is none.
    static bool loadContents(const std::shared_ptr<View>& view);
    // Forgets every registration (tests).
    static void reset();
};

}  // namespace platform
