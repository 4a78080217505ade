#include "Zova/signin/NUVRegistrationFailedService.hpp"

#include <utility>

#include "Zova/api/NUVOutcome.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

void NUVRegistrationFailedService::submitRegistrationFailedStatus(Done success, Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    // Without a token the key is sent empty rather than left out.
    platform::Dictionary body{{TokenKey, NUVAppSession::sharedSession().pdToken().value_or("")}};
    sharedService()->POST(appendBaseName(RegistrationFailedPath), std::move(body), outcome.onSuccess(), outcome.onFailure());
}

}  // namespace zova
