#pragma once
// The signed-in learner's account record: identity, permissions, locales, stores, programs,
// achievements, registered devices and the auth details of the current sign-in.
//
// The auth details (learner ID, tokens, expiry, hosted-video credentials) live only in the secure
// store under "authDetails"; the record's keyed archive never holds them and decoding reads them
// back from there.
//
// Threads: a record handed to the session is not changed any more; a change is made on a copy and
// published through NUVAppSession::updateLearnerDetails. A record not yet handed to the session
// belongs to its maker's thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/session/NUVCategory.hpp"
#include "Zova/session/NUVLearnerAchievementDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/session/NUVLocation.hpp"
#include "Zova/session/ProgramDevice.hpp"
#include "Zova/session/SelfServiceStoreUpdateDetails.hpp"

namespace zova {

enum NUVSelfServiceMode : std::int64_t {
    NUVSelfServiceModeDefault = 0,
    NUVSelfServiceModeLocationEdit = 1,
    NUVSelfServiceModeLocationReadOnly = 2,
    NUVSelfServiceModeNoLocation = 3,
};

struct NUVLearnerDetails : platform::Archivable {
    static constexpr const char* ArchiveClassName = "NUVLearnerDetails";
    static constexpr const char* AuthDetailsKey = "authDetails";
    static constexpr const char* AppInstalledKey = "AppInstalled";
    // 14 days: the sign-in time is derived from the expiry.
    static constexpr std::int64_t AuthTokenLifetimeMilliseconds = 1209600000;

    std::optional<std::string> userName;
    // The administrator's own ID while viewing as another learner.
    std::optional<std::int64_t> principalLearnerID;
    // Auth details: never archived.
    std::optional<std::int64_t> learnerID;
    std::optional<std::string> authToken;
    std::optional<std::string> pdToken;
    std::optional<std::int64_t> hostedVideoAccountID;
    std::optional<std::int64_t> hostedVideoClientID;
    std::optional<std::int64_t> hostedVideoSecretKey;
    std::optional<std::int64_t> expirationTimestamp;

    std::optional<std::int64_t> lastLoggedInTimestamp;
    // Profile "displayName".
    std::optional<std::string> preferredName;
    std::optional<std::string> firstName;
    std::optional<std::string> lastName;
    std::optional<std::string> email;
    std::optional<std::int64_t> pdID;
    // Free-form lists kept as the back end sends them; a locale entry has "localeCode" and
    // "localeDesc".
    std::optional<platform::Value> availableLocales;
    std::optional<platform::Value> fallbackLocales;
    std::optional<std::string> preferredLocaleCode;
    std::optional<std::string> countryCode;
    std::optional<std::string> countryName;
    bool hasStagingAccess = false;
    bool hasViewAsAccess = false;
    std::optional<platform::Value> audiences;
    bool tosAccepted = false;
    bool privacyPolicyAccepted = false;
    // Profile "brightcoveLocales".
    std::optional<platform::Value> hostedVideoLocales;
    bool isExternalUser = false;
    bool isSelfServiceEnabled = false;
    std::shared_ptr<const NUVLearnerAchievementDetails> achievementDetails;
    std::optional<std::string> accountName;
    std::vector<std::shared_ptr<const NUVLocation>> locations;
    std::optional<std::string> employeeId;
    bool corpUser = false;
    bool isKeyloomLogin = false;
    std::int64_t selfServiceMode = NUVSelfServiceModeDefault;
    std::shared_ptr<const SelfServiceStoreUpdateDetails> storeUpdateDetails;
    bool eligibleForProgramDevice = false;
    std::vector<std::shared_ptr<const ProgramDevice>> registeredProgramDevices;
    bool productAnalyticsEnabled = false;
    // None until the programs service first stores one: none is not an empty list.
    std::optional<std::vector<std::shared_ptr<const NUVLearnerProgram>>> learnerPrograms;
    std::vector<std::shared_ptr<const NUVCategory>> categories;
    bool isCurrentDeviceRegistered = false;

    // Creation and imports. They never fail: a missing key leaves a field, a null empties it, and
    // a value of another type than the field's counts as a null.
    [[nodiscard]] static std::shared_ptr<NUVLearnerDetails> initWithAuthDetails(const platform::Dictionary& authDetails,
                                                                  std::optional<std::string> user);
    // Stores the whole reply in the secure store, then takes its values (a null counts as missing).
    void updateAuthDetails(const platform::Dictionary& authDetails);
    // The "profile" object of the learner reply.
    void updateLeanerDetails(const platform::Dictionary& profile);
    void updateLearnerAchivementDetails(const platform::Dictionary& details);
    void updateStoreUpdateDetails(const platform::Dictionary& details);
    void updateDeviceRegistrationDetails(const platform::Dictionary& reply);
    void addDevice(const platform::Dictionary& device);
    // Removes the first device with the same (encrypted) serial number; none without one.
    void removeDevice(const platform::Dictionary& device);
    void setSelectedLocale(std::optional<std::string> localeCode) { preferredLocaleCode = std::move(localeCode); }
    void setStagingAccess(bool access) { hasStagingAccess = access; }
    void setViewAsAccess(bool access) { hasViewAsAccess = access; }
    void setExternalUser(bool external) { isExternalUser = external; }
    void setSelfServiceEnabled(bool enabled) { isSelfServiceEnabled = enabled; }
    // Set by the device-registration service once this device is registered or removed.
    void setIsCurrentDeviceRegistered(bool registered) { isCurrentDeviceRegistered = registered; }
    void updateTOS(bool accepted) { tosAccepted = accepted; }
    void updatePrivacyPolicy(bool accepted) { privacyPolicyAccepted = accepted; }
    // View-as: both drop the achievement details.
    void updateViewAsID(std::optional<std::int64_t> viewAsID);
    void enableViewAs(bool enable, std::optional<std::int64_t> viewAsID);
    // Logout: empties the sign-in's fields and deletes the secure-store item.
    void flushLearnerDetails();

    // Derived values.
    static std::string learnerCurrentProgramIdKey();
    static void setCurrentProgram(const NUVLearnerProgram& program);
    [[nodiscard]] static std::shared_ptr<NUVLearnerProgram> currentProgram();
    [[nodiscard]] static std::optional<platform::Value> currentProgramID();
    // Stores without a trelbyId are left out.
    std::vector<std::int64_t> locationIds() const;
    std::vector<std::string> availableLocaleCodes() const;
    [[nodiscard]] std::optional<std::string> preferredLanguage() const;

    // The auth-details item of the secure store.
    static void secureEncodeAuthDetails(const std::optional<platform::Dictionary>& authDetails);
    // Runs the re-install check first.
    [[nodiscard]] static std::optional<platform::Dictionary> secureDecodeAuthDetails();
    static void secureResetAuthDetails();
    // Secure-store items outlive a re-install; the user default "AppInstalled" does not.
    static void resetKeyChainDataIfAppReinstalled();
    // Valid while now is strictly before the stored expiry of a stored learner.
    static bool isAuthTokenValid();
    [[nodiscard]] static std::optional<std::int64_t> lastLoggedInLearnerID();

    [[nodiscard]] static std::shared_ptr<NUVLearnerDetails> initWithCoder(const platform::KeyedUnarchiver& coder);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
};

}  // namespace zova
