/*
 * Creates a role from server JSON or from an archive, and writes the archive form. The two sources
 * name the visibility flag differently, so the JSON reader cannot stand in for the decoder.
 */
#include "Zova/session/NUVRole.hpp"

#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/session/internal/ArchiveFields.hpp"

namespace zova {

std::shared_ptr<NUVRole> NUVRole::initWithData(const platform::Dictionary& data) {
    auto role = std::make_shared<NUVRole>();
    NUVJSONFields in(data);
    in.update("roleId", role->roleId);
    in.update("roleType", role->roleType);
    in.update("roleDesc", role->roleDescription);
    in.update("visible", role->visible);
    return role;
}

std::shared_ptr<NUVRole> NUVRole::initWithCoder(const platform::KeyedUnarchiver& coder) {
    auto role = std::make_shared<NUVRole>();
    role->roleId = coder.text("roleId");
    role->roleType = coder.text("roleType");
    role->roleDescription = coder.text("roleDesc");
    // A missing flag restores as not visible, the same as the field's default.
    role->visible = coder.boolean("isVisible").value_or(false);
    return role;
}

void NUVRole::encodeWithCoder(platform::KeyedArchiver& coder) const {
    detail::encodeOptional(coder, "roleId", roleId);
    detail::encodeOptional(coder, "roleType", roleType);
    detail::encodeOptional(coder, "roleDesc", roleDescription);
    // Written even when false, unlike the texts above, which are skipped when absent.
    coder.encode("isVisible", visible);
}

}  // namespace zova
