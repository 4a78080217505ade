/*
 * Collects the wiring of one loaded layout and carries it out. Outlets are queued with their
 * holder, name and object, while actions are attached to their source at once. finish() then
 * empties the list outlets, connects the queue in order, wakes the objects that were made and
 * hands out the top-level ones, leaving the builder's lists empty.
 */
#include "Platform/ui/layout/LayoutBuilder.hpp"

#include "Platform/runtime/Log.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/gestures/GestureRecognizer.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"
#include "Platform/ui/resources/OutletListHolder.hpp"

namespace platform {

void LayoutBuilder::outlet(const std::shared_ptr<Object>& holder, std::string name, const std::shared_ptr<Object>& object) {
    outlets_.push_back({holder, std::move(name), object});
}

void LayoutBuilder::action(const std::shared_ptr<Object>& source, std::string actionName, unsigned controlEvents,
                           const std::shared_ptr<Object>& target) {
    // A null target falls back to the owner, which may itself be null when the layout was loaded
    // without one.
    const auto& to = target ? target : owner_;
    // The event mask matters to a control alone; a gesture recogniser is wired without it.
    if (auto control = std::dynamic_pointer_cast<Control>(source))
        control->addTarget(to, Action(std::move(actionName)), controlEvents);
    else if (auto recognizer = std::dynamic_pointer_cast<GestureRecognizer>(source))
        recognizer->addTarget(to, Action(std::move(actionName)));
    else
        Log::error("ui", "layout " + name_ + ": action " + actionName + " on a " + std::string(source ? source->className() : "none") +
                             ", which sends no actions");
}

std::vector<std::shared_ptr<Object>> LayoutBuilder::finish() {
    // A list outlet holds one load's objects: emptied before the first of them is appended.
    for (auto& outlet : outlets_) {
        auto holder = outlet.holder.lock();
        auto* lists = dynamic_cast<OutletListHolder*>(holder.get());
        // Repeating this for a second outlet of the same holder does no harm, since nothing is
        // appended until the next loop.
        if (lists && lists->hasOutletList(outlet.name)) lists->clearOutletLists();
    }
    for (auto& outlet : outlets_) {
        auto holder = outlet.holder.lock();
        auto* outlets = dynamic_cast<OutletHolder*>(holder.get());
        auto* lists = dynamic_cast<OutletListHolder*>(holder.get());
        // A single outlet of that name takes precedence: if it refuses the object, the list is not
        // tried.
        const bool connected = outlets && outlets->hasOutlet(outlet.name)
                                   ? outlets->connectOutlet(outlet.name, outlet.object)
                                   : lists && lists->appendToOutletList(outlet.name, outlet.object);
        if (!connected)
            Log::error("ui", "layout " + name_ + ": outlet " + outlet.name + " of " +
                                 std::string(holder ? holder->className() : "none") + " does not take a " +
                                 std::string(outlet.object ? outlet.object->className() : "none"));
    }
    outlets_.clear();
    for (auto& object : made_)
        if (auto* holder = dynamic_cast<OutletHolder*>(object.get())) holder->awakeFromNib();
    // From here on, an object that is neither top-level nor held by something else is destroyed.
    made_.clear();
    return std::move(topLevel_);
}

}  // namespace platform
