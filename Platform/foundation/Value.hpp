#pragma once
// The one dynamic value of the project: JSON bodies, property lists, attribute dictionaries,
// user-info. Booleans, integers and reals stay distinct types because callers depend on it.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

// A point in time: seconds since 1970-01-01 00:00:00 UTC, with sub-millisecond precision.
struct Date {
    double timeIntervalSince1970 = 0;

    static Date fromMilliseconds(std::int64_t ms) { return Date{static_cast<double>(ms) / 1000.0}; }
    // Rounded to the nearest millisecond.
    std::int64_t millisecondsSince1970() const;
    // "2024-05-06 14:37:59 +0000": always in UTC, whatever the default time zone.
    std::string description() const;
    Date addingTimeInterval(double seconds) const { return Date{timeIntervalSince1970 + seconds}; }
    double timeIntervalSince(Date other) const { return timeIntervalSince1970 - other.timeIntervalSince1970; }
    auto operator<=>(const Date&) const = default;
};

class Value;

using Data = std::vector<std::uint8_t>;

// A dictionary that keeps its keys in insertion order, as JSON objects arrive. Past a few entries
// a hash index beside them makes lookup and insertion constant time; erasing costs the size.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;
    // Values may be changed through an iterator, keys never: the index would not know.
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry> entries);
    Dictionary(const Dictionary& other);
    Dictionary(Dictionary&& other) noexcept = default;
    Dictionary& operator=(const Dictionary& other);
    Dictionary& operator=(Dictionary&& other) noexcept = default;

    // nullptr when the key is missing; a present JSON null is a Value of type Null.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // The value under key, or a shared null value when missing.
    const Value& operator[](std::string_view key) const;
    // Replaces the value in place (keeping the key's position) or appends.
    void set(std::string key, Value value);
    bool erase(std::string_view key);
    std::vector<std::string> keys() const;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    // Order-insensitive: two dictionaries with the same keys and values are equal.
    bool operator==(const Dictionary& other) const;

private:
    struct Index;
    struct IndexDeleter {
        void operator()(Index* index) const;
    };

    static constexpr std::size_t NotFound = static_cast<std::size_t>(-1);
    std::size_t position(std::string_view key) const;
    void reindex();

    std::vector<Entry> entries_;
    // Only past a small size, so that a small dictionary costs no more than its entries.
    std::unique_ptr<Index, IndexDeleter> index_;
};

using Array = std::vector<Value>;

class Value {
public:
    enum class Type { Null, Boolean, Integer, Real, Text, Data, Date, Array, Dictionary };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : storage_(b) {}
    template <class I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>, int> = 0>
    Value(I i) : storage_(static_cast<std::int64_t>(i)) {}
    Value(double d) : storage_(d) {}
    Value(float f) : storage_(static_cast<double>(f)) {}
    Value(std::string s) : storage_(std::move(s)) {}
    Value(std::string_view s) : storage_(std::string(s)) {}
    Value(const char* s) : storage_(std::string(s)) {}
    Value(platform::Data d) : storage_(std::move(d)) {}
    Value(platform::Date d) : storage_(d) {}
    Value(platform::Array a) : storage_(std::move(a)) {}
    Value(platform::Dictionary d) : storage_(std::move(d)) {}

    Type type() const { return static_cast<Type>(storage_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Boolean; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isReal() const { return type() == Type::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isText() const { return type() == Type::Text; }
    bool isData() const { return type() == Type::Data; }
    bool isDate() const { return type() == Type::Date; }
    bool isArray() const { return type() == Type::Array; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // Strict accessors: a value of another type gives nothing.
    [[nodiscard]] std::optional<bool> boolValue() const;
    std::optional<std::int64_t> integerValue() const;
    [[nodiscard]] std::optional<double> realValue() const;
    // An integer or a real as a double (never a boolean).
    [[nodiscard]] std::optional<double> numberValue() const;
    // An integer, or a real without a fraction inside the 64-bit range (never a boolean): the one
    // rule by which a number counts as whole wherever an integer is wanted.
    [[nodiscard]] std::optional<std::int64_t> wholeNumberValue() const;
    std::optional<std::string> textValue() const;
    [[nodiscard]] std::optional<platform::Date> dateValue() const;

    const std::string* text() const { return std::get_if<std::string>(&storage_); }
    const platform::Data* data() const { return std::get_if<platform::Data>(&storage_); }
    const platform::Array* array() const { return std::get_if<platform::Array>(&storage_); }
    platform::Array* array() { return std::get_if<platform::Array>(&storage_); }
    const platform::Dictionary* dictionary() const { return std::get_if<platform::Dictionary>(&storage_); }
    platform::Dictionary* dictionary() { return std::get_if<platform::Dictionary>(&storage_); }

    // Dictionary lookup; a missing key or a value that is not a dictionary gives a null value.
    const Value& operator[](std::string_view key) const;
    // Dictionary lookup that tells a missing key (nullptr) from a present null.
    const Value* find(std::string_view key) const;

    // A short name of the type, for messages.
    static const char* typeName(Type type);

    bool operator==(const Value& other) const { return storage_ == other.storage_; }
    bool operator!=(const Value& other) const { return !(*this == other); }

    static const Value& null();

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, platform::Data, platform::Date,
                 platform::Array, platform::Dictionary>
        storage_;
};

}  // namespace platform
