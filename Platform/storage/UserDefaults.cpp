/*
 * Serves typed reads and writes from a dictionary held in memory, which is filled from the
 * property list on first use. A change is made on a copy, written to disk, and only then put in
 * place of the held values. The typed readers fetch through object(), which returns a copy made
 * under the lock, and convert it after the lock is released. loaded() and write() don't lock:
 * their callers must already hold mutex_, which is not recursive.
 */
#include "Platform/storage/UserDefaults.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/StorageLog.hpp"

namespace platform {

namespace {

// Descends through nested arrays and dictionaries to any depth, so set() can refuse the whole
// value before anything is written.
bool holdsNull(const Value& value) {
    if (value.isNull()) return true;
    if (const Array* array = value.array()) {
        for (const Value& element : *array) {
            if (holdsNull(element)) return true;
        }
    }
    if (const Dictionary* dictionary = value.dictionary()) {
        for (const auto& [key, element] : *dictionary) {
            if (holdsNull(element)) return true;
        }
    }
    return false;
}

// Text read as a boolean: leading blanks skipped, then Y/y/T/t or a number other than zero.
bool textBoolean(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i == text.size()) return false;
    // Only the first character after the blanks counts, so "yellow" is true. "no" falls through to
    // strtod, which finds no number and gives 0, hence false.
    if (std::string_view("YyTt").find(text[i]) != std::string_view::npos) return true;
    return std::strtod(text.c_str() + i, nullptr) != 0;
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    static UserDefaults defaults;
    return defaults;
}

// Also sets path_, which write() uses, so it has to run before any write. The path is worked out
// again only once reload() has dropped the values.
const Dictionary& UserDefaults::loaded() const {
    if (values_) return *values_;
    path_ = AppContainer::preferencesPath() + "/" + FileName;
    // An empty dictionary goes in first, so a missing or unreadable file is not tried again on
    // every access.
    values_.emplace();
    if (!FileManager::defaultManager().fileExists(path_)) return *values_;
    Error error;
    auto contents = PropertyList::readFile(path_, &error);
    if (contents && contents->dictionary()) {
        *values_ = std::move(*contents->dictionary());
    } else {
        storage::logProblem("user defaults at " + path_ + " unreadable, starting empty: " +
                            (contents ? std::string("not a dictionary") : error.localizedDescription()));
    }
    return *values_;
}

bool UserDefaults::write(const Dictionary& values) const {
    Error error;
    if (PropertyList::writeFile(path_, Value(values), PropertyList::Format::Binary, &error)) return true;
    storage::logProblem("user defaults not written to " + path_ + ": " + error.localizedDescription());
    return false;
}

std::optional<Value> UserDefaults::object(std::string_view key) const {
    std::lock_guard lock(mutex_);
    if (const Value* value = loaded().find(key)) return *value;
    return std::nullopt;
}

bool UserDefaults::set(std::string_view key, Value value) {
    if (holdsNull(value)) return false;
    std::lock_guard lock(mutex_);
    // Works on a copy so that a failed write leaves the held values untouched.
    Dictionary changed = loaded();
    changed.set(std::string(key), std::move(value));
    if (!write(changed)) return false;
    values_ = std::move(changed);
    return true;
}

bool UserDefaults::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    // Returns before any write, so removing a missing key succeeds whether or not the file can be
    // written.
    if (!loaded().contains(key)) return true;
    Dictionary changed = loaded();
    changed.erase(key);
    if (!write(changed)) return false;
    values_ = std::move(changed);
    return true;
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
    auto value = object(key);
    if (!value) return std::nullopt;
    if (auto text = value->textValue()) return text;
    if (auto integer = value->integerValue()) return std::to_string(*integer);
    if (auto real = value->realValue()) {
        char buffer[32];
        // Gives the shortest text that reads back as the same double, such as "0.1". to_chars adds
        // no terminating zero, so the string is built from the end pointer.
        auto end = std::to_chars(buffer, buffer + sizeof buffer, *real).ptr;
        return std::string(buffer, end);
    }
    return std::nullopt;
}

bool UserDefaults::boolean(std::string_view key) const {
    auto value = object(key);
    if (!value) return false;
    if (auto flag = value->boolValue()) return *flag;
    if (auto number = value->numberValue()) return *number != 0;
    if (auto text = value->textValue()) return textBoolean(*text);
    return false;
}

std::int64_t UserDefaults::integer(std::string_view key) const {
    auto value = object(key);
    if (!value) return 0;
    if (auto integer = value->integerValue()) return *integer;
    if (auto flag = value->boolValue()) return *flag ? 1 : 0;
    // Takes the leading digits: "12abc" gives 12 and "abc" gives 0. A number too large is clamped
    // to the type's limit.
    if (auto text = value->textValue()) return std::strtoll(text->c_str(), nullptr, 10);
    auto real = value->realValue();
    // Truncated towards zero; out of range or not a number gives 0.
    if (!real || !std::isfinite(*real) || std::fabs(*real) >= 9.2e18) return 0;
    // The bound above lies just below 2^63, about 9.22e18, so the cast cannot overflow; -2.7
    // becomes -2.
    return static_cast<std::int64_t>(*real);
}

double UserDefaults::real(std::string_view key) const {
    auto value = object(key);
    if (!value) return 0;
    if (auto number = value->numberValue()) return *number;
    if (auto flag = value->boolValue()) return *flag ? 1 : 0;
    if (auto text = value->textValue()) return std::strtod(text->c_str(), nullptr);
    return 0;
}

Dictionary UserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    return loaded();
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    // loaded() runs first, so path_ is set even when this is the first call after reload().
    return write(loaded());
}

void UserDefaults::reload() {
    std::lock_guard lock(mutex_);
    values_.reset();
}

}  // namespace platform
