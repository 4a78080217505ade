#pragma once
// Reading the fields of the back end's JSON objects into typed values: the one set of rules for
// the session records and every entity import.
//
// A reader never fails: a missing key, a null and a value of another type all read as nothing,
// and an import goes on. Where a record must tell a missing key (keep the field) from a null
// (empty it), containsKey() and the update() forms do so.
//
//   NUVJSONFields in(reply);
//   entity.title = in.htmlDecodedText("title");
//   in.update("displayName", record.preferredName);
//
// The reader refers to the object it was made with, which must outlive it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace zova {

class NUVJSONFields {
public:
    explicit NUVJSONFields(const platform::Dictionary& object) : object_(object) {}
    NUVJSONFields(platform::Dictionary&&) = delete;

    const platform::Dictionary& object() const { return object_; }

    // The key is there, its value null or not.
    bool containsKey(std::string_view key) const { return object_.contains(key); }
    // The key is there with a null.
    bool isNull(std::string_view key) const;
    // The value under key; nullptr for a missing key or a null.
    [[nodiscard]] const platform::Value* value(std::string_view key) const;
    [[nodiscard]] const platform::Dictionary* dictionary(std::string_view key) const;
    [[nodiscard]] const platform::Array* array(std::string_view key) const;

    // The readers below, by key.
    [[nodiscard]] std::optional<std::int64_t> integer(std::string_view key) const { return integerOf(object_[key]); }
    [[nodiscard]] std::optional<std::int64_t> integerOrDecimalText(std::string_view key) const {
        return integerOrDecimalTextOf(object_[key]);
    }
    [[nodiscard]] std::optional<double> real(std::string_view key) const { return realOf(object_[key]); }
    [[nodiscard]] std::optional<double> realOrDecimalText(std::string_view key) const {
        return realOrDecimalTextOf(object_[key]);
    }
    bool flag(std::string_view key) const { return flagOf(object_[key]); }
    [[nodiscard]] std::optional<std::string> text(std::string_view key) const { return textOf(object_[key]); }
    [[nodiscard]] std::optional<std::string> htmlDecodedText(std::string_view key) const {
        return htmlDecodedTextOf(object_[key]);
    }
    [[nodiscard]] std::optional<std::string> urlDecodedText(std::string_view key) const {
        return urlDecodedTextOf(object_[key]);
    }
    [[nodiscard]] std::optional<std::vector<std::int64_t>> integers(std::string_view key) const {
        return integersOf(object_[key]);
    }
    [[nodiscard]] std::optional<std::vector<std::int64_t>> integersOrDecimalTexts(std::string_view key) const {
        return integersOrDecimalTextsOf(object_[key]);
    }
    [[nodiscard]] std::optional<std::vector<std::string>> texts(std::string_view key) const {
        return textsOf(object_[key]);
    }
    [[nodiscard]] std::optional<platform::Date> serverTime(std::string_view key) const {
        return serverTimeOf(object_[key]);
    }
    [[nodiscard]] std::optional<std::int64_t> number(std::string_view key) const { return numberOf(object_[key]); }
    [[nodiscard]] std::optional<bool> numberFlag(std::string_view key) const { return numberFlagOf(object_[key]); }
    [[nodiscard]] std::optional<std::int32_t> integer32(std::string_view key) const {
        return integer32Of(object_[key]);
    }
    [[nodiscard]] std::optional<std::vector<const platform::Dictionary*>> dictionaries(std::string_view key) const {
        return dictionariesOf(object_[key]);
    }

    // A missing key leaves the field; a null or a value of another type empties it; otherwise
    // the value is stored (by integer() for a number field, as received for a value field).
    void update(std::string_view key, std::optional<std::string>& field) const;
    void update(std::string_view key, std::optional<std::int64_t>& field) const;
    void update(std::string_view key, std::optional<platform::Value>& field) const;
    // A missing key leaves the flag; a null sets false; a value sets flagOf().
    void update(std::string_view key, bool& field) const;

    // The rules, one value at a time.
    //
    // An integer, or a real without a fraction inside the 64-bit range (Value::wholeNumberValue);
    // never a boolean or a text.
    [[nodiscard]] static std::optional<std::int64_t> integerOf(const platform::Value& value);
    // integerOf(), or a text that is wholly a decimal integer inside the 64-bit range: an
    // optional "-" and digits, nothing around them ("-0" and "007" read, " 12", "+5", "12abc"
    // and "1.0" do not).
    [[nodiscard]] static std::optional<std::int64_t> integerOrDecimalTextOf(const platform::Value& value);
    // An integer or a real (never a boolean).
    [[nodiscard]] static std::optional<double> realOf(const platform::Value& value);
    // realOf(), or a text that is wholly a finite decimal number ("-1.5", "2e3"; not " 1",
    // "+1", "inf", "0x10" or "1e400").
    [[nodiscard]] static std::optional<double> realOrDecimalTextOf(const platform::Value& value);
    // The truth value the back end means: a boolean, a number other than 0, or a text starting
    // (after spaces, tabs and line breaks, and one sign) with "Y", "y", "T", "t" or a digit
    // other than 0. Anything else, null included, is false.
    static bool flagOf(const platform::Value& value);
    [[nodiscard]] static std::optional<std::string> textOf(const platform::Value& value);
    // The text with its HTML character references replaced (NUVStringAdditions).
    [[nodiscard]] static std::optional<std::string> htmlDecodedTextOf(const platform::Value& value);
    // The text percent-decoded ("+" stays "+"); nothing when an escape is broken or the bytes
    // are not UTF-8.
    [[nodiscard]] static std::optional<std::string> urlDecodedTextOf(const platform::Value& value);
    // A list: the elements that read by integerOf() / integerOrDecimalTextOf() / textOf(), in
    // order; the others are left out. Nothing when the value is no list.
    [[nodiscard]] static std::optional<std::vector<std::int64_t>> integersOf(const platform::Value& value);
    [[nodiscard]] static std::optional<std::vector<std::int64_t>> integersOrDecimalTextsOf(
        const platform::Value& value);
    [[nodiscard]] static std::optional<std::vector<std::string>> textsOf(const platform::Value& value);
    // Milliseconds since 1970 by realOrDecimalTextOf(), fraction kept; nothing outside the
    // 64-bit range of milliseconds.
    [[nodiscard]] static std::optional<platform::Date> serverTimeOf(const platform::Value& value);
    // A "number" of the records that keep the back end's numbers boxed (the program records): an
    // integer, a real cut toward zero inside the 64-bit range, or a boolean as 0 or 1; never a text.
    [[nodiscard]] static std::optional<std::int64_t> numberOf(const platform::Value& value);
    // Such a number as a truth value: a boolean, or a number other than 0; never a text.
    [[nodiscard]] static std::optional<bool> numberFlagOf(const platform::Value& value);
    // integerOf() inside the signed 32-bit range.
    [[nodiscard]] static std::optional<std::int32_t> integer32Of(const platform::Value& value);
    // The dictionaries of a list, in order (other elements left out); they point into the value.
    // Nothing when the value is no list.
    [[nodiscard]] static std::optional<std::vector<const platform::Dictionary*>> dictionariesOf(
        const platform::Value& value);

private:
    const platform::Dictionary& object_;
};

}  // namespace zova
