/*
 * Fetches the audiences with one GET and passes the reply to NUVAudiencesPersistentService, which
 * writes it to disk. The caller's two callbacks travel in one outcome, captured by the reply
 * handler, and success is reported only after the archive was written.
 */
#include "Zova/admin/data/NUVAudiencesNetworkService.hpp"

#include "Zova/admin/data/NUVAudiencesPersistentService.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/api/NUVOutcome.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/session/NUVAudiences.hpp"

namespace zova {

void NUVAudiencesNetworkService::fetchAudiencesSuccess(Success success, Failure failure) {
    NUVOutcome<> outcome(std::move(success), std::move(failure));
    NUVNetworkService::sharedService()->GET(
        NUVNetworkService::appendBaseName(AudiencesPath), platform::Value(),
        [outcome](const NUVNetworkService::TaskPointer&, const std::optional<platform::Value>& reply) {
            const platform::Dictionary* fields = reply ? reply->dictionary() : nullptr;
            // Without the list the reply is no audience list: the archive keeps the last one.
            bool readable = fields && (*fields)[NUVAudiences::AudiencesKey].array();
            // The left test runs first: readable implies that fields is not null, so the
            // dereference on the right is valid and an unreadable reply never reaches the archive.
            if (!readable || !NUVAudiencesPersistentService::saveAudiences(*NUVAudiences::initWithData(*fields)))
                return outcome.fail(NUVErrorAdditions::errorWithCode(9000, SaveErrorMessage));
            outcome.succeed();
        },
        outcome.onFailure());
}

}  // namespace zova
