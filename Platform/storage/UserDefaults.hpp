#pragma once
// The app's key-value store: property-list values under text keys, kept as the binary property
// list "<preferences folder>/UserDefaults.plist". Every change is written to disk at once
// (atomically), so a crash never loses an acknowledged write. Safe to use from any thread.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/Value.hpp"

namespace platform {

class UserDefaults {
public:
    static constexpr const char* FileName = "UserDefaults.plist";

    static UserDefaults& standard();

    [[nodiscard]] std::optional<Value> object(std::string_view key) const;
    // Stores value under key and writes the store. A value a property list cannot hold (a null,
    // also inside an array or dictionary) is refused; a failed write leaves the store as it was.
    [[nodiscard]] bool set(std::string_view key, Value value);
    // Removing a missing key succeeds.
    [[nodiscard]] bool remove(std::string_view key);

    // Typed reads convert the way callers of a defaults store expect: numbers read as text, text
    // and booleans as numbers ("YES", "true" and non-zero digits are true). A missing or
    // unconvertible value gives nothing / false / 0.
    [[nodiscard]] std::optional<std::string> string(std::string_view key) const;
    bool boolean(std::string_view key) const;
    std::int64_t integer(std::string_view key) const;
    double real(std::string_view key) const;

    Dictionary dictionaryRepresentation() const;

    // Writes the store again; false when it cannot be written. Every change is already on disk,
    // so this only matters after a failed write.
    [[nodiscard]] bool synchronize();
    // Forgets what was read; the next access reads the file of the current container.
    void reload();

private:
    UserDefaults() = default;
    const Dictionary& loaded() const;
    [[nodiscard]] bool write(const Dictionary& values) const;

    mutable std::mutex mutex_;
    mutable std::optional<Dictionary> values_;
    mutable std::string path_;
};

}  // namespace platform
