#pragma once
// Something a layout resource fills: named outlets, each a weak slot of a given type that the
// holder declares (views, recognisers, constraints, controllers), and awakeFromNib, called once
// every outlet of a load is connected. Controllers are holders; a view class that a layout makes
// or owns derives from this too. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform {

class Object;

class OutletHolder {
public:
    virtual ~OutletHolder() = default;
    virtual void awakeFromNib() {}

    // Fills the outlet; false (and the slot untouched) for a name not declared or an object of
    // another type.
    bool connectOutlet(const std::string& name, const std::shared_ptr<Object>& object);
    bool hasOutlet(const std::string& name) const { return outlets_.contains(name); }

protected:
    template <class T>
    void declareOutlet(std::string name, std::weak_ptr<T>& slot) {
        outlets_[std::move(name)] = [&slot](const std::shared_ptr<Object>& object) {
            auto typed = std::dynamic_pointer_cast<T>(object);
            if (!typed) return false;
            slot = typed;
            return true;
        };
    }

private:
    std::map<std::string, std::function<bool(const std::shared_ptr<Object>&)>, std::less<>> outlets_;
};

}  // namespace platform
