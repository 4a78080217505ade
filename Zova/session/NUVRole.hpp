#pragma once
// One role the learner may hold at a store.

#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/KeyedArchive.hpp"

namespace zova {

struct NUVRole : platform::Archivable {
    static constexpr const char* ArchiveClassName = "NUVRole";

    std::optional<std::string> roleId;
    std::optional<std::string> roleType;
    // JSON and archive key "roleDesc".
    std::optional<std::string> roleDescription;
    // JSON key "visible", archive key "isVisible".
    bool visible = false;

    bool isVisible() const { return visible; }

    [[nodiscard]] static std::shared_ptr<NUVRole> initWithData(const platform::Dictionary& data);

    // Equal roles have equal ids; a role without an id equals no role.
    bool operator==(const NUVRole& other) const { return roleId && other.roleId && *roleId == *other.roleId; }

    [[nodiscard]] static std::shared_ptr<NUVRole> initWithCoder(const platform::KeyedUnarchiver& coder);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
};

}  // namespace zova
