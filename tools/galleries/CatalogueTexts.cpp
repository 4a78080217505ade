/*
 * Gives the tools' screens real display texts by pointing the process at a temporary container and
 * storing a tenant's tables there. It works on three pieces of process-wide state: the container
 * root, the session's learner and the shared localizer's cache. The constructor saves the first
 * two and switches the root, load() fills the container and sets the learner, and the destructor
 * undoes both. The cache is cleared at each switch, so texts from one container are not served for
 * another. Nested instances must end in reverse order, or an outdated root comes back.
 */
#include "tools/galleries/CatalogueTexts.hpp"

#include <cstdlib>
#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {

namespace {

constexpr const char* CatalogueTextsDomain = "CatalogueTexts";
// The tenant's files are a few kilobytes; anything far larger is not theirs.
constexpr std::size_t CatalogueTextsMaximumFileBytes = 4 * 1024 * 1024;

std::optional<platform::Dictionary> catalogueTextsObject(const std::string& path, platform::Error* error) {
    platform::Error failure;
    auto bytes = platform::readFile(path, CatalogueTextsMaximumFileBytes, &failure);
    if (!bytes) {
        if (error) *error = platform::makeError(CatalogueTextsDomain, 1, path + ": " + failure.localizedDescription());
        return std::nullopt;
    }
    auto value = platform::JSON::parse(*bytes, &failure);
    if (!value || !value->dictionary()) {
        if (error) *error = platform::makeError(CatalogueTextsDomain, 2, path + ": not a JSON object");
        return std::nullopt;
    }
    return *value->dictionary();
}

}  // namespace

CatalogueTexts::CatalogueTexts()
    : previousRoot_(platform::AppContainer::root()),
      previousLearner_(NUVAppSession::sharedSession().learnerDetails()) {
    const char* temporary = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. With TMPDIR=/var/tmp the pattern is
    // /var/tmp/zova-catalogue-XXXXXX, and mkdtemp overwrites the six X's in place, which is why it
    // gets the string's own buffer.
    std::string pattern = std::string(temporary && *temporary ? temporary : "/tmp") + "/zova-catalogue-XXXXXX";
    // mkdtemp makes the folder 0700.
    if (const char* made = ::mkdtemp(pattern.data())) {
        root_ = made;
        platform::AppContainer::setRoot(root_);
        NUVLocalization::sharedLocalizer().clear();
    } else {
        platform::Log::error("ui", "catalogue: no private folder for the display texts under " + pattern);
    }
}

CatalogueTexts::~CatalogueTexts() {
    // An empty root means the constructor switched nothing and load() refused to run, so there is
    // nothing to restore.
    if (root_.empty()) return;
    NUVAppSession::sharedSession().setLearnerDetails(previousLearner_);
    NUVLocalization::sharedLocalizer().clear();
    // The old root returns before the folder is removed, so the process is not left pointing at a
    // deleted container.
    platform::AppContainer::setRoot(previousRoot_);
    (void)platform::FileManager::defaultManager().removeItem(root_);
}

std::string CatalogueTexts::tenantDataDirectory() { return ZOVA_TENANT_DATA_DIR; }

bool CatalogueTexts::load(const std::string& dataDirectory, platform::Error* error) {
    // Without a folder of its own, saving would write into the container the process already uses.
    if (root_.empty()) {
        if (error) *error = platform::makeError(CatalogueTextsDomain, 3, "no private folder for the display texts");
        return false;
    }
    auto tables = catalogueTextsObject(dataDirectory + "/localizations.json", error);
    if (!tables) return false;
    auto learner = catalogueTextsObject(dataDirectory + "/learner.json", error);
    if (!learner) return false;
    auto code = (*learner)["profile"]["preferredLocaleCode"].textValue();
    if (!code) {
        if (error) *error = platform::makeError(CatalogueTextsDomain, 4, dataDirectory + "/learner.json: no preferred locale");
        return false;
    }
    const platform::Value* preferred = tables->find(*code);
    // Checked before anything is stored: for a preferred locale "de", the file must hold an object
    // under "de" with a table object inside it.
    if (!preferred || !preferred->dictionary() || !(*preferred)[NUVLocalizationPersistentService::ZovaTableKey].dictionary()) {
        if (error)
            *error = platform::makeError(CatalogueTextsDomain, 5,
                                         dataDirectory + "/localizations.json: no \"ZOVA\" table for " + *code);
        return false;
    }
    // The last step that can fail, so the session's learner changes only once the tables are
    // stored.
    if (!NUVLocalizationPersistentService::saveLocalization(*tables, error)) return false;
    // Only the locale: the screens that show a learner bring their own.
    auto details = std::make_shared<NUVLearnerDetails>();
    details->preferredLocaleCode = *code;
    NUVAppSession::sharedSession().setLearnerDetails(details);
    NUVLocalization::sharedLocalizer().clear();
    return true;
}

}  // namespace zova
