/*
 * Holds the hosted-video texts and account for the whole process behind one mutex, and turns
 * locale codes into the form used by subtitle tracks. Named getters and setters go through a
 * shared read and write that pick a field by member pointer. The account is worked out on demand
 * from the signed-in learner or the app's information list and then kept, whereas the other
 * settings are looked up again at each call. An absent or empty setting comes back as nothing.
 */
#include "Zova/media/data/NUVBCOVVideo.hpp"

#include <cctype>

#include "Platform/storage/Bundle.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {
namespace {

// The mutex guards every field below. accountID stays empty until it is resolved or set, and that
// emptiness is what triggers resolving.
struct Texts {
    std::mutex mutex;
    std::string subtitleURL = "src";
    std::string subtitleLanguageCode = "srclang";
    std::string tempOutputFileName = "output.mp4";
    std::string subDictionaryName = "subtitle.Dictionary";
    std::string vttFileExtension = ".vtt";
    std::string videoURL = "url";
    std::string videoSize = "size";
    std::optional<std::string> accountID;
};

Texts& texts() {
    // Not being destroyed at exit means threads still running then find the mutex and texts
    // intact.
    static auto* made = new Texts();  // lives for the process
    return *made;
}

// Returns a copy made under the lock; a reference would let the caller read the text while another
// thread replaces it.
std::string read(std::string Texts::*field) {
    std::lock_guard lock(texts().mutex);
    return texts().*field;
}

void write(std::string Texts::*field, std::string value) {
    std::lock_guard lock(texts().mutex);
    texts().*field = std::move(value);
}

std::optional<std::string> setting(const char* key) {
    // A missing, non-text or empty entry all come back as nothing, so callers need a single test.
    auto value = platform::Bundle::main()->infoDictionary()[key].textValue();
    if (!value || value->empty()) return std::nullopt;
    return value;
}

// Under the lock. Nothing while nobody is signed in, so a later read resolves it.
std::optional<std::string> resolveAccountLocked() {
    // std::mutex is not recursive, so nothing reached from here may call read, write or accountId
    // on the same thread.
    if (texts().accountID) return texts().accountID;
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details) return std::nullopt;
    // An account of 42 is kept as "42"; a missing one, 0 or a negative number falls to the default
    // setting. If that is absent too, nothing is kept and the next call tries again.
    if (details->hostedVideoAccountID && *details->hostedVideoAccountID >= 1)
        texts().accountID = std::to_string(*details->hostedVideoAccountID);
    else
        texts().accountID = setting(NUVBCOVVideo::DefaultAccountIDKey);
    return texts().accountID;
}

std::string trackForm(std::string code, bool lowerCase) {
    // One underscore at most is replaced: zh_Hant_TW becomes zh-Hant_TW, or zh-hant_tw in lower
    // case.
    if (auto at = code.find('_'); at != std::string::npos) code[at] = '-';
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    if (lowerCase)
        for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return code;
}

}  // namespace

std::string NUVBCOVVideo::brightCoveSubtitleLocaleSelectionKey() {
    std::string key = "kkBrightCoveLocaleSelection";
    // Learner 7 gets the suffix "-7", so learners sharing a device keep separate choices.
    if (auto learnerID = NUVAppSession::sharedSession().learnerID()) key += "-" + std::to_string(*learnerID);
    return key;
}

// Each call locks for itself, so two reads in a row may see values from before and after another
// thread's change.
std::string NUVBCOVVideo::keySubtitleURL() { return read(&Texts::subtitleURL); }
void NUVBCOVVideo::setKeySubtitleURL(std::string key) { write(&Texts::subtitleURL, std::move(key)); }
std::string NUVBCOVVideo::keySubtitleLanguageCode() { return read(&Texts::subtitleLanguageCode); }
void NUVBCOVVideo::setKeySubtitleLanguageCode(std::string key) { write(&Texts::subtitleLanguageCode, std::move(key)); }
std::string NUVBCOVVideo::keyTempOutputFileName() { return read(&Texts::tempOutputFileName); }
void NUVBCOVVideo::setKeyTempOutputFileName(std::string name) { write(&Texts::tempOutputFileName, std::move(name)); }
std::string NUVBCOVVideo::subDictionaryName() { return read(&Texts::subDictionaryName); }
void NUVBCOVVideo::setSubDictionaryName(std::string name) { write(&Texts::subDictionaryName, std::move(name)); }
std::string NUVBCOVVideo::vttFileExtension() { return read(&Texts::vttFileExtension); }
void NUVBCOVVideo::setVttFileExtension(std::string extension) { write(&Texts::vttFileExtension, std::move(extension)); }
std::string NUVBCOVVideo::kBrightCoveVideoURL() { return read(&Texts::videoURL); }
void NUVBCOVVideo::setKBrightCoveVideoURL(std::string key) { write(&Texts::videoURL, std::move(key)); }
std::string NUVBCOVVideo::kBrightCoveVideoSize() { return read(&Texts::videoSize); }
void NUVBCOVVideo::setKBrightCoveVideoSize(std::string key) { write(&Texts::videoSize, std::move(key)); }

std::optional<std::string> NUVBCOVVideo::accountId() {
    std::lock_guard lock(texts().mutex);
    return resolveAccountLocked();
}

// The lock is held across both steps, so no other thread sees the resolved account in between. The
// value given is kept as it is, and even an empty string counts as resolved from then on.
void NUVBCOVVideo::setAccountId(std::string accountID) {
    std::lock_guard lock(texts().mutex);
    (void)resolveAccountLocked();
    texts().accountID = std::move(accountID);
}

std::optional<std::string> NUVBCOVVideo::policyKey() { return setting(PolicyKeyKey); }

std::optional<std::string> NUVBCOVVideo::defaultAccountID() { return setting(DefaultAccountIDKey); }

namespace {

std::optional<std::string> environmentHostOrSetting(const char* environmentKey, const char* settingKey) {
    // The environment's own host wins; without environment details, or with the entry missing or
    // empty, the app setting answers.
    if (auto details = NUVCommon::environmentDetails())
        if (auto host = (*details)[environmentKey].textValue(); host && !host->empty()) return host;
    return setting(settingKey);
}

}  // namespace

std::optional<std::string> NUVBCOVVideo::catalogHost() {
    return environmentHostOrSetting(EnvironmentCatalogHostKey, CatalogHostKey);
}

std::optional<std::string> NUVBCOVVideo::trackerHost() {
    return environmentHostOrSetting(EnvironmentTrackerHostKey, TrackerHostKey);
}

std::optional<std::string> NUVBCOVVideo::webPlayerHost() { return setting(WebPlayerHostKey); }

std::optional<std::string> NUVBCOVVideo::playerID() { return setting(PlayerIDKey); }

std::vector<std::string> NUVBCOVVideo::availableLocales() {
    std::vector<std::string> locales;
    // Order and count follow the localizer; duplicates are not merged, so en_US and en-US would
    // both appear as en-us.
    for (auto& code : NUVLocalization::sharedLocalizer().availableLocales()) locales.push_back(trackForm(code, true));
    return locales;
}

std::optional<std::string> NUVBCOVVideo::currentLocaleCode() {
    auto code = NUVLocalization::sharedLocalizer().selectedLocaleCode();
    if (!code) return std::nullopt;
    // Unlike the list above, case is kept: pt_BR gives pt-BR, where availableLocales gives pt-br,
    // so comparing the two needs case ignored.
    return trackForm(*code, false);
}

}  // namespace zova
