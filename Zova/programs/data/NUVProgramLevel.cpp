/*
 * Turns one level section of a program reply into a stored level with its sublevels. The section
 * names its sublevels only by ID, so their details, like the level's own sections, are looked up
 * among the reply's items by kind, ID and store. The import finds or inserts the level, links it
 * as current if the section says so, copies the section's values and then brings the sublevels in
 * line with the references. The other methods do the item matching, pick the program's resource
 * and workshop sections and build a display title.
 */
#include "Zova/programs/data/NUVProgramLevel.hpp"

#include "Platform/foundation/TextTemplate.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/localization/NUVLearnerProgramLocalization.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevelSection.hpp"
#include "Zova/programs/data/NUVProgramReplyItems.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/internal/ProgramFields.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

namespace {

using Kind = NUVProgramReplyItems::Kind;

// A positive store on the item must be the program's; 0, below or none asks nothing.
bool itemFitsProgramStore(const NUVJSONFields& item, const NUVProgram& program) {
    // For a program of store 7, an item with store 7, store 0 or no store fits, and one with store
    // 3 does not. A program without a store counts as 0 and so refuses an item with a positive
    // store.
    auto store = item.integer("storeTrelbyId");
    return !store || *store < 1 || *store == program.storeTrelbyID().value_or(0);
}

// The type has to match in its exact letter case. An item that lacks the type or the ID does not
// match, since an empty optional never equals a value.
bool matchesItem(const platform::Dictionary& item, const char* type, const char* idKey, std::int64_t ID,
                 const NUVProgram& program) {
    NUVJSONFields fields(item);
    return fields.text("recommendationType") == std::optional<std::string>(type) && fields.integer(idKey) == ID &&
           itemFitsProgramStore(fields, program);
}

// Sharing an ID is not enough, because the item may belong to another store. The candidates are
// tested in the order withID gives them and the first that fits is taken. The result is a borrowed
// pointer, null when none fits.
const platform::Dictionary* firstItem(const NUVProgramReplyItems& items, Kind kind, std::int64_t ID,
                                      const NUVProgram& program) {
    for (const platform::Dictionary* item : items.withID(kind, ID)) {
        // The two kinds keep their ID under different keys: a level item is matched on
        // "ulmarLevelID", a sublevel item on "recommendationID".
        bool fits = kind == Kind::Level ? NUVProgramLevel::matchesLevelItem(*item, ID, program)
                                        : NUVProgramLevel::matchesSublevelItem(*item, ID, program);
        if (fits) return item;
    }
    return nullptr;
}

// Starts from the sublevels the level already has, strikes out those the references confirm and
// deletes the rest. With 1, 2 and 3 stored and references to 2 and 4 that both have a fitting
// item, 2 and 4 are passed on to be updated or inserted, and 1 and 3 are deleted.
void importSublevels(const NUVJSONFields& section, const NUVProgramReplyItems& items,
                     const std::shared_ptr<NUVProgramLevel>& level, const NUVProgram& program,
                     const NUVProgramLevel::Context& context) {
    auto references = section.dictionaries("entities");
    // Without a reference list the stored sublevels stay as they are. A list that is present but
    // confirms none of them deletes them all.
    if (!references) return;
    // A list of its own, so that entries can be struck out here, and sublevels removed from the
    // level in the last loop, without changing what is being iterated.
    auto remaining = level->subLevels().objects();
    for (const platform::Dictionary* entry : *references) {
        if (entry->empty()) continue;
        NUVJSONFields reference(*entry);
        auto entityID = reference.integer("entityId");
        if (!entityID) continue;
        const platform::Dictionary* item = firstItem(items, Kind::Sublevel, *entityID, program);
        // A reference without a fitting item confirms nothing: a stored sublevel with that ID
        // stays in the remaining list and is deleted below.
        if (!item) continue;
        auto recommendationID = NUVJSONFields(*item).number("recommendationID");
        for (const auto& sublevel : level->subLevels().objects())
            if (sublevel->recommendationID() == recommendationID) {
                std::erase(remaining, sublevel);
                break;
            }
        // A reference whose "isCurrent" is no number reads as not current.
        bool current = reference.numberFlag("isCurrent").value_or(false);
        NUVProgramSublevel::insertOrUpdateSublevels(*item, level, current, reference.number("entityDisplayPosition"),
                                                    context);
    }
    for (const auto& sublevel : remaining) {
        // The current link is cleared first, so that the level does not point at a sublevel that
        // is about to be deleted.
        if (level->currentSubLevel() == sublevel) level->setCurrentSubLevel(nullptr);
        level->subLevels().remove(sublevel);
        context->deleteObject(sublevel);
    }
}

}  // namespace

void NUVProgramLevel::insertOrUpdateLevels(const platform::Dictionary& section, const NUVProgramReplyItems& items,
                                           const std::shared_ptr<NUVProgram>& program, const Context& context) {
    if (!program || !context) return;
    NUVJSONFields fields(section);
    auto levelID = fields.number("sectionId");
    if (!levelID) return;
    std::shared_ptr<NUVProgramLevel> level;
    for (const auto& existing : program->levels().objects())
        if (existing->levelID() == *levelID) {
            level = existing;
            break;
        }
    if (!level) {
        level = context->insert<NUVProgramLevel>();
        if (!level) return;
        // Both values are needed at once: the ID lets the next import find this level again, and
        // updateLevelDetails reads the program's modified date through the relation.
        level->setLevelID(*levelID);
        level->setProgram(program);
    }
    // Only a true flag acts here. A section that is not current does not clear the program's link,
    // which moves when another section claims it.
    if (fields.numberFlag("isCurrent").value_or(false)) {
        if (program->currentLevel() != level) program->setCurrentLevel(level);
        // The ID is read from the section because the level's own copy is not refreshed until
        // updateLevelDetails runs below. Without the ID or a fitting "LEVEL" item, the stored
        // sections are left alone.
        if (auto ulmarLevelID = fields.integer("ulmarLevelID"))
            if (const platform::Dictionary* levelItem = firstItem(items, Kind::Level, *ulmarLevelID, *program))
                NUVProgramLevelSection::insertOrUpdateSections(*levelItem, context, program);
    }
    level->updateLevelDetails(section);
    importSublevels(fields, items, level, *program, context);
}

void NUVProgramLevel::updateLevelDetails(const platform::Dictionary& section) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) return;
    setLearnerID(*learnerID);
    NUVJSONFields fields(section);
    setTitle(fields.htmlDecodedText("title"));
    setTitleDescription(fields.htmlDecodedText("description"));
    setCompleted(fields.numberFlag("completed"));
    setLevelReachedDate(fields.number("levelReachedDate"));
    setUlmarLevelID(fields.number("ulmarLevelID"));
    setIsCurrent(fields.numberFlag("isCurrent"));
    setAdditionalText(fields.htmlDecodedText("additionalText"));
    setDisplayPosition(fields.number("displayPosition"));
    setBadgeIDs(programfields::integerList(fields, "badgeIDs"));
    setUserFacingLevelMessage(fields.htmlDecodedText("userFacingLevelMessage"));
    setImageURL(programfields::encodedURL(fields, "userFacingImageURL"));
    setDarkModeImageURL(programfields::encodedURL(fields, "userFacingDarkImageURL"));
    setWarningMessage(fields.htmlDecodedText("warningMessage"));
    setLearnMoreAssetPrincipalID(fields.number("learnMoreAssetPrincipalID"));
    setWarningMessageThreshold(fields.number("warningMessageThreshold"));
    auto owner = program();
    std::optional<std::int64_t> programModified = owner ? owner->modifiedDate() : std::nullopt;
    // Has to run before setModifiedDate: it compares the date kept from the last import with the
    // program's date, and after the overwrite the two would be equal. For a change to show here,
    // the program's own date must already be updated when its levels are imported. A change drops
    // both cached images of the level, the normal and the dark one.
    if (programfields::modifiedDateChanged(modifiedDate(), programModified))
        for (auto kind : {NUVImageTypeProgramLevel, NUVImageTypeProgramLevelDark})
            programfields::dropCachedImage(kind, levelID().value_or(0));
    setModifiedDate(programModified);
    // These messages are stored as sent, without the HTML decoding that the title and description
    // get above.
    setLevelMessageDashboard(fields.text("levelMessageDashboard"));
    setLevelMessageJourney(fields.text("levelMessageJourney"));
    setLevelCompletionMessage(fields.text("levelCompletionMessage"));
    setWorkshopCount(fields.number("workshopCount"));
    setAssetModuleCategoryID(fields.number("assetModuleCategoryID"));
    setCourseModuleCategoryID(fields.number("courseModuleCategoryID"));
    setMoreResourcesMessage(fields.text("moreResourcesMessage"));
    setSectionType(fields.text("sectionType"));
    setResetIntervalMonths(fields.number("resetIntervalMonths"));
    setResetFrom(fields.number("resetFrom"));
    setHidden(fields.numberFlag("hidden"));
    // The value is copied, since the pointer refers to the section being read. An absent key
    // clears the attribute.
    const platform::Value* modules = fields.value("taskModules");
    setTaskModules(modules ? std::optional<platform::Value>(*modules) : std::nullopt);
    setAssetModuleCategoryTitle(fields.text("assetModuleCategoryTitle"));
    setAssetModuleCategoryItem(fields.text("assetModuleCategoryItem"));
}

bool NUVProgramLevel::matchesLevelItem(const platform::Dictionary& item, std::int64_t ulmarLevelID,
                                       const NUVProgram& program) {
    return matchesItem(item, "LEVEL", "ulmarLevelID", ulmarLevelID, program);
}

bool NUVProgramLevel::matchesSublevelItem(const platform::Dictionary& item, std::int64_t recommendationID,
                                          const NUVProgram& program) {
    return matchesItem(item, "SUBLEVEL", "recommendationID", recommendationID, program);
}

void NUVProgramLevel::assignResourceSections(
    const std::optional<std::vector<std::shared_ptr<NUVProgramLevelSection>>>& sections, NUVProgram& program) {
    // Without a list both relations stay as they are. Null entries and other section types are
    // passed over.
    if (!sections) return;
    for (const auto& section : *sections) {
        if (!section) continue;
        if (section->sectionType() == "MORE_RESOURCES") program.setCurrentLevelResource(section);
        else if (section->sectionType() == "COURSES") program.setCurrentLevelWorkshop(section);
    }
}

std::optional<std::string> NUVProgramLevel::userLevelTitle() const {
    auto owner = program();
    auto levelTitle = title();
    if (!levelTitle || !owner) return std::nullopt;
    auto programTitle = owner->title();
    if (!programTitle) return std::nullopt;
    std::string format =
        NUVLocalization::sharedLocalizer().localizedStringForKey(NUVLearnerProgramLocalization::LevelWithProgramTitleKey);
    // The order of the values matters to the localized format: the level's title comes first, the
    // program's second.
    return platform::TextTemplate::fill(format, {*levelTitle, *programTitle});
}

}  // namespace zova
