#pragma once
// What the learn library adds to the app at launch: its entities and the hooks through which the
// layers below reach its store.

namespace platform {
class ManagedObjectModelBuilder;
}

namespace zova {

// The asset metadata, learner records, categories and sections in CommonConfig; the submitted
// assessments and searched texts in HistoryConfig.
[[nodiscard]] bool registerLearnEntities(platform::ManagedObjectModelBuilder& builder);
// The asset records of the common file and their learner records, categories and sections.
[[nodiscard]] bool registerLearnContentEntities(platform::ManagedObjectModelBuilder& builder);

// The hooks through which the layers below reach the learn store: the sign-in sweep's (the asset
// metadata entity it batch-deletes), the failed rating's and the silent download's.
void installLearnStoreHooks();

}  // namespace zova
