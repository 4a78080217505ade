#pragma once
// The server's display texts: the table sets of one or more locales (handed to the caller, who
// stores them) and the set shown before sign-in (stored here). A reply that is empty, or not a
// JSON object, fails with "Empty localization downloaded!" and nothing is written. Callbacks run
// on the HTTP completion queue.

#include <functional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/api/NUVNetworkService.hpp"

namespace zova {

class NUVLocalizationNetworkService : public NUVNetworkService {
public:
    static constexpr const char* EmptyLocalizationMessage = "Empty localization downloaded!";

    using Done = std::function<void()>;
    using ReplySuccess = std::function<void(const platform::Dictionary& reply)>;
    using Failure = std::function<void(const platform::Error& error)>;

    NUVLocalizationNetworkService() = delete;

    // GET "/localizations/<code>,<code>..." in list order; each code travels as one path segment.
    static void fetchLocalizationForLocales(const std::vector<std::string>& localeCodes, ReplySuccess success,
                                            Failure failure);
    // GET "/localizations/prelogin?locale=<code>", the code as one query value; the reply is
    // written for that locale, whose code must be plain.
    static void fetchLocalizationForPrelogin(const std::string& localeCode, Done success, Failure failure);
};

}  // namespace zova
