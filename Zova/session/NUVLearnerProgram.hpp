#pragma once
// One program the learner belongs to, as the back end's program list describes it.

#include <memory>
#include <optional>

#include "Platform/foundation/KeyedArchive.hpp"
#include "Platform/foundation/Value.hpp"

namespace zova {

struct NUVLearnerProgram : platform::Archivable {
    static constexpr const char* ArchiveClassName = "NUVLearnerProgram";
    static constexpr const char* ProgramInfoKey = "programInfo";
    // A stored format: the key lacks the "t" of "current".
    static constexpr const char* CurrentSublevelInfoKey = "currenSublevelInfo";
    static constexpr const char* CurrentLevelInfoKey = "currentLevelInfo";

    platform::Dictionary programInfo;
    platform::Dictionary currentSublevelInfo;
    platform::Dictionary currentLevelInfo;

    [[nodiscard]] static std::shared_ptr<NUVLearnerProgram> initWithProgramDetails(const platform::Dictionary& details);
    // Overwrites the keys the dictionary carries and keeps the others; a null keeps the old value.
    void setLearnerProgramDetails(const platform::Dictionary& details);

    // The value under the key of its dictionary; nothing when absent.
    [[nodiscard]] std::optional<platform::Value> programID() const;
    [[nodiscard]] std::optional<platform::Value> storeTrelbyId() const;
    [[nodiscard]] std::optional<platform::Value> programTitle() const;
    [[nodiscard]] std::optional<platform::Value> programDescription() const;
    [[nodiscard]] std::optional<platform::Value> subLevelID() const;
    [[nodiscard]] std::optional<platform::Value> subLevelTitle() const;
    [[nodiscard]] std::optional<platform::Value> subLevelDescription() const;
    [[nodiscard]] std::optional<platform::Value> levelID() const;
    [[nodiscard]] std::optional<platform::Value> levelTitle() const;
    [[nodiscard]] std::optional<platform::Value> levelDescription() const;
    [[nodiscard]] std::optional<platform::Value> levelBadgesIDs() const;
    // False when absent.
    bool isPublished() const;
    bool isVisible() const;
    void setVisible(bool visible);

    [[nodiscard]] static std::shared_ptr<NUVLearnerProgram> initWithCoder(const platform::KeyedUnarchiver& coder);
    std::string archiveClassName() const override { return ArchiveClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
};

}  // namespace zova
