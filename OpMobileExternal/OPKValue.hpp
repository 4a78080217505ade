#pragma once
// Boxes for optional settings carried from a request to the inline account sign-in: only a box
// that is set is applied, and a set box applies its value even when that value is none.
//
// A value is any object (std::any; empty is none). The platform's null object is a null
// platform::Value; get hands it on as none.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace opmobile {

using OPKObject = std::any;

class OPKValue {
public:
    OPKValue() = default;
    virtual ~OPKValue() = default;

    const OPKObject& value() const { return value_; }
    bool isSet() const { return set_; }
    // When set, calls block once with the value (none for the platform's null object); otherwise
    // does nothing.
    void get(const std::function<void(const OPKObject& value)>& block) const;

protected:
    explicit OPKValue(OPKObject value) : value_(std::move(value)), set_(true) {}

private:
    OPKObject value_;
    bool set_ = false;
};

using OPKValuePointer = std::shared_ptr<const OPKValue>;

class OPKEmptyValue : public OPKValue {
public:
    // One shared instance; never set.
    static const std::shared_ptr<const OPKEmptyValue>& emptyValue();
};

class OPKStringValue : public OPKValue {
public:
    // A string, or none when made from none.
    explicit OPKStringValue(std::optional<std::string> string);
};

class OPKBoolValue : public OPKValue {
public:
    // A number (platform::Value) holding the Boolean.
    explicit OPKBoolValue(bool value);
};

class OPKIntegerValue : public OPKValue {
public:
    // A number (platform::Value) holding the integer.
    explicit OPKIntegerValue(std::int64_t value);
};

class OPKObjectValue : public OPKValue {
public:
    explicit OPKObjectValue(OPKObject object);
};

class OPKSelectorValue : public OPKValue {
public:
    // The selector's name.
    explicit OPKSelectorValue(std::optional<std::string> selector);
};

// Readers of what a box holds: the text, the Boolean or the integer of a platform::Value inside.
[[nodiscard]] std::optional<std::string> opkText(const OPKObject& value);
[[nodiscard]] std::optional<bool> opkBool(const OPKObject& value);
[[nodiscard]] std::optional<std::int64_t> opkInteger(const OPKObject& value);

}  // namespace opmobile
