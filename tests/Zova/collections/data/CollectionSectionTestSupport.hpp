#pragma once
// Fetched sections written in a line each, the learner's records behind their entries made in the
// learn store's main context, the section texts downloaded as the tenant's, and the read sections
// written back as text so a case shows what the reader kept.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/collections/data/CollectionSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningSectionInfo.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "tests/Zova/learn/data/sections/SectionsTestSupport.hpp"

namespace collectionsectiontest {

using zova::CollectionSection;
using zova::ZOVAEntity;
using Info = zova::NUVGuidedLearningSectionInfo;
using InfoEntity = zova::NUVGuidedLearningSectionEntity;
using Infos = std::vector<Info>;

// An entry dictionary of that kind and IDs with any further keys.
inline InfoEntity row(const char* kind, std::int64_t id, std::int64_t principal, platform::Dictionary more = {},
                      std::shared_ptr<platform::ManagedObject> record = nullptr) {
    platform::Dictionary values{{"entityType", kind}, {"entityId", id}, {"entityPrincipalId", principal}};
    for (auto& [key, value] : more) values.set(key, value);
    return InfoEntity{std::move(values), std::move(record)};
}

// One line per section: "ID 'title' n=2 mandatory completed badges=7,8 collapsed:" and each entry
// as its identifier, "@position", "!" when flagged mandatory, "~" when flagged not mandatory.
inline std::string described(const CollectionSection::Sections& sections) {
    std::string text;
    for (const auto& section : sections) {
        if (!text.empty()) text += "\n";
        text += std::to_string(section->sectionID);
        if (section->title) text += " '" + *section->title + "'";
        if (section->requiredForCompletion) text += " n=" + std::to_string(*section->requiredForCompletion);
        if (section->isMandatoryCompletion) text += " mandatory";
        if (section->isCompleted) text += " completed";
        if (section->badgeIDs) {
            text += " badges=";
            for (std::size_t i = 0; i < section->badgeIDs->size(); ++i)
                text += (i ? "," : "") + std::to_string((*section->badgeIDs)[i]);
        }
        if (!section->isExpanded) text += " collapsed";
        text += ":";
        if (!section->entities) text += " (no list)";
        for (const auto& entry : section->entities.value_or(CollectionSection::Entries{})) {
            text += " " + entry->identifier;
            if (entry->displayPosition) text += "@" + std::to_string(*entry->displayPosition);
            if (entry->isMandatory) text += *entry->isMandatory ? "!" : "~";
        }
    }
    return text;
}

class CollectionSectionTest : public sectionstest::SectionsTest {
protected:
    void SetUp() override {
        SectionsTest::SetUp();
        zova::NUVLocalization::sharedLocalizer().clear();
    }
    void TearDown() override {
        zova::NUVLocalization::sharedLocalizer().clear();
        SectionsTest::TearDown();
    }
    // The requirement texts as the tenant sends them (mixed case: the reader upper-cases).
    void downloadSectionTexts() {
        platform::Dictionary texts{{"VST.COLLECTION.SECTION.OPTIONAL.TITLE", "Optional"},
                                   {"VST.COLLECTION.COMPLETEALLREQUIRED.TEXT", "Complete all required"},
                                   {"VST.COLLECTION.SECTION.COMPLETEALL.TITLE", "Complete all"},
                                   {"VST.COLLECTION.SECTION.COMPLETEANY.TITLE", "Complete any %@"}};
        platform::Error error;
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(
            platform::Dictionary{{"ZOVA", platform::Value(std::move(texts))}}, "en_US", &error));
        zova::NUVLocalization::sharedLocalizer().clear();
    }
};

}  // namespace collectionsectiontest
