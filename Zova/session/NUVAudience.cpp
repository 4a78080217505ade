/*
 * Builds an audience either from the server's dictionary or from a keyed archive, and writes it
 * back to an archive. Encoding and decoding use the same key texts, so a key changed on one side
 * only would make the stored field unreadable. The locale list arrives as a separate argument
 * because it is looked up by region outside the audience's own dictionary.
 */
#include "Zova/session/NUVAudience.hpp"

#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/internal/ArchiveFields.hpp"

namespace zova {

std::shared_ptr<NUVAudience> NUVAudience::initWithData(const platform::Dictionary& data,
                                                       std::optional<platform::Value> localeList) {
    auto audience = std::make_shared<NUVAudience>();
    NUVJSONFields in(data);
    in.update("audienceID", audience->audienceID);
    in.update("audienceTitle", audience->audienceTitle);
    in.update("audienceDesc", audience->audienceDesc);
    in.update("geo", audience->geo);
    // A JSON null counts as no list, so the field stays empty instead of holding a null value.
    if (localeList && !localeList->isNull()) audience->locales = std::move(localeList);
    return audience;
}

std::shared_ptr<NUVAudience> NUVAudience::initWithCoder(const platform::KeyedUnarchiver& coder) {
    auto audience = std::make_shared<NUVAudience>();
    audience->audienceID = coder.integer("audienceID");
    audience->audienceTitle = coder.text("audienceTitle");
    audience->audienceDesc = coder.text("audienceDesc");
    audience->geo = coder.text("geo");
    audience->locales = detail::decodeValue(coder, "locales");
    return audience;
}

void NUVAudience::encodeWithCoder(platform::KeyedArchiver& coder) const {
    detail::encodeOptional(coder, "audienceID", audienceID);
    detail::encodeOptional(coder, "audienceTitle", audienceTitle);
    detail::encodeOptional(coder, "audienceDesc", audienceDesc);
    detail::encodeOptional(coder, "geo", geo);
    detail::encodeOptional(coder, "locales", locales);
}

}  // namespace zova
