/*
 * Looks settings up in a property list held in memory and falls back to the current environment's
 * defaults when the list lacks a key. Lookups and clearing run synchronously on one serial queue,
 * which guards the in-memory copy; after clearing, the next lookup reads the file again. The
 * version check, the poll interval and the cellular limit are built on that lookup, and each
 * interprets the loosely typed value in its own way. Because they wait for the queue, calling them
 * from a block on it would deadlock.
 */
#include "Zova/foundation/NUVConfiguration.hpp"

#include <cctype>
#include <charconv>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVFileManagerAdditions.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/foundation/NUVSystem.hpp"

namespace zova {

namespace {

constexpr const char* EnvironmentDefaultsKey = "configuration";
constexpr const char* UpdateRequiredKey = "UPDATE_REQUIRED";
constexpr const char* VersionKey = "VERSION";
constexpr const char* LatestBuildNumberKey = "LATEST_BUILD_NUMBER";
constexpr const char* MaxCellularDownloadSizeKey = "MAX_ALLOWED_ASSET_DOWNLOAD_SIZE_ON_CELULAR";
constexpr const char* LocationPollIntervalKey = "LOCATION_UPDATE_POLL_INTERVAL_IN_SECONDS";
constexpr const char* ProductionEnvironment = "PROD";

// The whole text as a decimal integer, or nothing.
[[nodiscard]] std::optional<std::int64_t> wholeInteger(const std::string& text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end test refuses text with a remainder, such as "30s". A leading blank or plus sign and
    // a number too large for 64 bits also give nothing.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// A setting read as a flag: a boolean, a non-zero number, or a text such as "true", "YES", "1".
bool isTrue(const std::optional<platform::Value>& value) {
    if (!value) return false;
    if (auto flag = value->boolValue()) return *flag;
    if (auto number = value->numberValue()) return *number != 0;
    if (const std::string* text = value->text()) {
        // Leading blanks and zeros decide nothing: " 007" is judged by its "7", while "000" and an
        // empty text run to the end and are false.
        std::size_t i = 0;
        while (i < text->size() && (std::isspace(static_cast<unsigned char>((*text)[i])) || (*text)[i] == '0')) ++i;
        if (i == text->size()) return false;
        char c = (*text)[i];
        // Only this one character counts, so "Yes" and "12" are true, "no" and "-1" false.
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    return false;
}

[[nodiscard]] std::optional<std::int64_t> readPollInterval() {
    auto value = NUVConfiguration::sharedConfiguration().valueForKey(LocationPollIntervalKey);
    std::optional<std::int64_t> seconds;
    if (value) {
        if (auto integer = value->integerValue()) seconds = integer;
        else if (const std::string* text = value->text()) seconds = wholeInteger(*text);
    }
    // Zero and negative intervals are treated like a missing one, so a caller that gets a value
    // can rely on at least one second.
    if (!seconds || *seconds < 1) {
        platform::Log::error("configuration", std::string(LocationPollIntervalKey) +
                                                  " is missing or not a positive integer: store locations are not polled");
        return std::nullopt;
    }
    return seconds;
}

}  // namespace

NUVConfiguration::NUVConfiguration() : queue_(platform::DispatchQueue::serial(QueueLabel)) {}

NUVConfiguration& NUVConfiguration::sharedConfiguration() {
    // Never deleted, so code that still runs while static objects are destroyed at exit can use
    // it.
    static NUVConfiguration* configuration = new NUVConfiguration();  // lives for the process
    return *configuration;
}

std::optional<platform::Dictionary> NUVConfiguration::currentConfiguration() {
    // A failed read leaves the member empty, so a missing or unreadable file is tried again on the
    // next call.
    if (!configuration_) {
        auto value = platform::PropertyList::readFile(configurationFilePath());
        if (value && value->dictionary()) configuration_ = std::move(*value->dictionary());
    }
    return configuration_;
}

std::optional<platform::Value> NUVConfiguration::valueForKey(const std::string& key) {
    std::optional<platform::Value> found;
    // The value is copied into found inside the block, because the pointer from find refers to a
    // dictionary that ends with its if statement.
    queue_->sync([&] {
        if (auto current = currentConfiguration())
            if (const platform::Value* value = current->find(key)) found = *value;
        // A key present in the file wins even when its value has a type the caller cannot use; the
        // defaults replace only missing keys.
        if (found) return;
        auto details = NUVCommon::environmentDetails();
        if (!details) return;
        if (const platform::Value* value = (*details)[EnvironmentDefaultsKey].find(key)) found = *value;
    });
    return found;
}

void NUVConfiguration::clear() {
    // Waits its turn behind a running lookup, so the copy is gone when this returns.
    queue_->sync([&] { configuration_.reset(); });
}

std::string NUVConfiguration::configurationFilePath() {
    std::string folder = NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Common/Configuration";
    (void)NUVFileManagerAdditions::createPath(platform::FileManager::defaultManager(), folder);
    return folder + "/" + ConfigurationFileName;
}

std::optional<std::string> NUVConfiguration::newSoftwareVersionString() {
    NUVConfiguration& configuration = sharedConfiguration();
    // A set flag ends the check before any version is compared.
    if (isTrue(configuration.valueForKey(UpdateRequiredKey))) return std::nullopt;

    auto version = configuration.valueForKey(VersionKey);
    // In production a version text settles the answer alone: it is compared for equality, not
    // order, and the build number is not consulted. Without such a text, production falls through
    // to the build number as well.
    if (NUVCommon::environment() == ProductionEnvironment && version && version->text() && !version->text()->empty()) {
        if (*version->text() != NUVSystem::sharedSystem().version()) return *version->text();
        return std::nullopt;
    }

    auto latest = configuration.valueForKey(LatestBuildNumberKey);
    if (!latest || !latest->text() || latest->text()->empty()) return std::nullopt;
    std::int64_t build = NUVStringAdditions::leadingInteger(NUVSystem::sharedSystem().buildNumber().value_or(""));
    // Compared as numbers, so "100" is above "99", which a text comparison would get wrong. An
    // equal build gives nothing.
    if (NUVStringAdditions::leadingInteger(*latest->text()) > build) return *latest->text();
    return std::nullopt;
}

std::optional<std::int64_t> NUVConfiguration::storeLocationPollInterval() {
    // The first result stays for the process, a missing one included; neither clear() nor a new
    // file changes it, and the error is logged once.
    static const std::optional<std::int64_t> interval = readPollInterval();
    return interval;
}

// A reading of NUVCommon's, kept beside the configuration reader it is made of.
std::int64_t NUVCommon::maxDownloadableAssetSizeInWWAN() {
    auto value = NUVConfiguration::sharedConfiguration().valueForKey(MaxCellularDownloadSizeKey);
    if (!value) return 0;
    if (auto integer = value->integerValue()) return *integer;
    // The bounds stay just inside the 64-bit range, since converting a larger double is undefined.
    // NaN fails both comparisons and gives 0; fractions are cut off.
    if (auto real = value->realValue()) return *real > -9.2e18 && *real < 9.2e18 ? static_cast<std::int64_t>(*real) : 0;
    if (const std::string* text = value->text()) return NUVStringAdditions::leadingInteger(*text);
    return 0;
}

}  // namespace zova
