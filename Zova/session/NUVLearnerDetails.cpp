/*
 * Builds the account record from back-end replies, keeps it across launches, and splits what it
 * stores between two places. A sign-in reply goes whole into the secure store before its values
 * are copied into fields, and the keyed archive carries the rest. Decoding joins the two again, so
 * the archive alone does not restore a sign-in. Reads and writes of the auth item first run a
 * check for a re-install, which uses a marker in the user defaults to drop an item left by an
 * earlier installation. The learner's current program takes a third path: it is archived into the
 * user defaults under a key made from the session's learner ID.
 */
#include "Zova/session/NUVLearnerDetails.hpp"

#include "Platform/storage/UserDefaults.hpp"
#include "Zova/foundation/EncryptionUtility.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVKeyChain.hpp"
#include "Zova/session/internal/ArchiveFields.hpp"

namespace zova {

namespace {

// Auth-detail reads that leave the field when the key is missing or null.
void takeInteger(const NUVJSONFields& in, const char* key, std::optional<std::int64_t>& field) {
    if (in.value(key)) field = in.integer(key);
}

void takeText(const NUVJSONFields& in, const char* key, std::optional<std::string>& field) {
    if (in.value(key)) field = in.text(key);
}

// Works backwards from the expiry by the token lifetime: an expiry of 1700000000000 gives
// 1698790400000. A missing expiry counts as 0, so the result always holds a value, here
// -1209600000.
std::optional<std::int64_t> sinceSignIn(std::optional<std::int64_t> expiry) {
    return expiry.value_or(0) - NUVLearnerDetails::AuthTokenLifetimeMilliseconds;
}

// The match is exact and case-sensitive. An unknown name gives nothing rather than the default
// mode, which lets the caller keep the mode it already has.
[[nodiscard]] std::optional<std::int64_t> selfServiceModeNamed(const std::string& name) {
    if (name == "DEFAULT") return NUVSelfServiceModeDefault;
    if (name == "LOCATION_EDIT") return NUVSelfServiceModeLocationEdit;
    if (name == "LOCATION_READ_ONLY") return NUVSelfServiceModeLocationReadOnly;
    if (name == "NO_LOCATION") return NUVSelfServiceModeNoLocation;
    return std::nullopt;
}

// Turns the decoder's list of mutable objects into the list of const objects that the record
// holds. The objects are shared, not copied, and a missing list becomes an empty one.
template <class T>
std::vector<std::shared_ptr<const T>> constList(std::optional<std::vector<std::shared_ptr<T>>> list) {
    if (!list) return {};
    return {list->begin(), list->end()};
}

}  // namespace

std::shared_ptr<NUVLearnerDetails> NUVLearnerDetails::initWithAuthDetails(const platform::Dictionary& authDetails,
                                                                          std::optional<std::string> user) {
    auto details = std::make_shared<NUVLearnerDetails>();
    details->userName = std::move(user);
    // Goes through the same path as a later refresh, so creating a record also writes the reply to
    // the secure store.
    details->updateAuthDetails(authDetails);
    return details;
}

// The fields follow the reply key by key, while the stored item is replaced as a whole. A key
// missing from a later reply therefore stays in this record but is gone from the secure store.
void NUVLearnerDetails::updateAuthDetails(const platform::Dictionary& authDetails) {
    secureEncodeAuthDetails(authDetails);
    NUVJSONFields in(authDetails);
    takeInteger(in, "learnerID", learnerID);
    takeText(in, "authToken", authToken);
    // Comes from the session and not from the reply, so it is set again on each call whatever the
    // reply holds.
    pdToken = NUVAppSession::sharedSession().pdToken();
    takeInteger(in, "accountID", hostedVideoAccountID);
    takeInteger(in, "clientID", hostedVideoClientID);
    takeInteger(in, "secretKey", hostedVideoSecretKey);
    // The expiry and the sign-in time derived from it change together; a reply without an expiry
    // leaves both as they were.
    if (in.value("expirationTimestamp")) {
        expirationTimestamp = in.integer("expirationTimestamp");
        lastLoggedInTimestamp = sinceSignIn(expirationTimestamp);
    }
    // The presence check keeps the earlier setting when the reply does not mention it.
    if (in.value("adobeAnalyticsEnabled")) productAnalyticsEnabled = in.flag("adobeAnalyticsEnabled");
}

// Merges a profile into the record, so a partial profile is allowed. The self-service block comes
// last because the method returns early without it; a field added below that return would be
// skipped for such profiles.
void NUVLearnerDetails::updateLeanerDetails(const platform::Dictionary& profile) {
    NUVJSONFields in(profile);
    in.update("displayName", preferredName);
    in.update("firstName", firstName);
    in.update("lastName", lastName);
    in.update("email", email);
    in.update("pdId", pdID);
    in.update("availableLocales", availableLocales);
    in.update("fallbackLocales", fallbackLocales);
    in.update("preferredLocaleCode", preferredLocaleCode);
    in.update("countryCode", countryCode);
    in.update("countryName", countryName);
    in.update("hasStagingAccess", hasStagingAccess);
    in.update("hasViewAsAccess", hasViewAsAccess);
    in.update("audiences", audiences);
    in.update("tosAccepted", tosAccepted);
    in.update("privacyAccepted", privacyPolicyAccepted);
    in.update("brightcoveLocales", hostedVideoLocales);

    // These three flags come from the session, not the profile, and are replaced on each call. A
    // value given to setExternalUser before is overwritten here by the opposite of the corporate
    // flag.
    NUVAppSession& session = NUVAppSession::sharedSession();
    corpUser = session.isCorpUser();
    isKeyloomLogin = session.isKeyloomLogin();
    isExternalUser = !corpUser;

    // Unlike the other flags, a missing key switches self-service off.
    isSelfServiceEnabled = in.flag("isSelfServiceEnabled");
    in.update("accountName", accountName);

    // Tests for the key and not for a value, because a null must empty the list while a missing
    // key keeps it. A list that does arrive replaces the old one, and elements that are not
    // dictionaries are skipped.
    if (in.containsKey("locations")) {
        locations.clear();
        if (const platform::Array* elements = in.array("locations"))
            for (const platform::Value& element : *elements)
                if (const platform::Dictionary* data = element.dictionary())
                    locations.push_back(NUVLocation::initWithData(*data));
    }
    in.update("employeeId", employeeId);

    // Without this block the mode and the store-update details keep their earlier values.
    const platform::Dictionary* selfServiceDetails = in.dictionary("selfServiceDetails");
    if (!selfServiceDetails) return;
    // The mode changes when the name is one of the four known ones. For any other name, or none,
    // the current mode stays, but the store-update details below are still replaced.
    if (auto mode = NUVJSONFields(*selfServiceDetails).text("profileMode"))
        if (auto known = selfServiceModeNamed(*mode)) selfServiceMode = *known;
    updateStoreUpdateDetails(*selfServiceDetails);
}

// The first call builds the details from the dictionary; later calls apply it to what is already
// held.
void NUVLearnerDetails::updateLearnerAchivementDetails(const platform::Dictionary& details) {
    if (achievementDetails) {
        // The held object is const and may be shared with other copies of the record, so the
        // update is made on a copy and the pointer swapped. Changing it in place would alter
        // records already handed out.
        auto raised = std::make_shared<NUVLearnerAchievementDetails>(*achievementDetails);
        raised->updateCurrentExperiencePointsAndLevel(details);
        achievementDetails = std::move(raised);
    } else {
        achievementDetails = NUVLearnerAchievementDetails::initWithAchievementDetails(details);
    }
}

// Builds a new object each time, so nothing from the previous details is merged in.
void NUVLearnerDetails::updateStoreUpdateDetails(const platform::Dictionary& details) {
    storeUpdateDetails = SelfServiceStoreUpdateDetails::initWithDetails(details);
}

void NUVLearnerDetails::updateDeviceRegistrationDetails(const platform::Dictionary& reply) {
    // Worked out afresh from each reply: it turns true when a listed device matches this one. A
    // reply without a device list returns below with the flag false and the old list kept.
    isCurrentDeviceRegistered = false;
    NUVJSONFields in(reply);
    if (in.value("eligibleForProgramDevice")) eligibleForProgramDevice = in.flag("eligibleForProgramDevice");
    const platform::Value* devices = in.value("registeredDevices");
    if (!devices) return;
    // Cleared before the type check, so an empty list, or a value that is not a list, leaves no
    // devices.
    registeredProgramDevices.clear();
    const platform::Array* elements = devices->array();
    if (!elements || elements->empty()) return;
    // Read once for the whole loop. Without a serial number no device can match, but the list is
    // still built.
    auto serialNumber = NUVDeviceAdditions::rawSerialNumber();
    std::vector<std::shared_ptr<const ProgramDevice>> built;
    for (const platform::Value& element : *elements) {
        const platform::Dictionary* data = element.dictionary();
        if (!data) continue;
        auto device = ProgramDevice::initWithDetails(*data);
        // The reply carries encrypted serial numbers and the device reports a plain one, so the
        // listed one is decrypted for the comparison. Both must be present.
        if (serialNumber && device->serialNumber && EncryptionUtility::decrypt(*device->serialNumber) == *serialNumber)
            isCurrentDeviceRegistered = true;
        // Devices that do not match, or have no serial number, are kept too; the match affects the
        // flag alone.
        built.push_back(std::move(device));
    }
    registeredProgramDevices = std::move(built);
}

// Appends without looking for a duplicate and leaves isCurrentDeviceRegistered alone; the caller
// sets that separately.
void NUVLearnerDetails::addDevice(const platform::Dictionary& device) {
    registeredProgramDevices.push_back(ProgramDevice::initWithDetails(device));
}

void NUVLearnerDetails::removeDevice(const platform::Dictionary& device) {
    // A dictionary without a serial number matches no device, not the first one without.
    auto serialNumber = NUVJSONFields(device).text("serialNumber");
    if (!serialNumber) return;
    for (auto it = registeredProgramDevices.begin(); it != registeredProgramDevices.end(); ++it) {
        // Compares the serial numbers in their stored form, without decrypting, so the caller has
        // to pass the same encrypted text the list holds.
        if (*it && (*it)->serialNumber == serialNumber) {
            // Erasing invalidates the iterator, so the loop must end here. A second device with
            // the same serial number would stay.
            registeredProgramDevices.erase(it);
            return;
        }
    }
}

// Changes the viewed learner without touching principalLearnerID, so the ID to return to is kept.
// Without an ID nothing changes, not even the achievements.
void NUVLearnerDetails::updateViewAsID(std::optional<std::int64_t> viewAsID) {
    if (!viewAsID) return;
    achievementDetails.reset();
    learnerID = viewAsID;
}

// Switches to another learner and back. With learner 7 viewing as 9, enabling gives principal 7
// and learner 9; disabling gives learner 7 and no principal. Enabling without an ID drops the
// achievements and changes neither ID.
void NUVLearnerDetails::enableViewAs(bool enable, std::optional<std::int64_t> viewAsID) {
    achievementDetails.reset();
    if (enable && viewAsID) {
        // Must come before the next line, which overwrites the ID being saved.
        principalLearnerID = learnerID;
        learnerID = viewAsID;
    } else if (!enable) {
        learnerID = principalLearnerID;
        principalLearnerID.reset();
    }
}

void NUVLearnerDetails::flushLearnerDetails() {
    userName.reset();
    learnerID.reset();
    authToken.reset();
    pdToken.reset();
    expirationTimestamp.reset();
    lastLoggedInTimestamp.reset();
    hostedVideoAccountID.reset();
    hostedVideoClientID.reset();
    hostedVideoSecretKey.reset();
    preferredName.reset();
    firstName.reset();
    lastName.reset();
    email.reset();
    availableLocales.reset();
    fallbackLocales.reset();
    preferredLocaleCode.reset();
    countryCode.reset();
    hasStagingAccess = false;
    achievementDetails.reset();
    // Back to none, not to an empty list, so the programs count as never stored.
    learnerPrograms.reset();
    audiences.reset();
    tosAccepted = false;
    // Emptying the fields is not enough: while the stored item exists, initWithCoder reads the
    // auth details back from it and isAuthTokenValid can still answer true.
    secureResetAuthDetails();
    employeeId.reset();
    accountName.reset();
    locations.clear();
    storeUpdateDetails.reset();
}

// Keeps one current program per learner on the device: learner 42 gives
// "42-learnerCurrentProgramID", and no learner gives "(null)-learnerCurrentProgramID". The ID is
// the session's, so the key changes when the session's learner does.
std::string NUVLearnerDetails::learnerCurrentProgramIdKey() {
    auto learner = NUVAppSession::sharedSession().learnerID();
    return (learner ? std::to_string(*learner) : std::string("(null)")) + "-learnerCurrentProgramID";
}

// Stores the whole program as an archive, not just its ID, so currentProgram can restore it
// without the program list. It replaces the learner's previous choice.
void NUVLearnerDetails::setCurrentProgram(const NUVLearnerProgram& program) {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    (void)defaults.set(learnerCurrentProgramIdKey(), platform::KeyedArchive::archivedData(program));
    (void)defaults.synchronize();
}

std::shared_ptr<NUVLearnerProgram> NUVLearnerDetails::currentProgram() {
    auto stored = platform::UserDefaults::standard().object(learnerCurrentProgramIdKey());
    // A stored object that is not data counts as no current program.
    if (!stored || !stored->data()) return nullptr;
    return platform::KeyedArchive::unarchiveObjectOfClass<NUVLearnerProgram>(*stored->data());
}

// Gives nothing both when no program is stored and when the stored one has no ID. Each call
// unarchives the program again.
std::optional<platform::Value> NUVLearnerDetails::currentProgramID() {
    auto program = currentProgram();
    return program ? program->programID() : std::nullopt;
}

// The result can be shorter than the location list, so positions in the two do not correspond.
std::vector<std::int64_t> NUVLearnerDetails::locationIds() const {
    std::vector<std::int64_t> ids;
    for (const auto& location : locations)
        if (location && location->trelbyId) ids.push_back(*location->trelbyId);
    return ids;
}

// Entries whose code is missing or not text are left out. A missing list, or a value that is not a
// list, gives an empty result.
std::vector<std::string> NUVLearnerDetails::availableLocaleCodes() const {
    std::vector<std::string> codes;
    if (!availableLocales || !availableLocales->array()) return codes;
    for (const platform::Value& entry : *availableLocales->array())
        if (const std::string* code = entry["localeCode"].text()) codes.push_back(*code);
    return codes;
}

std::optional<std::string> NUVLearnerDetails::preferredLanguage() const {
    // The check for a preferred code matters beyond saving time: without one, an entry lacking
    // "localeCode" would compare equal, as nothing equals nothing.
    if (!preferredLocaleCode || !availableLocales || !availableLocales->array()) return std::nullopt;
    // The first entry with the code decides. If it has no description the answer is nothing, even
    // when a later entry repeats the code.
    for (const platform::Value& entry : *availableLocales->array())
        if (entry["localeCode"].textValue() == preferredLocaleCode) return entry["localeDesc"].textValue();
    return std::nullopt;
}

void NUVLearnerDetails::secureEncodeAuthDetails(const std::optional<platform::Dictionary>& authDetails) {
    // Settled before writing: run after the write, the check would take the new item for one left
    // by an earlier installation and delete it.
    resetKeyChainDataIfAppReinstalled();
    // Passing no dictionary is a request to delete the item.
    if (authDetails)
        NUVKeyChain::saveObject(platform::Value(*authDetails), AuthDetailsKey);
    else
        NUVKeyChain::deleteObjectForKey(AuthDetailsKey);
}

std::optional<platform::Dictionary> NUVLearnerDetails::secureDecodeAuthDetails() {
    // Must run before the read, or an item left by an earlier installation would be taken for the
    // present sign-in.
    resetKeyChainDataIfAppReinstalled();
    auto stored = NUVKeyChain::objectForKey(AuthDetailsKey);
    if (!stored || !stored->dictionary()) return std::nullopt;
    return *stored->dictionary();
}

// Leaves the "AppInstalled" marker in place, so the next sign-in is not treated as a first run.
void NUVLearnerDetails::secureResetAuthDetails() {
    NUVKeyChain::deleteObjectForKey(AuthDetailsKey);
}

void NUVLearnerDetails::resetKeyChainDataIfAppReinstalled() {
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    // The presence of the marker counts, not its value. Once it is set, later calls end here.
    if (defaults.object(AppInstalledKey)) return;
    // Deleted before the marker is written: if the app stops in between, the next call deletes
    // again. In the other order the old item would survive.
    NUVKeyChain::deleteObjectForKey(AuthDetailsKey);
    (void)defaults.set(AppInstalledKey, "YES");
    (void)defaults.synchronize();
}

// Judges the stored item and not a record, so it can be asked before a record is decoded.
bool NUVLearnerDetails::isAuthTokenValid() {
    auto details = secureDecodeAuthDetails();
    if (!details) return false;
    NUVJSONFields in(*details);
    // An expiry without a learner does not count as a sign-in.
    if (!in.value("learnerID")) return false;
    auto expiry = in.integer("expirationTimestamp");
    if (!expiry) return false;
    // Both sides are in milliseconds. With an expiry of 5000, a time of 4999 is valid and 5000 is
    // not.
    return NUVDateAdditions::currentTimeInMilliseconds() < *expiry;
}

// Does not look at the expiry, so an expired sign-in still names its learner. After a logout the
// item is deleted and the answer is nothing.
std::optional<std::int64_t> NUVLearnerDetails::lastLoggedInLearnerID() {
    auto details = secureDecodeAuthDetails();
    return details ? NUVJSONFields(*details).integer("learnerID") : std::nullopt;
}

// Joins the archive with the secure store. The keys must match those of encodeWithCoder, and
// several differ from the field names, such as "displayName" for preferredName.
std::shared_ptr<NUVLearnerDetails> NUVLearnerDetails::initWithCoder(const platform::KeyedUnarchiver& coder) {
    auto d = std::make_shared<NUVLearnerDetails>();
    d->userName = coder.text("userName");
    // With no stored item an empty dictionary stands in, so the profile still decodes and the auth
    // fields come out empty.
    platform::Dictionary auth = secureDecodeAuthDetails().value_or(platform::Dictionary{});
    NUVJSONFields in(auth);
    d->learnerID = in.integer("learnerID");
    d->authToken = in.text("authToken");
    d->expirationTimestamp = in.integer("expirationTimestamp");
    d->lastLoggedInTimestamp = coder.integer("lastLoggedInTimestamp");
    d->hostedVideoAccountID = in.integer("accountID");
    d->hostedVideoClientID = in.integer("clientID");
    d->hostedVideoSecretKey = in.integer("secretKey");
    d->pdToken = in.text("pdToken");
    // Used for archives without a sign-in time. It needs the expiry, so it has to follow the line
    // that reads it.
    if (!d->lastLoggedInTimestamp) d->lastLoggedInTimestamp = sinceSignIn(d->expirationTimestamp);

    // A flag missing from the archive reads as false.
    auto flag = [&](const char* key) { return coder.boolean(key).value_or(false); };
    d->preferredName = coder.text("displayName");
    d->firstName = coder.text("firstName");
    d->lastName = coder.text("lastName");
    d->email = coder.text("email");
    d->pdID = coder.integer("pdId");
    d->availableLocales = detail::decodeValue(coder, "availableLocales");
    d->fallbackLocales = detail::decodeValue(coder, "fallbackLocales");
    d->preferredLocaleCode = coder.text("preferredLocaleCode");
    d->countryCode = coder.text("countryCode");
    d->countryName = coder.text("countryName");
    d->hasStagingAccess = flag("hasStagingAccess");
    d->hasViewAsAccess = flag("hasViewAsAccess");
    d->achievementDetails = coder.decodeObject<NUVLearnerAchievementDetails>("learnerAchievementDetails");
    // A missing key is no list; an earlier build always wrote one, empty or not.
    if (auto programs = coder.decodeObjects<NUVLearnerProgram>("learnerProgramDetails"))
        d->learnerPrograms = constList(std::move(programs));
    // Unlike the programs above, a missing list here becomes an empty one, since this field has no
    // state for none.
    d->categories = constList(coder.decodeObjects<NUVCategory>("categoryDetails"));
    d->audiences = detail::decodeValue(coder, "audiences");
    d->tosAccepted = flag("tosAccepted");
    d->privacyPolicyAccepted = flag("privacyAccepted");
    d->principalLearnerID = coder.integer("principalLearnerID");
    d->hostedVideoLocales = detail::decodeValue(coder, "brightcoveLocales");
    d->isExternalUser = flag("externalUser");
    d->isSelfServiceEnabled = flag("isSelfServiceEnabled");
    d->accountName = coder.text("accountName");
    d->locations = constList(coder.decodeObjects<NUVLocation>("locations"));
    d->employeeId = coder.text("employeeId");
    d->corpUser = flag("corpUser");
    d->isKeyloomLogin = flag("isKeyloomLogin");
    // An archive without a mode gives the default one; a number that is present is taken as it is.
    d->selfServiceMode = coder.integer("selfServiceMode").value_or(NUVSelfServiceModeDefault);
    d->storeUpdateDetails = coder.decodeObject<SelfServiceStoreUpdateDetails>("storeUpdateDetails");
    d->eligibleForProgramDevice = flag("eligibleForProgramDevice");
    d->registeredProgramDevices = constList(coder.decodeObjects<ProgramDevice>("registeredDevices"));
    d->isCurrentDeviceRegistered = flag("CurrentDeviceRegistered");
    d->productAnalyticsEnabled = flag("adobeAnalyticsEnabled");
    return d;
}

// The keys are a stored format: changing one makes initWithCoder miss the value in archives
// already written. A new field has to be added in both methods.
void NUVLearnerDetails::encodeWithCoder(platform::KeyedArchiver& coder) const {
    detail::encodeOptional(coder, "lastLoggedInTimestamp", lastLoggedInTimestamp);
    detail::encodeOptional(coder, "userName", userName);
    detail::encodeOptional(coder, "displayName", preferredName);
    detail::encodeOptional(coder, "firstName", firstName);
    detail::encodeOptional(coder, "lastName", lastName);
    detail::encodeOptional(coder, "email", email);
    detail::encodeOptional(coder, "pdId", pdID);
    detail::encodeOptional(coder, "availableLocales", availableLocales);
    detail::encodeOptional(coder, "fallbackLocales", fallbackLocales);
    detail::encodeOptional(coder, "preferredLocaleCode", preferredLocaleCode);
    detail::encodeOptional(coder, "countryCode", countryCode);
    detail::encodeOptional(coder, "countryName", countryName);
    coder.encode("hasStagingAccess", hasStagingAccess);
    coder.encode("hasViewAsAccess", hasViewAsAccess);
    coder.encodeObject("learnerAchievementDetails", achievementDetails);
    // Written just when a list exists, so that decoding can tell none from empty.
    if (learnerPrograms) coder.encodeObjects("learnerProgramDetails", *learnerPrograms);
    coder.encodeObjects("categoryDetails", categories);
    detail::encodeOptional(coder, "audiences", audiences);
    coder.encode("tosAccepted", tosAccepted);
    coder.encode("privacyAccepted", privacyPolicyAccepted);
    detail::encodeOptional(coder, "principalLearnerID", principalLearnerID);
    detail::encodeOptional(coder, "brightcoveLocales", hostedVideoLocales);
    coder.encode("externalUser", isExternalUser);
    coder.encode("isSelfServiceEnabled", isSelfServiceEnabled);
    detail::encodeOptional(coder, "accountName", accountName);
    coder.encodeObjects("locations", locations);
    detail::encodeOptional(coder, "employeeId", employeeId);
    coder.encode("corpUser", corpUser);
    coder.encode("isKeyloomLogin", isKeyloomLogin);
    coder.encode("selfServiceMode", selfServiceMode);
    coder.encodeObject("storeUpdateDetails", storeUpdateDetails);
    coder.encode("eligibleForProgramDevice", eligibleForProgramDevice);
    coder.encodeObjects("registeredDevices", registeredProgramDevices);
    coder.encode("CurrentDeviceRegistered", isCurrentDeviceRegistered);
    coder.encode("adobeAnalyticsEnabled", productAnalyticsEnabled);
}

}  // namespace zova
