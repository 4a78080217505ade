#pragma once
// What the sign-on wrapper exports besides its classes: its version, its error domain and codes,
// the token keys callers may use, and the sign-on service's realms. The realms are settings of the
// build, read from the app's information list.

#include <cstdint>
#include <optional>
#include <string>

namespace opmobile {

inline constexpr const char* OpMobileExternalVersionString = "OpMobileExternal framework, version 4.0";
inline constexpr double OpMobileExternalVersionNumber = 4.0;

inline constexpr const char* kTrelbyConnectMobileErrorDomain = "TrelbyConnectMobileErrorDomain";
// The learner cancelled: the account chooser's "Cancel", or a cancel of either sign-in.
inline constexpr std::int64_t kOPKErrorCancelled = -200050;
// The sign-on client failed with one of its codes -11, -7, -6, -4, -3, -2 or -1.
inline constexpr std::int64_t kOPKErrorTrelbyConnectFailed = -200190;
// The sign-on client failed with any other code.
inline constexpr std::int64_t kOPKErrorTrelbyConnectOther = -400000;
// An account framework error, rewritten with a readable text.
inline constexpr std::int64_t kOPKErrorKeyloom = -500000;

inline constexpr const char* kOPKTokenUserNameKey = "name";
inline constexpr const char* kOPKTokenRealmKey = "realm";
inline constexpr const char* kOPKTokenCreationDateKey = "creationDate";
inline constexpr const char* kOPKTokenExpirationDateKey = "expirationDate";
inline constexpr const char* kOPKTokenStringKey = "tokenString";
inline constexpr const char* kOPKTokenVersionKey = "tokenVersion";

// Information keys of the realms.
inline constexpr const char* ProductionRealmSetting = "OPKProductionRealm";
inline constexpr const char* UATRealmSetting = "OPKUATRealm";
inline constexpr const char* CompactRealmSetting = "OPKCompactRealm";

// Nothing when the build does not set it.
[[nodiscard]] std::optional<std::string> kOPKProductionRealm();
[[nodiscard]] std::optional<std::string> kOPKUATRealm();
// The host name of the sign-on service's quality-assurance identity server.
[[nodiscard]] std::optional<std::string> kOPKCompactRealm();

}  // namespace opmobile
