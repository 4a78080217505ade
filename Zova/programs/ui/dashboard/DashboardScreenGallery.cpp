// The dashboard in the screen catalogue, and the entity router's program route: Discover's hook
// makes this library's dashboard, so Discover never depends on the programs screens.
//
// Catalogue: "programs.dashboard" (the monthly program, every group open; `--appearance dark`,
// `--profile tablet`, `--category accessibility-extra-extra-extra-large` for the other pictures),
// "programs.dashboard.quarterly" (twelve quarters in rows of four, no streak row) and
// "programs.dashboard.loading" (the program without its details: overview and journey, the
// spinner while it asks). A throwaway store is filled through the program list's and the level
// journeys' own save steps from a trimmed copy of the dashboard fixtures, on the fixtures' date.

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/kit/gallery/GalleryPictures.hpp"
#include "Zova/kit/gallery/GalleryWaits.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramLevelJourney.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/cells/ProgramGalleryStore.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardViewControllerV2.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {

namespace {

// The learner the gallery signs in as; dashboardGalleryUseStore puts it into the session details.
// The programs JSON also has a 501, as an ulmarLevelID, but that is a level and has no tie to this
// value.
constexpr std::int64_t DashboardGalleryLearner = 501;
// The store id that dashboardGalleryDetails asks for, so it must equal the storeTrelbyId of the
// two programs and the storeId of both journeys. A few records carry another value on purpose of
// the data: level list 501, sublevel 3003 and task 2003 have 0, and task 2102 has null. Keep those
// apart when changing this number.
constexpr std::int64_t DashboardGalleryStore = 301;
// Matches ulmarProgramID in the programs JSON and programId in the journeys JSON. The same
// program's recommendationID is 100, which is not the id used for lookups here.
constexpr std::int64_t DashboardGalleryMonthly = 10;
// Same kind of id as the monthly one: ulmarProgramID 20, while its recommendationID is 200. Both
// ids are also the keys under which the open groups are saved.
constexpr std::int64_t DashboardGalleryQuarterly = 20;
// 2026-07-15 16:00 UTC, the day the fixtures' tasks and periods are set around.
constexpr double DashboardGalleryNow = 1'784'131'200;

// Programs 10 (monthly: list tasks, calendar tasks with the warning, other tasks, workshops) and 20
// (quarterly) of store 301 with their levels, sublevels and tasks, as the program list sends them.
const char* const DashboardGalleryProgramsJSON =
    R"_({"recommendations":[{"recommendationType":"PROGRAM","recommendationID":100,"ulmarProgramID":10,"storeTrelbyId")_"
    R"_(:301,"title":"Monthly Store Compliance","status":"ACTIVE","programEntryDate":1767225600000,"calendarTaskView":)_"
    R"_("MONTHLY","optInEnabled":0,"optOutEnabled":0,"hideJourney":0,"sections":[{"sectionType":"LEVEL","sectionId":10)_"
    R"_(01,"ulmarLevelID":501,"isCurrent":1,"displayPosition":1,"title":"Level 1 &amp; more","completed":0,"levelReach)_"
    R"_(edDate":1767225600000,"userFacingLevelMessage":"You are at level 1","userFacingImageURL":"https://cdn.zova.exa)_"
    R"_(mple/levels/1001.png","userFacingDarkImageURL":"https://cdn.zova.example/levels/1001-dark.png","warningMessage)_"
    R"_(":"You missed the last two monthly checks: complete this month's to stay compliant","warningMessageThreshold":)_"
    R"_(2,"levelMessageDashboard":"Dashboard &amp; message","workshopCount":2,"assetModuleCategoryID":11,"courseModule)_"
    R"_(CategoryID":12,"moreResourcesMessage":"Keep learning with these picks for your level","hidden":false,"taskModu)_"
    R"_(les":[{"moduleType":"LIST","displayPosition":1,"requiredForCompletion":3,"requiredCount":3,"moduleCategoryTitl)_"
    R"_(e":"Store tasks","moduleCategoryItem":"Task"},{"moduleType":"CALENDAR","displayPosition":2,"requiredForComplet)_"
    R"_(ion":6,"requiredCount":6,"warningMessageThreshold":2,"moduleCategoryTitle":"Monthly compliance","moduleCategor)_"
    R"_(yItem":"Check"},{"moduleType":"OTHER","displayPosition":3,"moduleCategoryTitle":"Other tasks","moduleCategoryI)_"
    R"_(tem":"Task"}],"assetModuleCategoryTitle":"Resources","assetModuleCategoryItem":"resource","entities":[{"entity)_"
    R"_(Id":3001,"isCurrent":1,"entityDisplayPosition":1},{"entityId":3002,"isCurrent":0,"entityDisplayPosition":2},{")_"
    R"_(entityId":3003,"entityDisplayPosition":3},{"entityId":3999,"isCurrent":0,"entityDisplayPosition":4}]},{"sectio)_"
    R"_(nType":"LEVEL","sectionId":1002,"ulmarLevelID":502,"isCurrent":0,"displayPosition":2,"title":"Level 2 &amp; mo)_"
    R"_(re","completed":0,"levelReachedDate":1767225600000,"userFacingLevelMessage":"You are at level 2","userFacingIm)_"
    R"_(ageURL":"https://cdn.zova.example/levels/1002 image.png","userFacingDarkImageURL":"https://cdn.zova.example/le)_"
    R"_(vels/1002-dark.png","warningMessage":"Complete your tasks &amp; stay compliant","warningMessageThreshold":2,"l)_"
    R"_(evelMessageDashboard":"Dashboard &amp; message","workshopCount":2,"assetModuleCategoryID":11,"courseModuleCate)_"
    R"_(goryID":12,"moreResourcesMessage":"More to learn","hidden":false,"taskModules":[{"moduleType":"CALENDAR","requ)_"
    R"_(iredForCompletion":2,"warningMessageThreshold":2},{"moduleType":"LIST","requiredForCompletion":1}],"assetModul)_"
    R"_(eCategoryTitle":"Resources","assetModuleCategoryItem":"resource","entities":[{"entityId":3004,"isCurrent":0,"e)_"
    R"_(ntityDisplayPosition":1}]},{"sectionType":"TASK","entities":[{"entityId":2001,"entityDisplayPosition":1},{"ent)_"
    R"_(ityId":2002,"entityDisplayPosition":2},{"entityId":2003},{"entityId":2011,"entityDisplayPosition":4},{"entityI)_"
    R"_(d":2012,"entityDisplayPosition":5},{"entityId":2013,"entityDisplayPosition":6},{"entityId":2014,"entityDisplay)_"
    R"_(Position":7},{"entityId":2015,"entityDisplayPosition":8},{"entityId":2016,"entityDisplayPosition":9},{"entityI)_"
    R"_(d":2017,"entityDisplayPosition":10}]}]},{"recommendationType":"PROGRAM","recommendationID":200,"ulmarProgramID)_"
    R"_(":20,"storeTrelbyId":301,"title":"Quarterly Store Compliance","status":"ACTIVE","programEntryDate":17672256000)_"
    R"_(00,"calendarTaskView":"QUARTERLY","optInEnabled":0,"optOutEnabled":0,"hideJourney":0,"sections":[{"sectionType)_"
    R"_(":"LEVEL","sectionId":1101,"ulmarLevelID":601,"isCurrent":1,"displayPosition":1,"title":"Level 1 &amp; more",")_"
    R"_(completed":0,"levelReachedDate":1767225600000,"userFacingLevelMessage":"You are at level 1","userFacingImageUR)_"
    R"_(L":"https://cdn.zova.example/levels/1101 image.png","userFacingDarkImageURL":"https://cdn.zova.example/levels/)_"
    R"_(1101-dark.png","warningMessage":"Complete your tasks &amp; stay compliant","warningMessageThreshold":2,"levelM)_"
    R"_(essageDashboard":"Dashboard &amp; message","workshopCount":2,"assetModuleCategoryID":11,"courseModuleCategoryI)_"
    R"_(D":12,"moreResourcesMessage":"More to learn","hidden":false,"taskModules":[{"moduleType":"CALENDAR","requiredF)_"
    R"_(orCompletion":2,"warningMessageThreshold":2,"requiredCount":4,"moduleCategoryTitle":"Quarterly compliance","mo)_"
    R"_(duleCategoryItem":"Check"},{"moduleType":"LIST","requiredForCompletion":1,"requiredCount":1,"moduleCategoryTit)_"
    R"_(le":"Store tasks","moduleCategoryItem":"Task"}],"assetModuleCategoryTitle":"Resources","assetModuleCategoryIte)_"
    R"_(m":"resource","entities":[{"entityId":3101,"isCurrent":1,"entityDisplayPosition":1}]},{"sectionType":"LEVEL",")_"
    R"_(sectionId":1102,"ulmarLevelID":602,"isCurrent":0,"displayPosition":2,"title":"Level 2 &amp; more","completed":)_"
    R"_(0,"levelReachedDate":1767225600000,"userFacingLevelMessage":"You are at level 2","userFacingImageURL":"https:/)_"
    R"_(/cdn.zova.example/levels/1102 image.png","userFacingDarkImageURL":"https://cdn.zova.example/levels/1102-dark.p)_"
    R"_(ng","warningMessage":"Complete your tasks &amp; stay compliant","warningMessageThreshold":2,"levelMessageDashb)_"
    R"_(oard":"Dashboard &amp; message","workshopCount":2,"assetModuleCategoryID":11,"courseModuleCategoryID":12,"more)_"
    R"_(ResourcesMessage":"More to learn","hidden":true,"taskModules":[{"moduleType":"CALENDAR","requiredForCompletion)_"
    R"_(":2,"warningMessageThreshold":2,"requiredCount":4,"moduleCategoryTitle":"Quarterly compliance","moduleCategory)_"
    R"_(Item":"Check"},{"moduleType":"LIST","requiredForCompletion":1,"requiredCount":1,"moduleCategoryTitle":"Store t)_"
    R"_(asks","moduleCategoryItem":"Task"}],"assetModuleCategoryTitle":"Resources","assetModuleCategoryItem":"resource)_"
    R"_(","entities":[]},{"sectionType":"LEVEL","sectionId":1103,"ulmarLevelID":603,"isCurrent":0,"displayPosition":3,)_"
    R"_("title":"Level 3 &amp; more","completed":0,"levelReachedDate":1767225600000,"userFacingLevelMessage":"You are )_"
    R"_(at level 3","userFacingImageURL":"https://cdn.zova.example/levels/1103 image.png","userFacingDarkImageURL":"ht)_"
    R"_(tps://cdn.zova.example/levels/1103-dark.png","warningMessage":"Complete your tasks &amp; stay compliant","warn)_"
    R"_(ingMessageThreshold":2,"levelMessageDashboard":"Dashboard &amp; message","workshopCount":2,"assetModuleCategor)_"
    R"_(yID":11,"courseModuleCategoryID":12,"moreResourcesMessage":"More to learn","hidden":false,"taskModules":[{"mod)_"
    R"_(uleType":"CALENDAR","requiredForCompletion":2,"warningMessageThreshold":2,"requiredCount":4,"moduleCategoryTit)_"
    R"_(le":"Quarterly compliance","moduleCategoryItem":"Check"},{"moduleType":"LIST","requiredForCompletion":1,"requi)_"
    R"_(redCount":1,"moduleCategoryTitle":"Store tasks","moduleCategoryItem":"Task"}],"assetModuleCategoryTitle":"Reso)_"
    R"_(urces","assetModuleCategoryItem":"resource","entities":[]},{"sectionType":"task","entities":[{"entityId":2101,)_"
    R"_("entityDisplayPosition":1},{"entityId":2102,"entityDisplayPosition":2}]}]},{"recommendationType":"LEVEL","ulma)_"
    R"_(rLevelID":501,"storeTrelbyId":0,"sections":[{"sectionId":9001,"sectionType":"MORE_RESOURCES","ulmarLevelID":50)_"
    R"_(1,"ulmarProgramID":10,"title":"More_Resources","workingTitle":"more_resources","order":1,"displayPosition":1,")_"
    R"_(hidden":false,"isCurrent":true,"completed":false,"requiredForCompletion":1,"mandatoryCompletion":0,"workshopCo)_"
    R"_(unt":2,"moreResourcesMessage":"Keep learning with these picks for your level","entities":[{"entityId":2025,"en)_"
    R"_(tityType":"ASSET","isMandatory":false},{"entityId":9104,"entityType":"RECOMMENDATION","isMandatory":false},{"e)_"
    R"_(ntityId":9201,"entityType":"WRAPPER","isMandatory":false}],"taskModules":null},{"sectionId":9002,"sectionType")_"
    R"_(:"COURSES","ulmarLevelID":501,"ulmarProgramID":10,"title":"Courses","workingTitle":"courses","order":1,"displa)_"
    R"_(yPosition":1,"hidden":false,"isCurrent":true,"completed":false,"requiredForCompletion":1,"mandatoryCompletion")_"
    R"_(:0,"workshopCount":2,"moreResourcesMessage":"See more","entities":[{"entityId":4001,"entityType":"ASSET","isMa)_"
    R"_(ndatory":true},{"entityId":4002,"entityType":"COURSE","isMandatory":true}],"taskModules":null,"courseModuleCat)_"
    R"_(egoryTitle":"Workshops","courseModuleCategoryItem":"Workshop"},{"sectionId":9003,"sectionType":"BADGES","ulmar)_"
    R"_(LevelID":501,"ulmarProgramID":10,"title":"Badges","workingTitle":"badges","order":1,"displayPosition":1,"hidde)_"
    R"_(n":false,"isCurrent":true,"completed":false,"requiredForCompletion":1,"mandatoryCompletion":0,"workshopCount":)_"
    R"_(2,"moreResourcesMessage":"See more","entities":[{"entityId":4001,"entityType":"ASSET","isMandatory":true},{"en)_"
    R"_(tityId":4002,"entityType":"COURSE","isMandatory":true}],"taskModules":null}]},{"recommendationType":"LEVEL","u)_"
    R"_(lmarLevelID":502,"storeTrelbyId":301,"sections":[{"sectionId":9004,"sectionType":"MORE_RESOURCES","ulmarLevelI)_"
    R"_(D":502,"ulmarProgramID":10,"title":"More_Resources","workingTitle":"more_resources","order":1,"displayPosition)_"
    R"_(":1,"hidden":false,"isCurrent":true,"completed":false,"requiredForCompletion":1,"mandatoryCompletion":0,"works)_"
    R"_(hopCount":2,"moreResourcesMessage":"See more","entities":[{"entityId":4001,"entityType":"ASSET","isMandatory":)_"
    R"_(true},{"entityId":4002,"entityType":"COURSE","isMandatory":true}],"taskModules":null}]},{"recommendationType":)_"
    R"_("LEVEL","ulmarLevelID":601,"storeTrelbyId":301,"sections":[{"sectionId":9101,"sectionType":"MORE_RESOURCES","u)_"
    R"_(lmarLevelID":601,"ulmarProgramID":20,"title":"More_Resources","workingTitle":"more_resources","order":1,"displ)_"
    R"_(ayPosition":1,"hidden":false,"isCurrent":true,"completed":false,"requiredForCompletion":1,"mandatoryCompletion)_"
    R"_(":0,"workshopCount":2,"moreResourcesMessage":"See more","entities":[{"entityId":4001,"entityType":"ASSET","isM)_"
    R"_(andatory":true},{"entityId":4002,"entityType":"COURSE","isMandatory":true}],"taskModules":null}]},{"recommenda)_"
    R"_(tionType":"SUBLEVEL","recommendationID":3001,"ulmarSubLevelID":13001,"ulmarProgramID":10,"storeTrelbyId":301,")_"
    R"_(title":"Open the store","completionDate":null,"completed":0,"ulmarCompletion":0,"isMandatory":1,"programEntryD)_"
    R"_(ate":1767225600000,"optInEnabled":0,"sections":[{"sectionId":8001,"sectionType":"SUBLEVEL","title":"Open the s)_"
    R"_(tore section","completed":false,"displayPosition":1,"requiredForCompletion":2,"entities":[{"entityId":2025,"en)_"
    R"_(tityType":"ASSET","isMandatory":true},{"entityId":2013,"entityType":"ASSET","isMandatory":true}]}]},{"recommen)_"
    R"_(dationType":"SUBLEVEL","recommendationID":3002,"ulmarSubLevelID":13002,"ulmarProgramID":10,"storeTrelbyId":301)_"
    R"_(,"title":"Greet visitors","completionDate":null,"completed":0,"ulmarCompletion":0,"isMandatory":1,"programEntr)_"
    R"_(yDate":1767225600000,"optInEnabled":0,"sections":[{"sectionId":8002,"sectionType":"SUBLEVEL","title":"Greet vi)_"
    R"_(sitors section","completed":false,"displayPosition":1,"requiredForCompletion":1,"entities":[{"entityId":4999,")_"
    R"_(entityType":"ASSET","isMandatory":true}]}]},{"recommendationType":"SUBLEVEL","recommendationID":3003,"ulmarSub)_"
    R"_(LevelID":13003,"ulmarProgramID":10,"storeTrelbyId":0,"title":"Collection walk","completionDate":null,"complete)_"
    R"_(d":0,"ulmarCompletion":0,"isMandatory":1,"programEntryDate":1767225600000,"optInEnabled":0,"sections":[{"secti)_"
    R"_(onId":8003,"sectionType":"SUBLEVEL","title":"Collection walk section","completed":false,"displayPosition":1,"r)_"
    R"_(equiredForCompletion":1,"entities":[{"entityId":4300,"entityType":"RECOMMENDATION","isMandatory":true}]}]},{"r)_"
    R"_(ecommendationType":"SUBLEVEL","recommendationID":3004,"ulmarSubLevelID":13004,"ulmarProgramID":10,"storeTrelby)_"
    R"_(Id":301,"title":"Course day","completionDate":null,"completed":0,"ulmarCompletion":0,"isMandatory":1,"programE)_"
    R"_(ntryDate":1767225600000,"optInEnabled":0,"sections":[{"sectionId":8004,"sectionType":"SUBLEVEL","title":"Cours)_"
    R"_(e day section","completed":false,"displayPosition":1,"requiredForCompletion":1,"entities":[{"entityId":4002,"e)_"
    R"_(ntityType":"COURSE","isMandatory":true}]}]},{"recommendationType":"SUBLEVEL","recommendationID":3101,"ulmarSub)_"
    R"_(LevelID":13101,"ulmarProgramID":20,"storeTrelbyId":301,"title":"Quarter start","completionDate":null,"complete)_"
    R"_(d":0,"ulmarCompletion":0,"isMandatory":1,"programEntryDate":1767225600000,"optInEnabled":0,"sections":[{"secti)_"
    R"_(onId":8101,"sectionType":"SUBLEVEL","title":"Quarter start section","completed":false,"displayPosition":1,"req)_"
    R"_(uiredForCompletion":1,"entities":[{"entityId":4002,"entityType":"ASSET","isMandatory":true},{"entityId":4998,")_"
    R"_(entityType":"ASSET","isMandatory":true}]}]},{"recommendationType":"TASK","recommendationID":2001,"ulmarTaskID")_"
    R"_(:12001,"ulmarProgramID":10,"storeTrelbyId":301,"title":"July safety check","startDate":1782864000000,"endDate")_"
    R"_(:1785542399000,"completed":0,"ulmarCompletion":0,"isMandatory":1,"associatedSublevelIds":[],"programEntryDate")_"
    R"_(:1767225600000,"taskType":"CALENDAR","sections":[{"sectionId":8501,"sectionType":"TASK","title":"July safety c)_"
    R"_(heck section","completed":false,"displayPosition":1,"requiredForCompletion":1,"entities":[{"entityId":4001,"en)_"
    R"_(tityType":"ASSET","isMandatory":true}]}],"calendarTaskView":"MONTHLY","calendarTaskMonth":7,"calendarTaskYear")_"
    R"_(:2026},{"recommendationType":"TASK","recommendationID":2011,"ulmarTaskID":12011,"ulmarProgramID":10,"storeTrel)_"
    R"_(byId":301,"title":"May safety check","startDate":1777593600000,"endDate":1780271999000,"completed":0,"ulmarCom)_"
    R"_(pletion":0,"isMandatory":1,"associatedSublevelIds":[],"programEntryDate":1767225600000,"taskType":"CALENDAR",")_"
    R"_(sections":[{"sectionId":8510,"sectionType":"TASK","title":"May safety check section","completed":false,"displa)_"
    R"_(yPosition":1,"requiredForCompletion":1,"entities":[{"entityId":2025,"entityType":"ASSET","isMandatory":true}]})_"
    R"_(],"calendarTaskView":"MONTHLY","calendarTaskMonth":5,"calendarTaskYear":2026},{"recommendationType":"TASK","re)_"
    R"_(commendationID":2012,"ulmarTaskID":12012,"ulmarProgramID":10,"storeTrelbyId":301,"title":"June safety check",")_"
    R"_(startDate":1780272000000,"endDate":1782863999000,"completed":0,"ulmarCompletion":0,"isMandatory":1,"associated)_"
    R"_(SublevelIds":[],"programEntryDate":1767225600000,"taskType":"CALENDAR","sections":[{"sectionId":8511,"sectionT)_"
    R"_(ype":"TASK","title":"June safety check section","completed":false,"displayPosition":1,"requiredForCompletion":)_"
    R"_(1,"entities":[{"entityId":2025,"entityType":"ASSET","isMandatory":true}]}],"calendarTaskView":"MONTHLY","calen)_"
    R"_(darTaskMonth":6,"calendarTaskYear":2026},{"recommendationType":"TASK","recommendationID":2013,"ulmarTaskID":12)_"
    R"_(013,"ulmarProgramID":10,"storeTrelbyId":301,"title":"Check the fire exits","startDate":1780272000000,"endDate")_"
    R"_(:1798761599000,"completed":1,"ulmarCompletion":1,"isMandatory":1,"associatedSublevelIds":[],"programEntryDate")_"
    R"_(:1767225600000,"taskType":"LIST","sections":[{"sectionId":8512,"sectionType":"TASK","title":"Check the fire ex)_"
    R"_(its section","completed":true,"displayPosition":1,"requiredForCompletion":1,"entities":[{"entityId":2013,"enti)_"
    R"_(tyType":"ASSET","isMandatory":true}]}],"completionDate":1783684800000},{"recommendationType":"TASK","recommend)_"
    R"_(ationID":2014,"ulmarTaskID":12014,"ulmarProgramID":10,"storeTrelbyId":301,"title":"Restock the front shelves",)_"
    R"_("startDate":1780272000000,"endDate":1814399999000,"completed":0,"ulmarCompletion":0,"isMandatory":1,"associate)_"
    R"_(dSublevelIds":[],"programEntryDate":1767225600000,"taskType":"LIST","sections":[{"sectionId":8513,"sectionType)_"
    R"_(":"TASK","title":"Restock the front shelves section","completed":false,"displayPosition":1,"requiredForComplet)_"
    R"_(ion":1,"entities":[{"entityId":2011,"entityType":"ASSET","isMandatory":true}]}]},{"recommendationType":"TASK",)_"
    R"_("recommendationID":2015,"ulmarTaskID":12015,"ulmarProgramID":10,"storeTrelbyId":301,"title":"Refresh the windo)_"
    R"_(w display","startDate":1782864000000,"endDate":1784591999000,"completed":0,"ulmarCompletion":0,"isMandatory":1)_"
    R"_(,"associatedSublevelIds":[],"programEntryDate":1767225600000,"taskType":"OTHER","sections":[{"sectionId":8514,)_"
    R"_("sectionType":"TASK","title":"Refresh the window display section","completed":false,"displayPosition":1,"requi)_"
    R"_(redForCompletion":1,"entities":[{"entityId":2024,"entityType":"ASSET","isMandatory":true}]}]},{"recommendation)_"
    R"_(Type":"TASK","recommendationID":2016,"ulmarTaskID":12016,"ulmarProgramID":10,"storeTrelbyId":301,"title":"Shar)_"
    R"_(e the team huddle notes","startDate":1782864000000,"endDate":1784678399000,"completed":0,"ulmarCompletion":0,")_"
    R"_(isMandatory":1,"associatedSublevelIds":[],"programEntryDate":1767225600000,"taskType":"OTHER","sections":[{"se)_"
    R"_(ctionId":8515,"sectionType":"TASK","title":"Share the team huddle notes section","completed":false,"displayPos)_"
    R"_(ition":1,"requiredForCompletion":1,"entities":[{"entityId":2012,"entityType":"ASSET","isMandatory":true}]}]},{)_"
    R"_("recommendationType":"TASK","recommendationID":2017,"ulmarTaskID":12017,"ulmarProgramID":10,"storeTrelbyId":30)_"
    R"_(1,"title":"Clean the stockroom","startDate":1782864000000,"endDate":1783727999000,"completed":1,"ulmarCompleti)_"
    R"_(on":1,"isMandatory":1,"associatedSublevelIds":[],"programEntryDate":1767225600000,"taskType":"OTHER","sections)_"
    R"_(":[{"sectionId":8516,"sectionType":"TASK","title":"Clean the stockroom section","completed":true,"displayPosit)_"
    R"_(ion":1,"requiredForCompletion":1,"entities":[{"entityId":2022,"entityType":"ASSET","isMandatory":true}]}],"com)_"
    R"_(pletionDate":1783598400000},{"recommendationType":"TASK","recommendationID":2002,"ulmarTaskID":12002,"ulmarPro)_"
    R"_(gramID":10,"storeTrelbyId":301,"title":"Visitor greeting","startDate":1780272000000,"endDate":1790726399000,"c)_"
    R"_(ompleted":0,"ulmarCompletion":0,"isMandatory":1,"associatedSublevelIds":[5,13001],"programEntryDate":176722560)_"
    R"_(0000,"taskType":"GENERIC","sections":[{"sectionId":8502,"sectionType":"TASK","title":"Visitor greeting section)_"
    R"_(","completed":false,"displayPosition":1,"requiredForCompletion":1,"entities":[{"entityId":4300,"entityType":"R)_"
    R"_(ECOMMENDATION","isMandatory":true}]}]},{"recommendationType":"TASK","recommendationID":2003,"ulmarTaskID":1200)_"
    R"_(3,"ulmarProgramID":10,"storeTrelbyId":0,"title":"Stale store task","startDate":1780272000000,"endDate":1785542)_"
    R"_(399000,"completed":0,"ulmarCompletion":0,"isMandatory":1,"associatedSublevelIds":[],"programEntryDate":1767225)_"
    R"_(600000,"taskType":"GENERIC","sections":[{"sectionId":8503,"sectionType":"TASK","title":"Stale store task secti)_"
    R"_(on","completed":false,"displayPosition":1,"requiredForCompletion":1,"entities":[{"entityId":4001,"entityType":)_"
    R"_("ASSET","isMandatory":true}]}]},{"recommendationType":"TASK","recommendationID":2101,"ulmarTaskID":12101,"ulma)_"
    R"_(rProgramID":20,"storeTrelbyId":301,"title":"Quarter safety check","startDate":1775001600000,"endDate":17908127)_"
    R"_(99000,"completed":0,"ulmarCompletion":0,"isMandatory":1,"associatedSublevelIds":[],"programEntryDate":17672256)_"
    R"_(00000,"taskType":"CALENDAR","sections":[{"sectionId":8601,"sectionType":"TASK","title":"Quarter safety check s)_"
    R"_(ection","completed":false,"displayPosition":1,"requiredForCompletion":1,"entities":[{"entityId":4002,"entityTy)_"
    R"_(pe":"COURSE","isMandatory":true}]}],"calendarTaskView":"QUARTERLY","calendarTaskQuarter":3,"calendarTaskYear":)_"
    R"_(2026},{"recommendationType":"TASK","recommendationID":2102,"ulmarTaskID":12102,"ulmarProgramID":20,"storeTrelb)_"
    R"_(yId":null,"title":"Quarter review","startDate":1775001600000,"endDate":1790812799000,"completed":0,"ulmarCompl)_"
    R"_(etion":0,"isMandatory":1,"associatedSublevelIds":[],"programEntryDate":1767225600000,"taskType":"GENERIC","sec)_"
    R"_(tions":[{"sectionId":8602,"sectionType":"TASK","title":"Quarter review section","completed":false,"displayPosi)_"
    R"_(tion":1,"requiredForCompletion":1,"entities":[{"entityId":4999,"entityType":"ASSET","isMandatory":true}]}]}]})_";

// One current journey for each program. A journey names its level by ulmarLevelID (501 and 601),
// not by sectionId (1001 and 1101), and its sublevel by recommendationID (3001 and 3101). Task
// completions use both kinds of id: 2001 is a recommendationID, while 12013 is the ulmarTaskID of
// task 2013. Dates are in milliseconds, unlike DashboardGalleryNow, which is in seconds:
// 1783684800000 is 10 July 2026 12:00 UTC, the same completion date that the program list gives
// for task 2013.
const char* const DashboardGalleryJourneysJSON =
    R"_({"programLevelJourneys":[{"programId":10,"levelId":501,"storeId":301,"current":true,"currentSublevelId":3001,")_"
    R"_(levelEntryDate":1780000000000,"order":1,"resetDate":1790000000000,"taskCompletions":[{"id":2001,"completionDat)_"
    R"_(e":1783900000000},{"id":12013,"taskType":"LIST","completionDate":1783684800000}],"sublevelContentCompletions":)_"
    R"_([{"sublevelId":3001,"contentIds":[4001,4002]}],"workshopCompletions":[{"id":9011,"courseTitle":"Store safety w)_"
    R"_(orkshop","completionDate":1783080000000}]},{"programId":20,"levelId":601,"storeId":301,"current":true,"current)_"
    R"_(SublevelId":3101,"levelEntryDate":1775000000000,"order":1,"resetDate":1791000000000,"taskCompletions":[],"subl)_"
    R"_(evelContentCompletions":[],"workshopCompletions":[{"id":9001}]}]})_";

// Hands out the single store shared by all three catalogue screens. It is returned by reference
// because the services are given its address, so that address has to stay the same from one screen
// to the next.
NUVPersistentStore& dashboardGalleryStore() {
    // A function-local static is built on the first call and kept until the process exits. That
    // lifetime is what lets dashboardGalleryUseStore pass plain pointers to the services and
    // capture the store by reference in work that runs on another context.
    static std::unique_ptr<NUVPersistentStore> store = makeProgramGalleryStore();
    return *store;
}

// Works in two parts. The session learner and the services' store are set on every call, so a
// screen opened after something else has changed them still reads this store. The records are
// saved only on the first call. When that call returns, both waits have ended and the main run
// loop has been given time to take in the changes, so dashboardGalleryDetails can fetch straight
// after it.
void dashboardGalleryUseStore() {
    // Shared by every screen of this gallery for the life of the process: opening the quarterly
    // screen after the monthly one finds both programs already saved. It is a plain bool with no
    // lock, so calls must come from one thread.
    static bool stored = false;
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = DashboardGalleryLearner;
    details->preferredLocaleCode = "en_US";
    // The learner is in place before any service is pointed at the store and before any save
    // starts, so code that asks the session who is learning gets 501 throughout the fill.
    NUVAppSession::sharedSession().setLearnerDetails(details);
    auto& store = dashboardGalleryStore();
    // All four services get the same store, so what the dashboard reads about programs, learning
    // content, streaks and achievements comes from one place. The steps below write program data
    // only; nothing here adds learn, streak or achievement records.
    NUVProgramPersistenceService::useStore(&store);
    NUVLearnPersistentService::useStore(&store);
    NUVStreaksPersistentService::useStore(&store);
    NUVAchievementPersistentService::setStore(&store);
    // Placed after the session and service setup and before the saves. Moving it up would leave a
    // later screen with whatever learner and store were set last; moving it down would save the
    // same lists again.
    if (stored) return;
    // Set before the work instead of after it, because the function runs the main run loop further
    // down. If that leads to another call of this function, the nested call returns at the check
    // above and does not start a second fill. The flag stays set whatever the saves report.
    stored = true;
    // Takes the list under one key out of a JSON text: "recommendations" for the programs,
    // "programLevelJourneys" for the journeys. A text that does not parse, or a key that holds no
    // array, gives an empty list and no error, so a slip in the JSON shows up as a dashboard
    // without a record and not as a failure here.
    auto parse = [](const char* json, const char* key) {
        auto value = platform::JSON::parse(json);
        // The pointer looks into the parsed value, which is a local of this lambda, so it must not
        // outlive the call.
        const platform::Array* list = value ? (*value)[key].array() : nullptr;
        // Returns a copy of the array for that reason: the parsed value is destroyed when the
        // lambda returns, while the list is still needed later by the save.
        return list ? *list : platform::Array{};
    };
    // The JSON is parsed here, in the capture, before the wait begins, and the list is then copied
    // into the inner lambdas, so the save does not depend on this frame. The store can be captured
    // by reference because it is a static. Every path through this lambda has to call done, since
    // that is what ends the wait.
    awaitGalleryWork([&store, programs = parse(DashboardGalleryProgramsJSON, "recommendations")](auto done) {
        auto context = NUVProgramPersistenceService::backgroundContext();
        // Without a context nothing can be saved, so the wait is ended at once instead of being
        // left with no one to finish it. The fill then carries on with the next step.
        if (!context) return done();
        // The saves run in their context; the wait ends on the main queue.
        context->perform([context, &store, programs, done] {
            // The callback takes any arguments and looks at none of them, so the wait ends whether
            // or not the save reports success. Whether the records are really there is only found
            // out by the fetch in dashboardGalleryDetails.
            NUVProgramPersistenceService::saveProgramList(programs, context, &store, [done](const auto&...) {
                platform::DispatchQueue::main()->async(done);
            });
        });
    });
    // Second step, begun only after the program list's wait is over, so programs 10 and 20 with
    // levels 501 and 601 have been sent to the store before the journeys that refer to them. Keep
    // this order.
    awaitGalleryWork([&store, journeys = parse(DashboardGalleryJourneysJSON, "programLevelJourneys")](auto done) {
        // Asks for a context again instead of sharing the first one, which is local to the other
        // lambda. The same rule holds as above: no context means done is called and the journeys
        // are skipped.
        auto context = NUVProgramPersistenceService::backgroundContext();
        if (!context) return done();
        context->perform([context, &store, journeys, done] {
            // Same arrangement as the program list: save inside the context's own block, ignore
            // the result, and finish on the main queue.
            NUVProgramPersistenceService::saveLevelJourneys(journeys, context, &store, [done](const auto&...) {
                platform::DispatchQueue::main()->async(done);
            });
        });
    });
    // Every group open, as a learner left them.
    const std::vector<NUVActivityType> open{ProgramSectionStatus::listTasksSection(), ProgramSectionStatus::monthlyTasksSection(),
                                            ProgramSectionStatus::otherTasksSection(), ProgramSectionStatus::resourcesSection(),
                                            ProgramSectionStatus::workshopsSection()};
    // The open groups are kept per program id, so the same list is saved once for 10 and once for
    // 20. A group left out of the list would not be recorded as open. This comes after the two
    // waits, so the programs' own saves have finished first.
    for (std::int64_t programID : {DashboardGalleryMonthly, DashboardGalleryQuarterly})
        NUVProgramPersistenceService::saveProgramSectionExpandStatus(open, programID);
    // The saves reach the main context through the main queue.
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
}

// The stored record of the program, as the router reads it.
std::optional<ProgramWithDetails> dashboardGalleryDetails(std::int64_t programID) {
    // Turns the callback-style fetch into a plain return value. It stays empty unless the fetch
    // delivers a record, and the caller has to handle that case.
    std::optional<ProgramWithDetails> found;
    // The callback writes into a local of this function through a reference, so the wait must not
    // end before the callback has run. That is why done is called inside the callback and nowhere
    // else.
    awaitGalleryWork([programID, &found](auto done) {
        // Looks the program up by its id together with store 301, so a program saved under another
        // store is not what this asks for. dashboardGalleryUseStore must have run before, since it
        // decides which store the service reads.
        NUVProgramPersistenceService::fetchProgramWithDetails(programID, DashboardGalleryStore,
                                                              [&found, done](const std::vector<ProgramWithDetails>& records) {
                                                                  // Takes the first record when there are several. An
                                                                  // empty result leaves the optional empty.
                                                                  if (!records.empty()) found = records.front();
                                                                  // Called for an empty result too; otherwise a
                                                                  // program that is not in the store would leave the
                                                                  // wait without its signal.
                                                                  done();
                                                              });
    });
    return found;
}

// Shared by the three catalogue entries, which differ only in the program id and in withDetails.
// The steps depend on each other: clock, store, fetch, pictures, then the window, so that the
// screen has its record and its pictures before it is shown.
void dashboardGalleryShow(platform::Window& window, std::int64_t programID, bool withDetails) {
    // Fixes the shared clock before the fill and the screen, so both see the same day. On 15 July
    // 2026 task 2001 (1 to 31 July) is running, while the May and June checks, 2011 and 2012, have
    // ended uncompleted. Those are two missed months, which meets the calendar module's
    // warningMessageThreshold of 2. The clock is shared and is not put back afterwards.
    platform::Clock::shared().set(platform::Date{DashboardGalleryNow});
    dashboardGalleryUseStore();
    auto screen = std::make_shared<ProgramDashboardViewControllerV2>();
    // The screen starts without a program. If the fetch finds no record, the whole block is
    // skipped and the window still gets the screen, with neither program nor details set.
    if (auto details = dashboardGalleryDetails(programID)) {
        // Set for the loading entry as well: it shows the program's overview and journey, so it
        // needs the program even though it gets no details.
        screen->program = details->program;
        // The level's pictures as a download would have left them.
        if (auto level = details->program ? details->program->currentLevel() : nullptr; level && level->levelID()) {
            // Saved under the level's own id, so the id written here must be the one the screen
            // looks for. The condition above has already checked that there is a current level and
            // that its id has a value, which makes the dereference valid.
            writeGalleryPicture(NUVImageTypeProgramLevel, *level->levelID(), 0x5B9BD5, 0xBDD7EE);
            // The dark picture shares the level id with the light one and is told apart by its
            // image type. Both are written on every call, so the same catalogue entry works with
            // either appearance.
            writeGalleryPicture(NUVImageTypeProgramLevelDark, *level->levelID(), 0x1F3864, 0x2E75B6);
        }
        // The one difference between the loading entry and the full monthly one. The details are
        // in the store in both cases; here they are only held back from the screen, which leaves
        // its programWithDetails as it was built.
        if (withDetails) screen->programWithDetails = details;
    }
    // Done last, because from here on the window owns the screen through the navigation controller
    // and may show it. Fields set after this line could come too late for the first display.
    window.setRootViewController(platform::NavigationController::withRoot(screen));
}

}  // namespace

// Only registers names with functions. The store, the clock and the session are not touched until
// the catalogue runs one of the lambdas, so registering has no effect on the rest of the program.
void registerDashboardScreenGallery(platform::ScreenCatalogue& catalogue) {
    // The full monthly picture: program 10, whose calendarTaskView is MONTHLY, with its details
    // handed to the screen.
    catalogue.registerScreen("programs.dashboard",
                             [](platform::Window& window) { dashboardGalleryShow(window, DashboardGalleryMonthly, true); });
    // Program 20, whose calendarTaskView is QUARTERLY. It goes through the same fill and the same
    // pictures step; only the id changes what is fetched.
    catalogue.registerScreen("programs.dashboard.quarterly",
                             [](platform::Window& window) { dashboardGalleryShow(window, DashboardGalleryQuarterly, true); });
    // Uses the same program as the first entry, so the two can be compared side by side; false
    // keeps the details from the screen.
    catalogue.registerScreen("programs.dashboard.loading",
                             [](platform::Window& window) { dashboardGalleryShow(window, DashboardGalleryMonthly, false); });
}

// Connects the router to this library's screen. The hook holds nothing from here until this has
// been called, so it has to run before the first program route is opened.
void installProgramDashboardHook() {
    // Pushed or presented by the router itself (its modal flag); the screen only needs the record.
    ContentScreenHooks::programDashboardHook().install([](const ProgramWithDetails& details) -> ContentScreenHooks::Screen {
        // A new screen for every call, owned by the pointer that is returned. Nothing is kept
        // here, so two routes to the same program get separate screens.
        auto screen = std::make_shared<ProgramDashboardViewControllerV2>();
        // The screen has separate fields for the program and for the full record, and both are
        // filled from the one record so that they agree.
        screen->program = details.program;
        // The argument is a const reference, so this copies the record and the screen does not
        // rely on the caller keeping its own.
        screen->programWithDetails = details;
        // Makes sure the screen leaves here without a data controller, whatever its constructor
        // set up. The gallery path above does not do this and keeps the controller as the
        // constructor left it.
        screen->programDataController.reset();
        return screen;
    });
}

}  // namespace zova
