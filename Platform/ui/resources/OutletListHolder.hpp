#pragma once
// List outlets beside OutletHolder's single weak ones: a named, strong vector of a given type that
// a holder declares and the layout builder fills. The builder's `outlet(holder, name, object)`,
// called once per object under the same name, appends each object in the order of the calls; a
// load first empties the lists it fills, so a vector holds exactly one load's objects. The holder
// owns what its lists hold (the layout's constraints a cell switches on and off, say), unlike its
// weak outlets. A class takes both kinds by deriving from this as well as from an OutletHolder
// (any view or controller); OutletHolder::connectOutlet reaches the lists for a name that is no
// single outlet. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Object;

class OutletListHolder {
public:
    virtual ~OutletListHolder() = default;

    // Appends to the list; false (and the list untouched) for a name not declared or an object of
    // another type.
    bool appendToOutletList(const std::string& name, const std::shared_ptr<Object>& object);
    bool hasOutletList(const std::string& name) const { return lists_.contains(name); }
    // Empties every declared list (a new load about to fill them).
    void clearOutletLists();

protected:
    template <class T>
    void declareOutletList(std::string name, std::vector<std::shared_ptr<T>>& list) {
        lists_[std::move(name)] = Slot{[&list](const std::shared_ptr<Object>& object) {
                                           auto typed = std::dynamic_pointer_cast<T>(object);
                                           if (!typed) return false;
                                           list.push_back(std::move(typed));
                                           return true;
                                       },
                                       [&list] { list.clear(); }};
    }

private:
    struct Slot {
        std::function<bool(const std::shared_ptr<Object>&)> append;
        std::function<void()> clear;
    };
    std::map<std::string, Slot, std::less<>> lists_;
};

}  // namespace platform
