/*
 * Builds the typed boxes and reads their contents back. Strings, Booleans, integers and selector
 * names are stored as a platform::Value inside the std::any, which is the form the readers at the
 * end look for first; a mismatch gives none rather than an exception.
 */
#include "OpMobileExternal/OPKValue.hpp"

#include "Platform/foundation/Value.hpp"

namespace opmobile {
namespace {

bool isNullObject(const OPKObject& value) {
    // The pointer form of any_cast gives null for another type or an empty any, where the
    // reference form would throw.
    const auto* boxed = std::any_cast<platform::Value>(&value);
    return boxed && boxed->isNull();
}

}  // namespace

void OPKValue::get(const std::function<void(const OPKObject& value)>& block) const {
    // Calling an empty std::function would throw, so a missing block is treated like an unset box.
    if (!set_ || !block) return;
    if (isNullObject(value_))
        block(OPKObject());
    else
        block(value_);
}

const std::shared_ptr<const OPKEmptyValue>& OPKEmptyValue::emptyValue() {
    // The pointer is allocated once and never deleted, so the returned reference stays valid even
    // during static destruction.
    static const auto* shared = new std::shared_ptr<const OPKEmptyValue>(std::make_shared<OPKEmptyValue>());
    return *shared;
}

OPKStringValue::OPKStringValue(std::optional<std::string> string)
    : OPKValue(string ? OPKObject(platform::Value(std::move(*string))) : OPKObject()) {}

OPKBoolValue::OPKBoolValue(bool value) : OPKValue(platform::Value(value)) {}

OPKIntegerValue::OPKIntegerValue(std::int64_t value) : OPKValue(platform::Value(value)) {}

OPKObjectValue::OPKObjectValue(OPKObject object) : OPKValue(std::move(object)) {}

OPKSelectorValue::OPKSelectorValue(std::optional<std::string> selector)
    : OPKValue(selector ? OPKObject(platform::Value(std::move(*selector))) : OPKObject()) {}

std::optional<std::string> opkText(const OPKObject& value) {
    if (const auto* boxed = std::any_cast<platform::Value>(&value))
        return boxed->text() ? std::optional<std::string>(*boxed->text()) : std::nullopt;
    // A plain std::string put in an object box is accepted too.
    if (const auto* text = std::any_cast<std::string>(&value)) return *text;
    return std::nullopt;
}

std::optional<bool> opkBool(const OPKObject& value) {
    if (const auto* boxed = std::any_cast<platform::Value>(&value)) return boxed->boolValue();
    return std::nullopt;
}

std::optional<std::int64_t> opkInteger(const OPKObject& value) {
    if (const auto* boxed = std::any_cast<platform::Value>(&value)) return boxed->integerValue();
    return std::nullopt;
}

}  // namespace opmobile
