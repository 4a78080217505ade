// Object's accessibility facts: stored values behind the virtual getters.
#include <map>

#include "Platform/ui/core/Object.hpp"

namespace platform {

// An incomplete type is enough here, because the record only stores and copies a shared_ptr to it.
class Image;

namespace {

// All stored facts of one object, kept as a single attached value. The first setter call creates
// the whole record, and from then on every stored getter answers from it, so each default here has
// to agree with the fallback given to the macro below. Setting only a label, for example, moves
// isAccessibilityElement from its fallback false to isElement, also false.
struct AccessibilityFacts {
    bool isElement = false;
    std::optional<std::string> label, value, hint, identifier, largeTitle, largeImage;
    std::uint64_t traits = 0;
    std::vector<std::string> inputLabels;
    std::vector<AccessibilityCustomAction> customActions;
    std::shared_ptr<Image> largePicture;
    bool ignoresInvert = false, elementsHidden = false, group = false, modal = false;
};

constexpr const char* accessibilityFactsKey = "platform.accessibility";

// Gives null until some fact has been set, so reading never allocates a record.
const AccessibilityFacts* readFacts(const Object& object) {
    auto* value = object.attachedValue(accessibilityFactsKey);
    if (!value) return nullptr;
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. The type has
    // to be the one writeFacts attaches, shared_ptr to the non-const struct.
    auto* facts = std::any_cast<std::shared_ptr<AccessibilityFacts>>(value);
    return facts ? facts->get() : nullptr;
}

AccessibilityFacts& writeFacts(Object& object) {
    // Casting const away is allowed because the record was created non-const by make_shared below;
    // only readFacts adds the const.
    if (auto* facts = readFacts(object)) return const_cast<AccessibilityFacts&>(*facts);
    auto facts = std::make_shared<AccessibilityFacts>();
    object.setAttachedValue(accessibilityFactsKey, facts);
    // The reference outlives the local pointer because the attached value holds its own share of
    // the record.
    return *facts;
}

}  // namespace

// Defines one getter and setter pair over a field of the record. The getters are virtual and the
// setters are not, so a class that overrides a getter can answer something other than what was
// set. The fallback sits in a conditional expression, which does not accept a bare {}, hence the
// spelled-out empty vectors below.
#define ZOVA_ACCESSIBILITY_FACT(Type, getter, setter, field, fallback)           \
    Type Object::getter() const {                                              \
        auto* facts = readFacts(*this);                                        \
        return facts ? facts->field : fallback;                                \
    }                                                                          \
    void Object::setter(Type value) { writeFacts(*this).field = std::move(value); }

// Setting a fact back to false or std::nullopt changes only its field; the record stays attached.
ZOVA_ACCESSIBILITY_FACT(bool, isAccessibilityElement, setIsAccessibilityElement, isElement, false)
ZOVA_ACCESSIBILITY_FACT(std::optional<std::string>, accessibilityLabel, setAccessibilityLabel, label, std::nullopt)
ZOVA_ACCESSIBILITY_FACT(std::optional<std::string>, accessibilityValue, setAccessibilityValue, value, std::nullopt)
ZOVA_ACCESSIBILITY_FACT(std::optional<std::string>, accessibilityHint, setAccessibilityHint, hint, std::nullopt)
ZOVA_ACCESSIBILITY_FACT(std::uint64_t, accessibilityTraits, setAccessibilityTraits, traits, 0)
ZOVA_ACCESSIBILITY_FACT(std::optional<std::string>, accessibilityIdentifier, setAccessibilityIdentifier, identifier,
                        std::nullopt)
ZOVA_ACCESSIBILITY_FACT(std::vector<std::string>, accessibilityUserInputLabels, setAccessibilityUserInputLabels,
                        inputLabels, std::vector<std::string>())
ZOVA_ACCESSIBILITY_FACT(std::vector<AccessibilityCustomAction>, accessibilityCustomActions,
                        setAccessibilityCustomActions, customActions, std::vector<AccessibilityCustomAction>())
ZOVA_ACCESSIBILITY_FACT(bool, accessibilityIgnoresInvertColors, setAccessibilityIgnoresInvertColors, ignoresInvert,
                        false)
ZOVA_ACCESSIBILITY_FACT(bool, accessibilityElementsHidden, setAccessibilityElementsHidden, elementsHidden, false)
ZOVA_ACCESSIBILITY_FACT(bool, accessibilityViewIsModal, setAccessibilityViewIsModal, modal, false)
ZOVA_ACCESSIBILITY_FACT(bool, shouldGroupAccessibilityChildren, setShouldGroupAccessibilityChildren, group, false)
ZOVA_ACCESSIBILITY_FACT(std::optional<std::string>, largeContentTitle, setLargeContentTitle, largeTitle, std::nullopt)
ZOVA_ACCESSIBILITY_FACT(std::optional<std::string>, largeContentImageName, setLargeContentImageName, largeImage,
                        std::nullopt)

ZOVA_ACCESSIBILITY_FACT(std::shared_ptr<Image>, largeContentImage, setLargeContentImage, largePicture, nullptr)

#undef ZOVA_ACCESSIBILITY_FACT

}  // namespace platform
