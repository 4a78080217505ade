#include "Platform/foundation/Value.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace platform {

std::int64_t Date::millisecondsSince1970() const {
    return static_cast<std::int64_t>(std::llround(timeIntervalSince1970 * 1000.0));
}

std::string Date::description() const {
    auto seconds = static_cast<std::time_t>(std::floor(timeIntervalSince1970));
    std::tm utc{};
    if (!gmtime_r(&seconds, &utc)) return {};
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d +0000", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

Dictionary::Dictionary(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) set(e.first, e.second);
}

const Value* Dictionary::find(std::string_view key) const {
    for (const auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

Value* Dictionary::find(std::string_view key) {
    for (auto& e : entries_)
        if (e.first == key) return &e.second;
    return nullptr;
}

const Value& Dictionary::operator[](std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : Value::null();
}

void Dictionary::set(std::string key, Value value) {
    if (Value* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

bool Dictionary::erase(std::string_view key) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

bool Dictionary::operator==(const Dictionary& other) const {
    if (entries_.size() != other.entries_.size()) return false;
    for (const auto& e : entries_) {
        const Value* v = other.find(e.first);
        if (!v || !(*v == e.second)) return false;
    }
    return true;
}

std::optional<bool> Value::boolValue() const {
    if (auto p = std::get_if<bool>(&storage_)) return *p;
    return std::nullopt;
}

std::optional<std::int64_t> Value::integerValue() const {
    if (auto p = std::get_if<std::int64_t>(&storage_)) return *p;
    return std::nullopt;
}

std::optional<double> Value::realValue() const {
    if (auto p = std::get_if<double>(&storage_)) return *p;
    return std::nullopt;
}

std::optional<double> Value::numberValue() const {
    if (auto p = std::get_if<std::int64_t>(&storage_)) return static_cast<double>(*p);
    if (auto p = std::get_if<double>(&storage_)) return *p;
    return std::nullopt;
}

std::optional<std::int64_t> Value::wholeNumberValue() const {
    if (auto p = std::get_if<std::int64_t>(&storage_)) return *p;
    if (auto p = std::get_if<double>(&storage_)) {
        // [-2^63, 2^63): both bounds are exact doubles; NaN fails both tests.
        if (std::trunc(*p) == *p && *p >= -9223372036854775808.0 && *p < 9223372036854775808.0)
            return static_cast<std::int64_t>(*p);
    }
    return std::nullopt;
}

std::optional<std::string> Value::textValue() const {
    if (auto p = std::get_if<std::string>(&storage_)) return *p;
    return std::nullopt;
}

std::optional<Date> Value::dateValue() const {
    if (auto p = std::get_if<Date>(&storage_)) return *p;
    return std::nullopt;
}

const Value& Value::operator[](std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : null();
}

const Value* Value::find(std::string_view key) const {
    if (auto d = dictionary()) return d->find(key);
    return nullptr;
}

const char* Value::typeName(Type type) {
    switch (type) {
        case Type::Null: return "null";
        case Type::Boolean: return "boolean";
        case Type::Integer: return "integer";
        case Type::Real: return "real";
        case Type::Text: return "text";
        case Type::Data: return "data";
        case Type::Date: return "date";
        case Type::Array: return "array";
        case Type::Dictionary: return "dictionary";
    }
    return "unknown";
}

const Value& Value::null() {
    static const Value instance;
    return instance;
}

}  // namespace platform
