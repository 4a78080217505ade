#pragma once
// Every display text, looked up by key: the downloaded "ZOVA" and "CONTENT" tables of the
// learner's preferred locale, held in memory and reloaded when that locale changes, and the
// strings shipped with the app as the fallback of localizedValueForKey.
//
// Threads: lookups come from any thread. The check-and-reload runs synchronously on the serial
// queue; the callback gets the tables as they were inside that block, so a clear() on another
// thread never pulls them away under it. No operation may be called from a block on the queue.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace platform {
class DispatchQueue;
}

namespace zova {

class NUVLocalization {
public:
    static constexpr const char* QueueLabel = "com.nuv.localization.serial.queue";
    static constexpr const char* WelcomeURLLocaleCodeKey = "NUV.WELCOME.URL.LOCALECODE";
    static constexpr const char* SubtitleFallbackLocaleCodesKey = "NUV.SUBTITLE.FALLBACK.LOCALECODES";
    static constexpr const char* ShippedTableName = "Localizable";
    static constexpr const char* DevelopmentLanguage = "en";

    // One table, indexed for lookups; never changed once loaded.
    class Table {
    public:
        explicit Table(platform::Dictionary entries);
        Table(const Table&) = delete;
        Table& operator=(const Table&) = delete;
        const platform::Dictionary& dictionary() const { return entries_; }
        // The text under key; nothing when missing or not a text.
        [[nodiscard]] std::optional<std::string> text(const std::string& key) const;

    private:
        platform::Dictionary entries_;
        std::unordered_map<std::string, const std::string*> texts_;
    };
    using TablePointer = std::shared_ptr<const Table>;
    using TablesCompletion = std::function<void(const TablePointer& zova, const TablePointer& content)>;

    static NUVLocalization& sharedLocalizer();

    // The next lookup loads the tables again.
    void clear();
    // Brings the tables up to date, then calls the callback on the caller's thread before
    // returning. No learner or no preferred locale: no tables.
    void preferredLocaleDictionaryCompletion(const TablesCompletion& completion);
    [[nodiscard]] std::optional<std::string> selectedLocaleCode();
    // The tables in memory as they are now (nothing before the first lookup, after clear() and
    // for a locale without that table); no reload.
    [[nodiscard]] TablePointer zovaLocalizations();
    [[nodiscard]] TablePointer contentLocalizations();

    // The table's text, else the key itself; HTML character references replaced.
    std::string localizedStringForKey(const std::string& key);
    std::string localizedStringForContentKey(const std::string& key);
    // localizedStringForKey, falling back to the shipped string (then the key) when that gives
    // the key itself.
    std::string localizedValueForKey(const std::string& key);
    // With keys: key -> localizedStringForKey. Without keys (none or empty): the whole table,
    // unchanged.
    platform::Dictionary currentLocalizedStringsForKeys(const std::optional<std::vector<std::string>>& keys);
    platform::Dictionary contentLocalizedStringsForKeys(const std::optional<std::vector<std::string>>& keys);
    // Another locale's stored "ZOVA" table (the preferred locale's when that one is missing or
    // empty): with keys exactly those keys, a missing one as null; no HTML replacement.
    platform::Dictionary localizedStringsForKeys(const std::optional<std::vector<std::string>>& keys,
                                                 const std::optional<std::string>& localeCode);

    // Content locale codes: each available locale's published code, then its fallbacks, each
    // code once in first-seen order.
    std::vector<std::string> availableLocales();
    static void addFallbackLocales(const platform::Dictionary& zovaTable, std::vector<std::string>& locales);

    // The app's shipped string, from the device language's table ("<language>.lproj" of the
    // app's resources; the development language's when the device language has none).
    [[nodiscard]] static std::optional<std::string> shippedStringForKey(const std::string& key);

private:
    NUVLocalization();
    platform::Dictionary stringsForKeys(const std::optional<std::vector<std::string>>& keys, bool content);

    std::shared_ptr<platform::DispatchQueue> queue_;
    // Guarded by queue_.
    std::optional<std::string> selectedLocaleCode_;
    TablePointer zovaLocalizations_;
    TablePointer contentLocalizations_;
};

// The lookup of the newer screens.
struct NUVLocalizedString {
    // With replaceNewLines every backslash followed by "n" becomes a line break.
    static std::string localizedValue(const std::string& key, bool replaceNewLines);
};

}  // namespace zova
