/*
 * Reads the bundled environments resource and derives from it the app's hosts, page addresses and
 * cookie name; it also keeps the device identifier and gathers the analytics metadata. Environment
 * lookups go through environmentsResource, which reads the file and adjusts its folders and local
 * ports before anyone sees the values. environmentDetails then picks the current environment,
 * detailText one of its texts, and the page methods build on that. The resource is not cached, so
 * each lookup reads it again. A missing file, key or host travels up as an empty optional, or an
 * empty list, not as an error.
 */
#include "Zova/foundation/NUVCommon.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/foundation/NUVEnvironmentFamily.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVKeyChain.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {

namespace {

constexpr const char* SharedContentKey = "sharedContentURL";
// These settings hold a bare host with an optional port, unlike the URLKeys, which hold full URLs;
// the two need different parsing.
constexpr const char* HostKeys[] = {"host", "host-corp", "hostStaging", "hostStaging-corp"};
constexpr const char* URLKeys[] = {"contentHost", "contentHostSecure", "welcomeFallbackHost", "telemetricsHost",
                                "tarvishHost", "hostedVideoCatalogHost", "hostedVideoTrackerHost"};

// Accepts digits only, so a sign, a space or an empty setting counts as no port.
[[nodiscard]] std::optional<int> localBackendPort() {
    const char* setting = std::getenv(NUVCommon::LocalBackendPortSetting);
    if (!setting || !*setting) return std::nullopt;
    int port = 0;
    for (const char* c = setting; *c; ++c) {
        // The size test comes before the next digit is added, so port cannot exceed 65535 * 10 + 9
        // and the int does not overflow however long the setting is. A value such as 70000 leaves
        // the loop and is refused by the range test below.
        if (*c < '0' || *c > '9' || port > 65535) return std::nullopt;
        port = port * 10 + (*c - '0');
    }
    if (port < 1 || port > 65535) return std::nullopt;
    return port;
}

// Moves every host and URL of the local environment to the port the local back end runs on.
void applyLocalBackendPort(platform::Dictionary& details, int port) {
    for (const char* key : HostKeys) {
        const platform::Value* value = details.find(key);
        if (!value || !value->text()) continue;
        // A host with an optional port is the authority of a network-path reference.
        auto components = platform::URLComponents::parse("//" + *value->text());
        if (!components) continue;
        components->setPort(port);
        // The two slashes were added for parsing only and are taken off again: "localhost:8080"
        // with port 9000 is parsed as "//localhost:8080" and stored as "localhost:9000".
        if (auto text = components->string(); text && text->starts_with("//")) details.set(key, text->substr(2));
    }
    for (const char* key : URLKeys) {
        const platform::Value* value = details.find(key);
        if (!value || !value->text()) continue;
        auto components = platform::URLComponents::parse(*value->text());
        // Without a host there is nothing a port could belong to, so such a value stays as it is.
        if (!components || !components->host()) continue;
        components->setPort(port);
        if (auto text = components->string()) details.set(key, *text);
    }
}

// The shared-content folder is deleted by its readers, so it may only name a folder inside the
// app's container: a relative path is resolved against the container, anything else is dropped.
void resolveSharedContentFolder(platform::Dictionary& details) {
    const platform::Value* value = details.find(SharedContentKey);
    if (!value) return;
    std::optional<std::string> resolved;
    if (value->text() && !value->text()->empty()) {
        // Normalising first resolves the inner "..", so one look at the first part is enough:
        // "a/../../b" becomes "../b" and is dropped, while "a/../b" becomes "b" and is kept.
        std::filesystem::path relative = std::filesystem::path(*value->text()).lexically_normal();
        // "." is refused as well, because it would name the container itself and its readers would
        // delete everything in it.
        bool inside = relative.is_relative() && !relative.has_root_name() && !relative.empty() && relative != "." &&
                      *relative.begin() != "..";
        if (inside) resolved = (std::filesystem::path(platform::AppContainer::root()) / relative).string();
    }
    if (resolved)
        details.set(SharedContentKey, *resolved);
    else
        details.erase(SharedContentKey);
}

// The one way to the resource. Changes are made to the copy in memory, not to the bundled file,
// and they cover every environment, so contentURLListFromEnvironments sees adjusted values too.
[[nodiscard]] std::optional<platform::Dictionary> environmentsResource() {
    auto path = platform::Bundle::main()->pathForResource(NUVCommon::EnvironmentsResourceName, "plist");
    if (!path) return std::nullopt;
    auto value = platform::PropertyList::readFile(*path);
    if (!value || !value->dictionary()) return std::nullopt;
    platform::Dictionary resource = std::move(*value->dictionary());
    if (platform::Value* environments = resource.find(NUVCommon::EnvironmentsKey);
        environments && environments->dictionary()) {
        auto port = localBackendPort();
        for (auto& [name, details] : *environments->dictionary()) {
            platform::Dictionary* dictionary = details.dictionary();
            if (!dictionary) continue;
            resolveSharedContentFolder(*dictionary);
            // The port setting touches the local environment alone; the others keep their hosts
            // even when it is set.
            if (port && name == NUVCommon::LocalEnvironmentName) applyLocalBackendPort(*dictionary, *port);
        }
    }
    return resource;
}

[[nodiscard]] std::optional<std::string> detailText(const char* key) {
    auto details = NUVCommon::environmentDetails();
    if (!details) return std::nullopt;
    return (*details)[key].textValue();
}

// Joins host, path, locale and ending as they are, without adding a slash or encoding anything, so
// before and after have to bring their own slashes.
[[nodiscard]] std::optional<std::string> pageURL(const char* hostKey, std::string_view before,
                                                 std::string_view localeCode, std::string_view after) {
    auto host = detailText(hostKey);
    if (!host) return std::nullopt;
    return *host + std::string(before) + std::string(localeCode) + std::string(after);
}

// An identifier as the analytics service expects it: integers in decimal, texts as they are.
[[nodiscard]] std::optional<std::string> identifierText(const std::optional<platform::Value>& value) {
    if (!value) return std::nullopt;
    // Integers are tried first so that they come out without exponent or fraction; the %.15g below
    // would write a large one such as 1234567890123456 in exponent form.
    if (auto integer = value->integerValue()) return std::to_string(*integer);
    if (auto real = value->realValue()) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.15g", *real);
        return std::string(buffer);
    }
    return value->textValue();
}

std::string joined(const std::vector<std::string>& parts) {
    std::string result;
    for (const auto& part : parts) {
        if (!result.empty()) result += ",";
        result += part;
    }
    return result;
}

}  // namespace

std::optional<std::string> NUVCommon::environment() {
    auto resource = environmentsResource();
    if (!resource) return std::nullopt;
    return (*resource)[EnvironmentKey].textValue();
}

// Follows the name under EnvironmentKey to its entry under EnvironmentsKey. The dictionary is
// returned by value because the resource it lies in ends with this call.
std::optional<platform::Dictionary> NUVCommon::environmentDetails() {
    auto resource = environmentsResource();
    if (!resource) return std::nullopt;
    auto name = (*resource)[EnvironmentKey].textValue();
    if (!name) return std::nullopt;
    const platform::Value* details = (*resource)[EnvironmentsKey].find(*name);
    if (!details || !details->dictionary()) return std::nullopt;
    return *details->dictionary();
}

// Collects the content hosts of all environments, not just the current one. Each host is listed
// once, in the order first met, so equal secure and plain hosts give one entry.
std::vector<std::string> NUVCommon::contentURLListFromEnvironments() {
    std::vector<std::string> list;
    auto resource = environmentsResource();
    if (!resource) return list;
    const platform::Dictionary* environments = (*resource)[EnvironmentsKey].dictionary();
    if (!environments) return list;
    for (const auto& [name, details] : *environments) {
        for (const char* key : {"contentHost", "contentHostSecure"}) {
            auto host = details[key].textValue();
            if (host && std::find(list.begin(), list.end(), *host) == list.end()) list.push_back(*host);
        }
    }
    return list;
}

// Adds env=zovaqa once: the query "x=1" becomes "x=1&env=zovaqa", and a URL that already has the
// item keeps its query. Text that does not parse as a URL gives nothing.
std::optional<std::string> NUVCommon::appendQAQueryParamToURLString(std::string_view urlString) {
    static const platform::URLQueryItem qaItem{"env", "zovaqa"};
    auto components = platform::URLComponents::parse(urlString);
    if (!components) return std::nullopt;
    auto items = components->queryItems().value_or(std::vector<platform::URLQueryItem>{});
    if (std::find(items.begin(), items.end(), qaItem) == items.end()) {
        // Appended to the query text as it stands, so the other items keep their exact encoding.
        const auto& query = components->percentEncodedQuery();
        std::string item = qaItem.name + "=" + *qaItem.value;
        // An empty query is treated like a missing one, so the result does not start with a stray
        // "&".
        components->setPercentEncodedQuery(query && !query->empty() ? *query + "&" + item : item);
    }
    return components->string();
}

std::optional<std::string> NUVCommon::cookieName() {
    const platform::Dictionary& info = platform::Bundle::main()->infoDictionary();
    // The session decides which cookie name is read, so the answer can change when another user
    // signs in.
    bool corporate = NUVAppSession::sharedSession().isCorpUser();
    auto name = info[corporate ? CorpSignOnCookieNameKey : SignOnCookieNameKey].textValue();
    if (!name) return std::nullopt;
    // Outside production the name gets a suffix: "session" would become "session-uat".
    return isProductionEnvironment(environment()) ? *name : *name + "-uat";
}

// Unlike the page methods below, this one names a zip archive and takes its host from a setting of
// its own.
std::optional<std::string> NUVCommon::fallbackWelcomeURLStringForLocale(std::string_view localeCode) {
    return pageURL("welcomeFallbackHost", "/zova_welcome/1.0/", localeCode, "/WELCOME.zip");
}

std::optional<std::string> NUVCommon::welcomeURLStringForLocale(std::string_view localeCode) {
    return pageURL("contentHostSecure", "/public/zova_about/1.0/", localeCode, "/index.html");
}

std::optional<std::string> NUVCommon::helpURLStringForLocale(std::string_view localeCode) {
    return pageURL("contentHostSecure", "/public/zova_help/1.0/", localeCode, "/index.html");
}

std::optional<std::string> NUVCommon::tosURLStringForLocale(std::string_view localeCode) {
    return pageURL("contentHostSecure", "/public/zova_tos/1.0/", localeCode, "/index.html");
}

// This path and those for media upload and device registration have no version part, unlike the
// welcome, help, terms and FAQ pages.
std::optional<std::string> NUVCommon::privacyPolicyURLStringForLocale(std::string_view localeCode) {
    return pageURL("contentHostSecure", "/public/zova_privacypolicy/", localeCode, "/index.html");
}

std::optional<std::string> NUVCommon::mediaUploadTCURLStringForLocale(std::string_view localeCode) {
    return pageURL("contentHostSecure", "/public/zova_mediauploadtc/", localeCode, "/index.html");
}

std::optional<std::string> NUVCommon::deviceRegistrationURLStringForLocale(std::string_view localeCode) {
    return pageURL("contentHostSecure", "/public/zova_device/", localeCode, "/index.html");
}

std::optional<std::string> NUVCommon::faqURLStringForLocale(std::string_view localeCode) {
    return pageURL("contentHostSecure", "/public/zova_faq/1.0/", localeCode, "/FAQ/index.html");
}

std::optional<std::string> NUVCommon::courseQSPPackageURL() {
    auto host = detailText("contentHost");
    if (!host) return std::nullopt;
    return *host + "/public/zova_build/course_qsp_package/index.html";
}

std::string NUVCommon::urlEncodedString(std::string_view text) {
    return NUVStringAdditions::urlEncodedString(text);
}

std::optional<std::string> NUVCommon::vendorID() {
    return platform::Device::current().vendorIdentifier();
}

std::optional<std::string> NUVCommon::advertisingID() {
    return platform::Device::current().advertisingIdentifier();
}

// User defaults are asked first and the key chain second; an empty text in the defaults counts as
// missing. This only reads and does not create an identifier.
std::optional<std::string> NUVCommon::zovaUniqueDeviceIndentifier() {
    auto stored = platform::UserDefaults::standard().object(UniqueDeviceIdentifierKey);
    if (stored && stored->text() && !stored->text()->empty()) return *stored->text();
    auto kept = NUVKeyChain::objectForKey(UniqueDeviceIdentifierKey);
    if (!kept) return std::nullopt;
    return kept->textValue();
}

// Can be called repeatedly: an existing identifier is kept and written back to the defaults, and a
// new one is made only when neither store has any.
void NUVCommon::generateZovaUniqueDeviceIndentifier() {
    auto& defaults = platform::UserDefaults::standard();
    auto identifier = zovaUniqueDeviceIndentifier();
    if (identifier && !identifier->empty()) {
        // Restores the user-defaults copy from the secure store after a re-install.
        (void)defaults.set(UniqueDeviceIdentifierKey, *identifier);
    } else {
        std::string created = platform::UUID().uuidString();
        // Saved in both stores, so that either can supply the identifier if the other loses it.
        NUVKeyChain::saveObject(platform::Value(created), UniqueDeviceIdentifierKey);
        (void)defaults.set(UniqueDeviceIdentifierKey, created);
    }
    (void)defaults.synchronize();
}

// Both tests are needed: the network must be reachable at all, and reachable over the mobile
// connection.
bool NUVCommon::isUsingCellularNetwork() {
    const auto& manager = platform::NetworkReachabilityManager::sharedManager();
    return manager.isReachable() && manager.isReachableViaWWAN();
}

platform::Dictionary NUVCommon::analyiticsMetaData() {
    platform::Dictionary data;
    auto screen = platform::Device::current().mainScreenSize();
    char screenSize[48];
    // The casts drop any fraction, so a 390 by 844.5 screen is sent as "390x844".
    std::snprintf(screenSize, sizeof screenSize, "%ldx%ld", static_cast<long>(screen.width),
                  static_cast<long>(screen.height));
    data.set("screen_size", std::string(screenSize));

    auto learner = NUVAppSession::sharedSession().learnerDetails();
    if (learner && learner->countryCode) data.set("country_code", *learner->countryCode);
    std::vector<std::string> programIDs, levelIDs, headquarters;
    if (learner) {
        // No program list names no program, as an empty one.
        if (learner->learnerPrograms)
            for (const auto& program : *learner->learnerPrograms) {
                if (!program) continue;
                // Program and level are added independently, so a program without a level leaves
                // the two lists with different lengths; their positions do not pair up.
                if (auto id = identifierText(program->programID())) programIDs.push_back(*id);
                if (auto id = identifierText(program->levelID())) levelIDs.push_back(*id);
            }
        for (const auto& location : learner->locations) {
            if (location && location->hqTrelbyId) headquarters.push_back(std::to_string(*location->hqTrelbyId));
        }
    }
    // Lists without entries are left out rather than sent as empty texts. The user type is sent in
    // every case, and without learner details it is "internal".
    if (!programIDs.empty()) data.set("program_ids", joined(programIDs));
    data.set("user_type", learner && learner->isExternalUser ? "external" : "internal");
    if (!levelIDs.empty()) data.set("levels", joined(levelIDs));
    if (!headquarters.empty()) data.set("user_hq_list", joined(headquarters));
    return data;
}

}  // namespace zova
