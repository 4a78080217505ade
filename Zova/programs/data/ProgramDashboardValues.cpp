/*
 * Gives the dashboard's plain values their construction, comparison and hashing. An activity type
 * pairs a kind with a payload, either shared task pointers or owned activity rows; level
 * activities and section states build their own equality and hash on it. Tasks count by identity
 * and rows by their uuid, in equality and hash alike, so equal values get equal hashes. Because
 * addresses are mixed in, such hashes mean something within one run and must not be stored.
 */
#include "Zova/programs/data/ProgramDashboardValues.hpp"

#include <string_view>

#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"

namespace zova {

namespace {

// The running seed feeds into each step, so the result depends on the order of the calls: the same
// two values mixed the other way round generally give another hash.
void mix(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

// Mixing presence first tells an absent value from a present zero or empty string: absent mixes 0
// alone, present mixes 1 and then the value's hash.
template <class T>
void mixOptional(std::size_t& seed, const std::optional<T>& value) {
    mix(seed, value ? 1 : 0);
    if (value) mix(seed, std::hash<T>{}(*value));
}

// Negative zero hashes as zero, as it compares equal to it.
template <class T>
void mixNumber(std::size_t& seed, T value) {
    mix(seed, std::hash<T>{}(value == 0 ? T(0) : value));
}

// Hashes the address, not the contents, so a change inside the object leaves the hash as it was. A
// null pointer is accepted.
void mixObject(std::size_t& seed, const void* object) { mix(seed, std::hash<const void*>{}(object)); }

void mixUUID(std::size_t& seed, const platform::UUID& uuid) {
    for (std::uint8_t byte : uuid.bytes()) mix(seed, byte);
}

// One shared empty list lets rows() return a reference even when no rows are stored. It is not
// destroyed at exit, so such a reference stays valid.
const NUVActivityType::Details& noRows() {
    static const auto* empty = new NUVActivityType::Details();  // lives for the process
    return *empty;
}

bool isTaskCase(NUVActivityType::Case kind) {
    return kind == NUVActivityType::Case::listTasks || kind == NUVActivityType::Case::calendarTasks ||
           kind == NUVActivityType::Case::otherTasks;
}

}  // namespace

NUVActivityType::NUVActivityType() = default;
// An empty row list is stored as null, so having no rows has a single form. hasEmptyPayload relies
// on this and tests just the pointer.
NUVActivityType::NUVActivityType(Case kind, Tasks tasks, std::unique_ptr<Details> rows)
    : case_(kind), tasks_(std::move(tasks)), rows_(rows && !rows->empty() ? std::move(rows) : nullptr) {}
// The rows are copied in full because each value owns its own; the tasks are shared, so just their
// pointers are copied.
NUVActivityType::NUVActivityType(const NUVActivityType& other)
    : case_(other.case_), tasks_(other.tasks_), rows_(other.rows_ ? std::make_unique<Details>(*other.rows_) : nullptr) {}
// A moved-from value keeps its kind but loses its tasks and rows.
NUVActivityType::NUVActivityType(NUVActivityType&&) noexcept = default;
NUVActivityType& NUVActivityType::operator=(const NUVActivityType& other) {
    // The copy is complete before the old payload is released. If copying throws, this value is
    // unchanged, and the source may even be the activityType of one of its own rows.
    if (this != &other) *this = NUVActivityType(other);
    return *this;
}
NUVActivityType& NUVActivityType::operator=(NUVActivityType&&) noexcept = default;
NUVActivityType::~NUVActivityType() = default;

NUVActivityType NUVActivityType::listTasks(Tasks tasks) { return {Case::listTasks, std::move(tasks), nullptr}; }
NUVActivityType NUVActivityType::calendarTasks(Tasks tasks) { return {Case::calendarTasks, std::move(tasks), nullptr}; }
NUVActivityType NUVActivityType::otherTasks(Tasks tasks) { return {Case::otherTasks, std::move(tasks), nullptr}; }
// The constructor drops an empty list, so workshops without rows equals ofCase(Case::workshops).
NUVActivityType NUVActivityType::workshops(Details rows) {
    return {Case::workshops, {}, std::make_unique<Details>(std::move(rows))};
}
NUVActivityType NUVActivityType::resources(Details rows) {
    return {Case::resources, {}, std::make_unique<Details>(std::move(rows))};
}
NUVActivityType NUVActivityType::unknown() { return {}; }
NUVActivityType NUVActivityType::ofCase(Case kind) { return {kind, {}, nullptr}; }

const NUVActivityType::Details& NUVActivityType::rows() const { return rows_ ? *rows_ : noRows(); }
bool NUVActivityType::hasEmptyPayload() const { return tasks_.empty() && !rows_; }

// These texts are also matching keys: moduleKind uses them as prefixes, and the completion lookups
// compare them with lowercased stored types. They must stay lower case, and changing one changes
// which modules and completions are recognised.
const char* NUVActivityType::text() const {
    switch (case_) {
        case Case::listTasks: return "list";
        case Case::calendarTasks: return "calendar";
        case Case::otherTasks: return "other";
        case Case::workshops: return "workshops";
        case Case::resources: return "resources";
        case Case::unknown: break;
    }
    return "unknown";
}

// Drops the payload so that groups of one kind share a key whatever tasks or rows they hold.
NUVActivityType NUVActivityType::sectionKey() const { return ofCase(case_); }

// Tasks compare by pointer and rows by uuid, both in order. Two values whose rows differ in title
// or completion but share their uuids are therefore equal.
bool NUVActivityType::operator==(const NUVActivityType& other) const {
    if (case_ != other.case_ || tasks_ != other.tasks_) return false;
    const Details& mine = rows();
    const Details& theirs = other.rows();
    // The sizes must agree before the loop, which indexes both lists with the same counter.
    if (mine.size() != theirs.size()) return false;
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (mine[i].uuid != theirs[i].uuid) return false;
    return true;
}

std::size_t NUVActivityType::hash() const {
    std::size_t seed = 0;
    // Only the payload that belongs to the kind is mixed. Equality looks at both payloads, which
    // is stricter, so equal values still hash alike.
    if (isTaskCase(case_)) {
        mix(seed, tasks_.size());
        for (const auto& task : tasks_) mixObject(seed, task.get());
    } else if (case_ != Case::unknown) {
        mix(seed, rows().size());
        for (const auto& row : rows()) mixUUID(seed, row.uuid);
    }
    // The hashing names of the row kinds are singular, unlike their texts.
    static constexpr std::string_view names[] = {"list", "calendar", "other", "workshop", "resource", "unknown"};
    // The array is indexed by the numeric value of the case, so its order must follow the enum,
    // and a new case needs an entry here.
    mix(seed, std::hash<std::string_view>{}(names[static_cast<int>(case_)]));
    return seed;
}

// The uuid alone decides, so a row keeps its hash when its title or completion changes.
std::size_t ProgramActivityDetail::hash() const {
    std::size_t seed = 0;
    mixUUID(seed, uuid);
    return seed;
}

bool ProgramLevelActivity::operator==(const ProgramLevelActivity& other) const {
    return title == other.title && itemTitle == other.itemTitle && requiredForCompletion == other.requiredForCompletion &&
           totalCount == other.totalCount && completedCount == other.completedCount && taskType == other.taskType &&
           availableTasks == other.availableTasks && isExpanded == other.isExpanded;
}

// Mixes the same fields that equality compares. A field may be left out here, but one mixed here
// and not compared above would let equal values hash differently.
std::size_t ProgramLevelActivity::hash() const {
    std::size_t seed = 0;
    mixOptional(seed, title);
    mixOptional(seed, itemTitle);
    mix(seed, std::hash<std::int64_t>{}(requiredForCompletion));
    mix(seed, std::hash<std::int64_t>{}(totalCount));
    mix(seed, std::hash<std::int64_t>{}(completedCount));
    mix(seed, taskType.hash());
    // The presence mark keeps a missing list apart from an empty one, which also compare as
    // different.
    mix(seed, availableTasks ? 1 : 0);
    if (availableTasks) {
        mix(seed, availableTasks->size());
        for (const auto& task : *availableTasks) mixObject(seed, task.get());
    }
    mix(seed, isExpanded ? 1 : 0);
    return seed;
}

// The section keys carry no payload, so each equals the sectionKey() of an activity of its kind.
// Look up a group by that key, because its own taskType stops matching as soon as it holds tasks
// or rows.
const NUVActivityType& ProgramSectionStatus::listTasksSection() {
    static const auto* key = new NUVActivityType(NUVActivityType::listTasks());  // lives for the process
    return *key;
}
const NUVActivityType& ProgramSectionStatus::monthlyTasksSection() {
    static const auto* key = new NUVActivityType(NUVActivityType::calendarTasks());
    return *key;
}
const NUVActivityType& ProgramSectionStatus::otherTasksSection() {
    static const auto* key = new NUVActivityType(NUVActivityType::otherTasks());
    return *key;
}
// The empty row list passed by default is stored as null, so this key too has no payload.
const NUVActivityType& ProgramSectionStatus::workshopsSection() {
    static const auto* key = new NUVActivityType(NUVActivityType::workshops());
    return *key;
}
const NUVActivityType& ProgramSectionStatus::resourcesSection() {
    static const auto* key = new NUVActivityType(NUVActivityType::resources());
    return *key;
}

bool ProgramSectionStatus::operator==(const ProgramSectionStatus& other) const {
    return expandedActivities == other.expandedActivities && programId == other.programId;
}

std::size_t ProgramSectionStatus::hash() const {
    std::size_t seed = 0;
    mix(seed, expandedActivities.size());
    // Kinds are mixed in the order the container yields them, each with its payload, if it has
    // one.
    for (const auto& kind : expandedActivities) mix(seed, kind.hash());
    mixOptional(seed, programId);
    return seed;
}

std::size_t ProgramProgress::hash() const {
    std::size_t seed = 0;
    mixOptional(seed, currentLevel);
    mixOptional(seed, nextLevel);
    mix(seed, isLastLevel ? 1 : 0);
    // The percentage goes through mixNumber so that both zeros, which compare equal, give one
    // hash.
    mixNumber(seed, progressPercent);
    mixOptional(seed, progressMessage);
    return seed;
}

std::size_t ProgramStreak::hash() const {
    std::size_t seed = 0;
    mix(seed, std::hash<std::string>{}(title));
    mix(seed, std::hash<std::string>{}(subtitle));
    mixOptional(seed, chevronShouldHide);
    mixOptional(seed, streakCount);
    mixOptional(seed, streakLevelCount);
    // Presence is mixed by hand because mixOptional would hash the number directly and skip the
    // treatment of zero in mixNumber.
    mix(seed, progress ? 1 : 0);
    if (progress) mixNumber(seed, *progress);
    mix(seed, shouldAnimateProgress ? 1 : 0);
    mixObject(seed, task.get());
    return seed;
}

std::size_t ProgramOverview::hash() const {
    std::size_t seed = 0;
    mixOptional(seed, name);
    mixOptional(seed, currentLevel);
    mixOptional(seed, currentLevelId);
    mixOptional(seed, imageURL);
    mixOptional(seed, darkModeImageURL);
    return seed;
}

std::size_t ProgramMoreResources::hash() const {
    std::size_t seed = 0;
    mix(seed, std::hash<std::string>{}(title));
    mixOptional(seed, imageURL);
    mixOptional(seed, darkModeImageURL);
    mixOptional(seed, isCompleted);
    mixOptional(seed, timeOnTask);
    // The entity counts by address: two entries with the same texts but different records
    // generally hash differently.
    mixObject(seed, entity.get());
    return seed;
}

std::size_t ComplianceActivity::hash() const {
    std::size_t seed = 0;
    // Looping over pointers avoids copying the strings. Their order matters, since swapping title
    // and activityID generally changes the hash.
    for (const std::string* text : {&title, &activityID, &accessibilityLabel, &accessibilityValue})
        mix(seed, std::hash<std::string>{}(*text));
    mix(seed, static_cast<std::size_t>(activityStaus));
    // The task and the streak level are mixed by address and may be null.
    mixObject(seed, complianceTask.get());
    mixObject(seed, streakLevel.get());
    return seed;
}

}  // namespace zova
