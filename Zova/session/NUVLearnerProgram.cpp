/*
 * Translates one program of the back end's reply into three dictionaries, for the program, its
 * current sublevel and that sublevel's level, and answers questions from them. The import renames
 * the reply's keys to the class's own, which the accessors and the archive then share, so a
 * renamed key must change in the import and in its accessor, and archives already written still
 * hold the old one. Values are mostly kept in the type they arrived in, which is why the accessors
 * return generic values.
 */
#include "Zova/session/NUVLearnerProgram.hpp"

#include "Platform/foundation/Text.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"

namespace zova {

namespace {

// Returns a copy, so the caller's value stays good when the dictionary changes later.
[[nodiscard]] std::optional<platform::Value> valueOf(const platform::Dictionary& dictionary, const char* key) {
    const platform::Value* value = dictionary.find(key);
    if (!value) return std::nullopt;
    return *value;
}

// Absent and null keys keep what the target holds.
void copy(const platform::Dictionary& from, const char* key, platform::Dictionary& to, const char* target) {
    if (const platform::Value* value = NUVJSONFields(from).value(key)) to.set(target, *value);
}

}  // namespace

std::shared_ptr<NUVLearnerProgram> NUVLearnerProgram::initWithProgramDetails(const platform::Dictionary& details) {
    auto program = std::make_shared<NUVLearnerProgram>();
    program->setLearnerProgramDetails(details);
    return program;
}

// Walks down from program to first sublevel to level. Each early return leaves the deeper
// dictionaries as they were, so a reply without sublevels keeps the earlier sublevel and level.
void NUVLearnerProgram::setLearnerProgramDetails(const platform::Dictionary& details) {
    copy(details, "ulmarProgramID", programInfo, "programID");
    copy(details, "title", programInfo, "title");
    copy(details, "desc", programInfo, "description");
    copy(details, "isVisible", programInfo, "isVisible");
    NUVJSONFields in(details);
    // The status text is reduced to a flag: "Published" in any letter case gives true, while
    // "draft" or a value that is not text gives false. A missing or null status keeps the earlier
    // flag.
    if (in.value("status")) {
        auto text = in.text("status");
        programInfo.set("isPublished", text && platform::Text::lowercased(*text) == "published");
    }
    copy(details, "storeTrelbyId", programInfo, "storeTrelbyId");

    const platform::Array* sublevels = in.array("sublevels");
    if (!sublevels || sublevels->empty()) return;
    // Only the first sublevel is read and counts as the current one; later ones are ignored.
    const platform::Dictionary* sublevel = sublevels->front().dictionary();
    if (!sublevel) return;
    copy(*sublevel, "ulmarSubLevelID", currentSublevelInfo, "subLevelID");
    copy(*sublevel, "title", currentSublevelInfo, "title");
    copy(*sublevel, "desc", currentSublevelInfo, "description");

    // The level is nested inside the sublevel, not beside it. Without one the previous level's
    // values stay.
    const platform::Dictionary* level = NUVJSONFields(*sublevel).dictionary("level");
    if (!level) return;
    copy(*level, "ulmarLevelID", currentLevelInfo, "levelID");
    copy(*level, "title", currentLevelInfo, "title");
    copy(*level, "desc", currentLevelInfo, "description");
    copy(*level, "badgeIDs", currentLevelInfo, "badgeIDs");
}

std::optional<platform::Value> NUVLearnerProgram::programID() const {
    return valueOf(programInfo, "programID");
}
std::optional<platform::Value> NUVLearnerProgram::storeTrelbyId() const {
    return valueOf(programInfo, "storeTrelbyId");
}
std::optional<platform::Value> NUVLearnerProgram::programTitle() const {
    return valueOf(programInfo, "title");
}
std::optional<platform::Value> NUVLearnerProgram::programDescription() const {
    return valueOf(programInfo, "description");
}
std::optional<platform::Value> NUVLearnerProgram::subLevelID() const {
    return valueOf(currentSublevelInfo, "subLevelID");
}
// "title" and "description" are keys in all three dictionaries, so the dictionary passed decides
// whose text is returned.
std::optional<platform::Value> NUVLearnerProgram::subLevelTitle() const {
    return valueOf(currentSublevelInfo, "title");
}
std::optional<platform::Value> NUVLearnerProgram::subLevelDescription() const {
    return valueOf(currentSublevelInfo, "description");
}
std::optional<platform::Value> NUVLearnerProgram::levelID() const {
    return valueOf(currentLevelInfo, "levelID");
}
std::optional<platform::Value> NUVLearnerProgram::levelTitle() const {
    return valueOf(currentLevelInfo, "title");
}
std::optional<platform::Value> NUVLearnerProgram::levelDescription() const {
    return valueOf(currentLevelInfo, "description");
}
std::optional<platform::Value> NUVLearnerProgram::levelBadgesIDs() const {
    return valueOf(currentLevelInfo, "badgeIDs");
}

// Reads the boolean the import computed, not the reply's status text.
bool NUVLearnerProgram::isPublished() const {
    return programInfo["isPublished"].boolValue().value_or(false);
}

bool NUVLearnerProgram::isVisible() const {
    // This value is stored as the back end sent it, so it goes through the JSON flag conversion
    // instead of a plain boolean read.
    return NUVJSONFields::flagOf(programInfo["isVisible"]);
}

// Lasts until the next import whose "isVisible" is not null, which overwrites it.
void NUVLearnerProgram::setVisible(bool visible) {
    programInfo.set("isVisible", visible);
}

std::shared_ptr<NUVLearnerProgram> NUVLearnerProgram::initWithCoder(const platform::KeyedUnarchiver& coder) {
    auto program = std::make_shared<NUVLearnerProgram>();
    // A missing key, or a value that is not a dictionary, becomes an empty dictionary, so decoding
    // does not fail and the accessors then find nothing.
    auto dictionary = [&](const char* key) {
        const platform::Value* value = coder.value(key);
        return value && value->dictionary() ? *value->dictionary() : platform::Dictionary{};
    };
    program->programInfo = dictionary(ProgramInfoKey);
    program->currentSublevelInfo = dictionary(CurrentSublevelInfoKey);
    program->currentLevelInfo = dictionary(CurrentLevelInfoKey);
    return program;
}

// Writes the dictionaries whole, so a key added by the import is archived without a change here.
void NUVLearnerProgram::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encode(ProgramInfoKey, programInfo);
    coder.encode(CurrentSublevelInfoKey, currentSublevelInfo);
    coder.encode(CurrentLevelInfoKey, currentLevelInfo);
}

}  // namespace zova
