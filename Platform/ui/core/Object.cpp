/*
 * Gives objects attached values and named actions, both kept in one side record that is allocated
 * on the first write. Reads and lookups treat a missing record as having no entries, so objects
 * that use neither pay for a single pointer.
 */
#include "Platform/ui/core/Object.hpp"

#include <map>

#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

// std::less<> lets the maps be searched with a string_view without building a std::string.
struct Object::Extras {
    std::map<std::string, std::any, std::less<>> values;
    std::map<std::string, ActionBody, std::less<>> actions;
};

Object::Object() { ui_detail::requireMainThread("making a toolkit object"); }

Object::~Object() = default;

Object::Extras& Object::extras() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
}

std::string_view Object::bareClassName() const { return ClassRegistry::bareName(className()); }

bool Object::isKindOf(std::string_view name) const { return ClassRegistry::shared().isKindOf(className(), name); }

void Object::setAttachedValue(std::string key, std::any value) {
    ui_detail::requireMainThread("Object::setAttachedValue");
    if (!value.has_value()) {
        // Removing a key never creates the record.
        if (extras_) extras_->values.erase(key);
        return;
    }
    extras().values.insert_or_assign(std::move(key), std::move(value));
}

// The pointer refers into the map and is valid only until the key is removed or the object goes.
const std::any* Object::attachedValue(std::string_view key) const {
    if (!extras_) return nullptr;
    auto it = extras_->values.find(key);
    return it == extras_->values.end() ? nullptr : &it->second;
}

void Object::declareAction(std::string name, ActionBody handler) {
    ui_detail::requireMainThread("Object::declareAction");
    extras().actions.insert_or_assign(std::move(name), std::move(handler));
}

bool Object::respondsToAction(std::string_view name) const {
    return extras_ && extras_->actions.find(name) != extras_->actions.end();
}

bool Object::performAction(std::string_view name, Object* sender, const Event* event) {
    if (!extras_) return false;
    auto it = extras_->actions.find(name);
    if (it == extras_->actions.end()) return false;
    auto handler = it->second;  // the handler may redeclare itself
    // An action declared with an empty handler runs nothing but still counts as performed, in line
    // with respondsToAction.
    if (handler) handler(sender, event);
    return true;
}

namespace {
constexpr const char* objectAttributedLabelKey = "platform.accessibilityAttributedLabel";
}  // namespace

std::shared_ptr<const AttributedString> Object::accessibilityAttributedLabel() const {
    return attached<std::shared_ptr<const AttributedString>>(objectAttributedLabelKey).value_or(nullptr);
}

void Object::setAccessibilityAttributedLabel(std::shared_ptr<const AttributedString> label) {
    // A null shared_ptr inside a std::any still counts as a value, so it is turned into an empty
    // one here to remove the key.
    if (!label) return setAttachedValue(objectAttributedLabelKey, std::any());
    // Stored as exactly shared_ptr<const AttributedString>; the getter's typed read would find
    // nothing under any other type, even a shared_ptr to the non-const class.
    setAttachedValue(objectAttributedLabelKey, std::move(label));
}

}  // namespace platform
