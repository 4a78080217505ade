#pragma once
// The base of every toolkit object with identity (views, layers, recognisers, the application ...).
// Lives in a std::shared_ptr. Main thread only: making one checks it in the dev build.
//
// Class: `className()` is the class's registered name (ClassRegistry); app subclasses override it
// and register the name with its parent. `isKindOf` walks the registered chain.
//
// Attached values: any object carries values under text keys, held as given (a shared_ptr is held
// strongly, anything else copied) and released with the object. A typed read gives nothing when the
// key is missing or holds another type.
//
// Accessibility: the element's facts (label, value, traits ...), see Accessibility.hpp.
//
// Named actions: an object declares the actions it answers by name, so an action sent to it as a
// target, or travelling the responder chain without one, finds its handler.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ui/core/Action.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"

namespace platform {

class AttributedString;
class Image;

// The stored text attribute that has the screen reader spell its range out letter by letter.
inline constexpr const char* AccessibilitySpeechSpellOutAttribute = "accessibilitySpeechSpellOut";

class Object : public std::enable_shared_from_this<Object> {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    virtual std::string_view className() const { return "Object"; }
    std::string_view bareClassName() const;
    bool isKindOf(std::string_view name) const;

    // An empty value removes the key.
    void setAttachedValue(std::string key, std::any value);
    const std::any* attachedValue(std::string_view key) const;
    template <class T>
    std::optional<T> attached(std::string_view key) const {
        auto* value = attachedValue(key);
        if (!value) return std::nullopt;
        if (auto* typed = std::any_cast<T>(value)) return *typed;
        return std::nullopt;
    }

    // Replaces an earlier handler of the same name.
    void declareAction(std::string name, ActionBody handler);
    bool respondsToAction(std::string_view name) const;
    // Runs the declared handler; false when there is none.
    bool performAction(std::string_view name, Object* sender, const Event* event);

    // Accessibility: every getter is virtual, so a class may compute its answers on each read.
    // The stored values are what the setters set.
    virtual bool isAccessibilityElement() const;
    void setIsAccessibilityElement(bool is);
    virtual std::optional<std::string> accessibilityLabel() const;
    void setAccessibilityLabel(std::optional<std::string> label);
    // The label with speech attributes over ranges of it (a spelled-out part, say); the plain
    // label stays what accessibilityLabel answers. None unless set.
    std::shared_ptr<const AttributedString> accessibilityAttributedLabel() const;
    void setAccessibilityAttributedLabel(std::shared_ptr<const AttributedString> label);
    virtual std::optional<std::string> accessibilityValue() const;
    void setAccessibilityValue(std::optional<std::string> value);
    virtual std::optional<std::string> accessibilityHint() const;
    void setAccessibilityHint(std::optional<std::string> hint);
    virtual std::uint64_t accessibilityTraits() const;
    void setAccessibilityTraits(std::uint64_t traits);
    virtual std::optional<std::string> accessibilityIdentifier() const;
    void setAccessibilityIdentifier(std::optional<std::string> identifier);
    virtual std::vector<std::string> accessibilityUserInputLabels() const;
    void setAccessibilityUserInputLabels(std::vector<std::string> labels);
    virtual std::vector<AccessibilityCustomAction> accessibilityCustomActions() const;
    void setAccessibilityCustomActions(std::vector<AccessibilityCustomAction> actions);
    virtual bool accessibilityIgnoresInvertColors() const;
    void setAccessibilityIgnoresInvertColors(bool ignores);
    virtual bool accessibilityElementsHidden() const;
    void setAccessibilityElementsHidden(bool hidden);
    // A modal view hides its siblings' elements (an alert while it is up).
    virtual bool accessibilityViewIsModal() const;
    void setAccessibilityViewIsModal(bool modal);
    virtual bool shouldGroupAccessibilityChildren() const;
    void setShouldGroupAccessibilityChildren(bool group);
    // The large-content viewer's title and image: a rendered image when set, else the image name.
    virtual std::optional<std::string> largeContentTitle() const;
    void setLargeContentTitle(std::optional<std::string> title);
    virtual std::optional<std::string> largeContentImageName() const;
    void setLargeContentImageName(std::optional<std::string> name);
    virtual std::shared_ptr<Image> largeContentImage() const;
    void setLargeContentImage(std::shared_ptr<Image> image);
    // Adjustable elements; nothing by default.
    virtual void accessibilityIncrement() {}
    virtual void accessibilityDecrement() {}
    // Whether the element handled it; false lets the default happen (a control's activation, the
    // escape going up the tree).
    virtual bool accessibilityActivate() { return false; }
    virtual bool accessibilityPerformEscape() { return false; }

protected:
    Object();

private:
    struct Extras;
    std::unique_ptr<Extras> extras_;
    Extras& extras();
};

}  // namespace platform
