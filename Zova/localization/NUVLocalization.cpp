/*
 * Resolves display keys to text from the downloaded tables of the learner's preferred locale, with
 * strings from the app bundle as a second source. Lookups for the current locale go through
 * preferredLocaleDictionaryCompletion, which compares the learner's locale with the loaded one,
 * reloads on a difference and hands out shared pointers. Tables are immutable, so they can be read
 * after the queue block has ended. Shipped strings take a separate path, with a process-wide cache
 * under its own mutex.
 */
#include "Zova/localization/NUVLocalization.hpp"

#include <algorithm>
#include <map>
#include <mutex>

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/StringsFile.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/archive/internal/ArchiveSupport.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {

namespace {

NUVLocalization::TablePointer loaded(std::optional<platform::Dictionary> table) {
    if (!table) return nullptr;
    return std::make_shared<const NUVLocalization::Table>(std::move(*table));
}

[[nodiscard]] std::optional<std::string> preferredLocaleCode() {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    return details ? details->preferredLocaleCode : std::nullopt;
}

// The shipped tables, read once per file.
struct ShippedTables {
    // Guards byPath. shippedTable takes no lock itself, so its caller must hold this one.
    std::mutex mutex;
    // A file that gave no table is kept as an empty optional, so it is not read again on the next
    // lookup.
    std::map<std::string, std::optional<platform::Dictionary>> byPath;
};

// The pointer outlives the lock: map nodes do not move, and entries are neither erased nor
// replaced.
[[nodiscard]] const platform::Dictionary* shippedTable(ShippedTables& cache, const std::string& path) {
    auto found = cache.byPath.find(path);
    if (found == cache.byPath.end()) found = cache.byPath.emplace(path, platform::StringsFile::readFile(path)).first;
    return found->second ? &*found->second : nullptr;
}

}  // namespace

// texts_ holds pointers into entries_, which is declared first and therefore built first. This is
// why the class cannot be copied: a copied index would point into the other table's entries.
NUVLocalization::Table::Table(platform::Dictionary entries) : entries_(std::move(entries)) {
    for (const auto& [key, value] : entries_)
        if (const std::string* text = value.text()) texts_.emplace(key, text);
}

std::optional<std::string> NUVLocalization::Table::text(const std::string& key) const {
    auto found = texts_.find(key);
    if (found == texts_.end()) return std::nullopt;
    return *found->second;
}

NUVLocalization::NUVLocalization() : queue_(platform::DispatchQueue::serial(QueueLabel)) {}

NUVLocalization& NUVLocalization::sharedLocalizer() {
    static NUVLocalization* localizer = new NUVLocalization();  // lives for the process
    return *localizer;
}

void NUVLocalization::clear() {
    queue_->sync([this] {
        // The code must go along with the tables. If it stayed, the next lookup would see no
        // change of locale and keep the null tables.
        selectedLocaleCode_.reset();
        zovaLocalizations_.reset();
        contentLocalizations_.reset();
    });
}

void NUVLocalization::preferredLocaleDictionaryCompletion(const TablesCompletion& completion) {
    TablePointer zova, content;
    queue_->sync([&] {
        auto code = preferredLocaleCode();
        // Without a preferred locale the previous learner's texts must not linger.
        if (!code) {
            selectedLocaleCode_.reset();
            zovaLocalizations_.reset();
            contentLocalizations_.reset();
        } else if (code != selectedLocaleCode_) {
            // Both tables load inside the block, so lookups on other threads wait until the pair
            // is complete. The first lookup lands here too, since an unset code differs from any
            // real one.
            zovaLocalizations_ = loaded(NUVLocalizationPersistentService::zovaLocalicationsForLocale(*code));
            contentLocalizations_ = loaded(NUVLocalizationPersistentService::contentLocalicationsForLocale(*code));
            // Recorded even when both loads gave nothing, so a locale without tables is not read
            // again until the code changes or clear() runs.
            selectedLocaleCode_ = code;
        }
        // Taken inside the block: a clear() after it cannot reach what the callback reads.
        zova = zovaLocalizations_;
        content = contentLocalizations_;
    });
    // Called outside the queue block: a callback that looks up another text would otherwise wait
    // on the serial queue from within it and deadlock.
    if (completion) completion(zova, content);
}

std::optional<std::string> NUVLocalization::selectedLocaleCode() {
    std::optional<std::string> code;
    queue_->sync([&] { code = selectedLocaleCode_; });
    return code;
}

NUVLocalization::TablePointer NUVLocalization::zovaLocalizations() {
    TablePointer table;
    queue_->sync([&] { table = zovaLocalizations_; });
    return table;
}

NUVLocalization::TablePointer NUVLocalization::contentLocalizations() {
    TablePointer table;
    queue_->sync([&] { table = contentLocalizations_; });
    return table;
}

std::string NUVLocalization::localizedStringForKey(const std::string& key) {
    std::optional<std::string> text;
    // The callback has run by the time this call returns, so text can be captured by reference.
    preferredLocaleDictionaryCompletion([&](const TablePointer& zova, const TablePointer&) {
        if (zova) text = zova->text(key);
    });
    return NUVStringAdditions::stringByReplacingHTMLEntities(text.value_or(key));
}

std::string NUVLocalization::localizedStringForContentKey(const std::string& key) {
    std::optional<std::string> text;
    preferredLocaleDictionaryCompletion([&](const TablePointer&, const TablePointer& content) {
        if (content) text = content->text(key);
    });
    return NUVStringAdditions::stringByReplacingHTMLEntities(text.value_or(key));
}

std::string NUVLocalization::localizedValueForKey(const std::string& key) {
    std::string value = localizedStringForKey(key);
    // A result equal to the key counts as a miss, so a table text that reads exactly like its key
    // also goes on to the shipped string.
    if (value != key) return value;
    return NUVStringAdditions::stringByReplacingHTMLEntities(shippedStringForKey(key).value_or(key));
}

platform::Dictionary NUVLocalization::stringsForKeys(const std::optional<std::vector<std::string>>& keys,
                                                     bool content) {
    platform::Dictionary strings;
    // An absent list and an empty one mean the same. The whole table may hold values that are not
    // text; with keys, such a value is replaced by its key.
    if (keys && !keys->empty()) {
        for (const std::string& key : *keys)
            strings.set(key, content ? localizedStringForContentKey(key) : localizedStringForKey(key));
        return strings;
    }
    preferredLocaleDictionaryCompletion([&](const TablePointer& zova, const TablePointer& contentTable) {
        const TablePointer& table = content ? contentTable : zova;
        if (table) strings = table->dictionary();
    });
    return strings;
}

platform::Dictionary NUVLocalization::currentLocalizedStringsForKeys(
    const std::optional<std::vector<std::string>>& keys) {
    return stringsForKeys(keys, false);
}

platform::Dictionary NUVLocalization::contentLocalizedStringsForKeys(
    const std::optional<std::vector<std::string>>& keys) {
    return stringsForKeys(keys, true);
}

platform::Dictionary NUVLocalization::localizedStringsForKeys(const std::optional<std::vector<std::string>>& keys,
                                                              const std::optional<std::string>& localeCode) {
    if (!localeCode) return currentLocalizedStringsForKeys(keys);
    auto table = NUVLocalizationPersistentService::zovaLocalicationsForLocale(*localeCode);
    if (!table || table->empty()) {
        // Set before the lookup so that table holds a dictionary even when no preferred table is
        // loaded, because the code below dereferences it.
        table = platform::Dictionary{};
        preferredLocaleDictionaryCompletion([&](const TablePointer& zova, const TablePointer&) {
            if (zova) table = zova->dictionary();
        });
    }
    if (!keys || keys->empty()) return *table;
    platform::Dictionary strings;
    for (const std::string& key : *keys) {
        const platform::Value* value = table->find(key);
        strings.set(key, value ? *value : platform::Value());
    }
    return strings;
}

// The learner's codes serve only to find stored tables; what gets listed is the code each table
// publishes and its fallbacks. A locale without a stored table adds nothing.
std::vector<std::string> NUVLocalization::availableLocales() {
    std::vector<std::string> locales;
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details || !details->availableLocales || !details->availableLocales->array()) return locales;
    for (const platform::Value& entry : *details->availableLocales->array()) {
        const std::string* code = entry["localeCode"].text();
        if (!code) continue;
        auto table = NUVLocalizationPersistentService::zovaLocalicationsForLocale(*code);
        if (!table) continue;
        if (const std::string* published = (*table)[WelcomeURLLocaleCodeKey].text();
            published && std::find(locales.begin(), locales.end(), *published) == locales.end())
            locales.push_back(*published);
        addFallbackLocales(*table, locales);
    }
    return locales;
}

void NUVLocalization::addFallbackLocales(const platform::Dictionary& zovaTable, std::vector<std::string>& locales) {
    const std::string* codes = zovaTable[SubtitleFallbackLocaleCodesKey].text();
    if (!codes || codes->empty()) return;
    std::size_t start = 0;
    // For "en_US,,de_DE" start goes 0, 6, 7: the first part is added, the empty one skipped, the
    // last added. After a trailing comma start equals the size, which still gives a valid empty
    // part.
    while (start <= codes->size()) {
        std::size_t comma = codes->find(',', start);
        std::string code = codes->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // Spaces stay part of a code; an empty part names no locale.
        if (!code.empty() && std::find(locales.begin(), locales.end(), code) == locales.end()) locales.push_back(code);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
}

std::optional<std::string> NUVLocalization::shippedStringForKey(const std::string& key) {
    static ShippedTables* cache = new ShippedTables();  // lives for the process
    std::string resources = platform::Bundle::main()->resourcePath();
    platform::Locale device = platform::Locale::current();
    std::vector<std::string> languages;
    // Ordered from most to least specific: with identifier "de_DE" and language "de" the tables
    // tried are de_DE, de, en. Each code becomes part of a file path, so one that is not a plain
    // locale code is dropped.
    for (const std::string& language : {device.identifier(), device.languageCode(), std::string(DevelopmentLanguage)})
        if (detail::isPlainLocaleCode(language) &&
            std::find(languages.begin(), languages.end(), language) == languages.end())
            languages.push_back(language);
    std::lock_guard guard(cache->mutex);
    for (const std::string& language : languages) {
        const platform::Dictionary* table =
            shippedTable(*cache, resources + "/" + language + ".lproj/" + ShippedTableName + ".strings");
        // The first table that exists decides, even if it lacks the key; later languages are not
        // searched for a single missing string.
        if (table) return (*table)[key].textValue();
    }
    return std::nullopt;
}

std::string NUVLocalizedString::localizedValue(const std::string& key, bool replaceNewLines) {
    std::string value = NUVLocalization::sharedLocalizer().localizedValueForKey(key);
    if (!replaceNewLines) return value;
    std::string replaced;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Turns the two characters backslash and "n" into one line break, so a four-character a\nb
        // comes out as three. The bounds check leaves a backslash at the very end as it is.
        if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'n') {
            replaced += '\n';
            ++i;
        } else {
            replaced += value[i];
        }
    }
    return replaced;
}

}  // namespace zova
