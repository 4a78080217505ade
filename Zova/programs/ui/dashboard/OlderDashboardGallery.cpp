// The older dashboard's layout resources and scene, and its picture in the screen catalogue.
//
// Catalogue: "programs.dashboard.older" (the monthly program: overview, journey, twelve compliance
// circles with the warning and "open active task", its open tasks and the next sublevel, "view
// history"; `--profile tablet`, `--category accessibility-extra-extra-extra-large` and
// `--appearance dark` for the other pictures). A throwaway store is filled through the program
// list's, the journeys' and the history's own save steps from a trimmed copy of the dashboard
// fixtures, on the fixtures' day; the tasks are made available as the back end would.

#include <memory>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/discover/ui/RoundedSupplementaryFooterView.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/kit/NoItemCollectionViewCell.hpp"
#include "Zova/kit/gallery/GalleryWaits.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/programs/cells/ProgramGalleryStore.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardViewController.hpp"
#include "Zova/programs/ui/journeys/ComplianceActivityCircleItemCell.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardSupplementaryFooterView.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardSupplementaryHeaderView.hpp"
#include "Zova/programs/ui/journeys/ProgramTaskCell.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {

namespace {

// The learner put in the session before the first save. The JSON below names no learner, so this
// number can change without touching the fixtures.
constexpr std::int64_t OlderGalleryLearner = 501;
// Has to equal storeTrelbyId in the programs JSON and storeId in the journeys JSON. The history
// save and both lookups of the program pass it on, and with another number they would ask for a
// program the fixtures do not hold.
constexpr std::int64_t OlderGalleryStore = 301;
// The program's ulmarProgramID, not its recommendationID, which is 100. The journey's programId
// and the ulmarProgramID of the history rows carry the same 10, so all of them change together.
constexpr std::int64_t OlderGalleryProgram = 10;
// 2026-07-15 16:00 UTC, the day the fixtures' tasks and periods are set around.
constexpr double OlderGalleryNow = 1'784'131'200;

// One JSON document cut into raw string pieces, which the compiler joins with nothing between
// them. The cuts fall inside keys, words and numbers, so a space added at a seam becomes part of
// the data. Times in it are milliseconds since 1970, while OlderGalleryNow is in seconds:
// 1784131200 lies between the July check's startDate 1782864000000 (1 July 00:00 UTC) and its
// endDate 1785542399000 (31 July 23:59:59). The May and June checks ended before that moment with
// completed 0.
const char* const OlderGalleryProgramsJSON =
    R"_({"recommendations":[{"recommendationType":"PROGRAM","recommendationID":100,"ulmarProgramID":10,"storeTrelbyId")_"
    R"_(:301,"title":"Monthly Store Compliance","desc":"About Monthly Store Compliance","partNumber":"PP-100","publish)_"
    R"_(Date":1767225600000,"modifiedDate":1780000000000,"expirationDate":1798675200000,"principalID":1000,"portraitIm)_"
    R"_(ageURL":"https://cdn.zova.example/programs/100 portrait.png","landscapeImageURL":"https://cdn.zova.example/pro)_"
    R"_(grams/100-landscape.png","featured":1,"status":"ACTIVE","programActivityDescription":"Activities of Monthly St)_"
    R"_(ore Compliance","programEntryDate":1767225600000,"calendarTaskView":"MONTHLY","optInEnabled":0,"optOutEnabled")_"
    R"_(:0,"optOutAssetId":4001,"hideJourney":0,"sections":[{"sectionType":"LEVEL","sectionId":1001,"ulmarLevelID":501)_"
    R"_(,"isCurrent":1,"displayPosition":1,"title":"Level 1 &amp; more","description":"Reach level 1","completed":0,"l)_"
    R"_(evelReachedDate":1767225600000,"additionalText":"Keep &lt;going&gt;","badgeIDs":[71001],"userFacingLevelMessag)_"
    R"_(e":"You are at level 1","userFacingImageURL":"https://cdn.zova.example/levels/1001.png","userFacingDarkImageUR)_"
    R"_(L":"https://cdn.zova.example/levels/1001-dark.png","warningMessage":"You missed the last two monthly checks: c)_"
    R"_(omplete this month's to stay compliant","learnMoreAssetPrincipalID":4001,"warningMessageThreshold":2,"levelMes)_"
    R"_(sageDashboard":"Dashboard &amp; message","levelMessageJourney":"Journey message","levelCompletionMessage":"Wel)_"
    R"_(l done","workshopCount":2,"assetModuleCategoryID":11,"courseModuleCategoryID":12,"moreResourcesMessage":"Keep )_"
    R"_(learning with these picks for your level","resetIntervalMonths":6,"resetFrom":0,"hidden":false,"taskModules":[)_"
    R"_({"moduleType":"LIST","displayPosition":1,"requiredForCompletion":3,"requiredCount":3,"moduleCategoryTitle":"St)_"
    R"_(ore tasks","moduleCategoryItem":"Task"},{"moduleType":"CALENDAR","displayPosition":2,"requiredForCompletion":6)_"
    R"_(,"requiredCount":6,"warningMessageThreshold":2,"moduleCategoryTitle":"Monthly compliance","moduleCategoryItem")_"
    R"_(:"Check"},{"moduleType":"OTHER","displayPosition":3,"moduleCategoryTitle":"Other tasks","moduleCategoryItem":")_"
    R"_(Task"}],"assetModuleCategoryTitle":"Resources","assetModuleCategoryItem":"resource","entities":[{"entityId":30)_"
    R"_(01,"isCurrent":1,"entityDisplayPosition":1}]},{"sectionType":"TASK","entities":[{"entityId":2001,"entityDispla)_"
    R"_(yPosition":1},{"entityId":2002,"entityDisplayPosition":2},{"entityId":2011,"entityDisplayPosition":4},{"entity)_"
    R"_(Id":2012,"entityDisplayPosition":5},{"entityId":2014,"entityDisplayPosition":7},{"entityId":2015,"entityDispla)_"
    R"_(yPosition":8},{"entityId":2016,"entityDisplayPosition":9}]}]},{"recommendationType":"LEVEL","ulmarLevelID":501)_"
    R"_(,"storeTrelbyId":0,"sections":[{"sectionId":9001,"sectionType":"MORE_RESOURCES","ulmarLevelID":501,"ulmarProgr)_"
    R"_(amID":10,"title":"More_Resources","workingTitle":"more_resources","description":"The more_resources block","or)_"
    R"_(der":1,"displayPosition":1,"hidden":false,"isCurrent":true,"completed":false,"requiredForCompletion":1,"mandat)_"
    R"_(oryCompletion":0,"workshopCount":2,"moreResourcesMessage":"Keep learning with these picks for your level","bad)_"
    R"_(geIDs":[],"entities":[{"entityId":2025,"entityType":"ASSET","isMandatory":false},{"entityId":9104,"entityType")_"
    R"_(:"RECOMMENDATION","isMandatory":false},{"entityId":9201,"entityType":"WRAPPER","isMandatory":false}],"taskModu)_"
    R"_(les":null},{"sectionId":9002,"sectionType":"COURSES","ulmarLevelID":501,"ulmarProgramID":10,"title":"Courses",)_"
    R"_("workingTitle":"courses","description":"The courses block","order":1,"displayPosition":1,"hidden":false,"isCur)_"
    R"_(rent":true,"completed":false,"requiredForCompletion":1,"mandatoryCompletion":0,"workshopCount":2,"moreResource)_"
    R"_(sMessage":"See more","badgeIDs":[],"entities":[{"entityId":4001,"entityType":"ASSET","isMandatory":true},{"ent)_"
    R"_(ityId":4002,"entityType":"COURSE","isMandatory":true}],"taskModules":null,"courseModuleCategoryTitle":"Worksho)_"
    R"_(ps","courseModuleCategoryItem":"Workshop"},{"sectionId":9003,"sectionType":"BADGES","ulmarLevelID":501,"ulmarP)_"
    R"_(rogramID":10,"title":"Badges","workingTitle":"badges","description":"The badges block","order":1,"displayPosit)_"
    R"_(ion":1,"hidden":false,"isCurrent":true,"completed":false,"requiredForCompletion":1,"mandatoryCompletion":0,"wo)_"
    R"_(rkshopCount":2,"moreResourcesMessage":"See more","badgeIDs":[],"entities":[{"entityId":4001,"entityType":"ASSE)_"
    R"_(T","isMandatory":true},{"entityId":4002,"entityType":"COURSE","isMandatory":true}],"taskModules":null}]},{"rec)_"
    R"_(ommendationType":"LEVEL","ulmarLevelID":502,"storeTrelbyId":301,"sections":[{"sectionId":9004,"sectionType":"M)_"
    R"_(ORE_RESOURCES","ulmarLevelID":502,"ulmarProgramID":10,"title":"More_Resources","workingTitle":"more_resources")_"
    R"_(,"description":"The more_resources block","order":1,"displayPosition":1,"hidden":false,"isCurrent":true,"compl)_"
    R"_(eted":false,"requiredForCompletion":1,"mandatoryCompletion":0,"workshopCount":2,"moreResourcesMessage":"See mo)_"
    R"_(re","badgeIDs":[],"entities":[{"entityId":4001,"entityType":"ASSET","isMandatory":true},{"entityId":4002,"enti)_"
    R"_(tyType":"COURSE","isMandatory":true}],"taskModules":null}]},{"recommendationType":"LEVEL","ulmarLevelID":601,")_"
    R"_(storeTrelbyId":301,"sections":[{"sectionId":9101,"sectionType":"MORE_RESOURCES","ulmarLevelID":601,"ulmarProgr)_"
    R"_(amID":20,"title":"More_Resources","workingTitle":"more_resources","description":"The more_resources block","or)_"
    R"_(der":1,"displayPosition":1,"hidden":false,"isCurrent":true,"completed":false,"requiredForCompletion":1,"mandat)_"
    R"_(oryCompletion":0,"workshopCount":2,"moreResourcesMessage":"See more","badgeIDs":[],"entities":[{"entityId":400)_"
    R"_(1,"entityType":"ASSET","isMandatory":true},{"entityId":4002,"entityType":"COURSE","isMandatory":true}],"taskMo)_"
    R"_(dules":null}]},{"recommendationType":"SUBLEVEL","recommendationID":3001,"ulmarSubLevelID":13001,"ulmarProgramI)_"
    R"_(D":10,"storeTrelbyId":301,"title":"Open the store","desc":"About Open the store","partNumber":"PS-3001","princ)_"
    R"_(ipalID":30010,"publishDate":1767225600000,"modifiedDate":1780000000000,"expirationDate":1798675200000,"complet)_"
    R"_(ionDate":null,"completed":0,"isViewed":0,"ulmarCompletion":0,"isMandatory":1,"portraitImageURL":"https://cdn.z)_"
    R"_(ova.example/programs/sublevel-3001.png","landscapeImageURL":"https://cdn.zova.example/programs/sublevel-3001-w)_"
    R"_(ide.png","featured":0,"additionalText":"Step &amp; go","programEntryDate":1767225600000,"optInEnabled":0,"sect)_"
    R"_(ions":[{"sectionId":8001,"sectionType":"SUBLEVEL","title":"Open the store section","completed":false,"displayP)_"
    R"_(osition":1,"requiredForCompletion":2,"entities":[{"entityId":2025,"entityType":"ASSET","isMandatory":true},{"e)_"
    R"_(ntityId":2013,"entityType":"ASSET","isMandatory":true}]}]},{"recommendationType":"TASK","recommendationID":200)_"
    R"_(1,"ulmarTaskID":12001,"ulmarProgramID":10,"storeTrelbyId":301,"title":"July safety check","desc":"About July s)_"
    R"_(afety check","partNumber":"PT-2001","publishDate":1767225600000,"modifiedDate":1780000000000,"expirationDate":)_"
    R"_(1798675200000,"startDate":1782864000000,"endDate":1785542399000,"completed":0,"isViewed":0,"ulmarCompletion":0)_"
    R"_(,"principalID":20010,"portraitImageURL":"https://cdn.zova.example/programs/task 2001.png","landscapeImageURL":)_"
    R"_("https://cdn.zova.example/programs/task-2001-wide.png","bannerImageURL":"https://cdn.zova.example/programs/tas)_"
    R"_(k-2001-banner.png","featured":false,"isMandatory":1,"additionalText":"Extra &amp; more","associatedSublevelIds)_"
    R"_(":[],"badgeIDs":[52001],"programEntryDate":1767225600000,"taskType":"CALENDAR","sections":[{"sectionId":8501,")_"
    R"_(sectionType":"TASK","title":"July safety check section","completed":false,"displayPosition":1,"requiredForComp)_"
    R"_(letion":1,"entities":[{"entityId":4001,"entityType":"ASSET","isMandatory":true}]}],"calendarTaskView":"MONTHLY)_"
    R"_(","calendarTaskMonth":7,"calendarTaskYear":2026},{"recommendationType":"TASK","recommendationID":2011,"ulmarTa)_"
    R"_(skID":12011,"ulmarProgramID":10,"storeTrelbyId":301,"title":"May safety check","desc":"About May safety check")_"
    R"_(,"partNumber":"PT-2011","publishDate":1767225600000,"modifiedDate":1780000000000,"expirationDate":179867520000)_"
    R"_(0,"startDate":1777593600000,"endDate":1780271999000,"completed":0,"isViewed":0,"ulmarCompletion":0,"principalI)_"
    R"_(D":20110,"portraitImageURL":"https://cdn.zova.example/programs/task-2011.png","landscapeImageURL":"https://cdn)_"
    R"_(.zova.example/programs/task-2011-wide.png","bannerImageURL":"https://cdn.zova.example/programs/task-2011-banne)_"
    R"_(r.png","featured":false,"isMandatory":1,"associatedSublevelIds":[],"badgeIDs":[],"programEntryDate":1767225600)_"
    R"_(000,"taskType":"CALENDAR","sections":[{"sectionId":8510,"sectionType":"TASK","title":"May safety check section)_"
    R"_(","completed":false,"displayPosition":1,"requiredForCompletion":1,"entities":[{"entityId":2025,"entityType":"A)_"
    R"_(SSET","isMandatory":true}]}],"calendarTaskView":"MONTHLY","calendarTaskMonth":5,"calendarTaskYear":2026},{"rec)_"
    R"_(ommendationType":"TASK","recommendationID":2012,"ulmarTaskID":12012,"ulmarProgramID":10,"storeTrelbyId":301,"t)_"
    R"_(itle":"June safety check","desc":"About June safety check","partNumber":"PT-2012","publishDate":1767225600000,)_"
    R"_("modifiedDate":1780000000000,"expirationDate":1798675200000,"startDate":1780272000000,"endDate":1782863999000,)_"
    R"_("completed":0,"isViewed":0,"ulmarCompletion":0,"principalID":20120,"portraitImageURL":"https://cdn.zova.exampl)_"
    R"_(e/programs/task-2012.png","landscapeImageURL":"https://cdn.zova.example/programs/task-2012-wide.png","bannerIm)_"
    R"_(ageURL":"https://cdn.zova.example/programs/task-2012-banner.png","featured":false,"isMandatory":1,"associatedS)_"
    R"_(ublevelIds":[],"badgeIDs":[],"programEntryDate":1767225600000,"taskType":"CALENDAR","sections":[{"sectionId":8)_"
    R"_(511,"sectionType":"TASK","title":"June safety check section","completed":false,"displayPosition":1,"requiredFo)_"
    R"_(rCompletion":1,"entities":[{"entityId":2025,"entityType":"ASSET","isMandatory":true}]}],"calendarTaskView":"MO)_"
    R"_(NTHLY","calendarTaskMonth":6,"calendarTaskYear":2026},{"recommendationType":"TASK","recommendationID":2014,"ul)_"
    R"_(marTaskID":12014,"ulmarProgramID":10,"storeTrelbyId":301,"title":"Restock the front shelves","desc":"About Res)_"
    R"_(tock the front shelves","partNumber":"PT-2014","publishDate":1767225600000,"modifiedDate":1780000000000,"expir)_"
    R"_(ationDate":1798675200000,"startDate":1780272000000,"endDate":1814399999000,"completed":0,"isViewed":0,"ulmarCo)_"
    R"_(mpletion":0,"principalID":20140,"portraitImageURL":"https://cdn.zova.example/programs/task-2014.png","landscap)_"
    R"_(eImageURL":"https://cdn.zova.example/programs/task-2014-wide.png","bannerImageURL":"https://cdn.zova.example/p)_"
    R"_(rograms/task-2014-banner.png","featured":false,"isMandatory":1,"associatedSublevelIds":[],"badgeIDs":[],"progr)_"
    R"_(amEntryDate":1767225600000,"taskType":"LIST","sections":[{"sectionId":8513,"sectionType":"TASK","title":"Resto)_"
    R"_(ck the front shelves section","completed":false,"displayPosition":1,"requiredForCompletion":1,"entities":[{"en)_"
    R"_(tityId":2011,"entityType":"ASSET","isMandatory":true}]}]},{"recommendationType":"TASK","recommendationID":2015)_"
    R"_(,"ulmarTaskID":12015,"ulmarProgramID":10,"storeTrelbyId":301,"title":"Refresh the window display","desc":"Abou)_"
    R"_(t Refresh the window display","partNumber":"PT-2015","publishDate":1767225600000,"modifiedDate":1780000000000,)_"
    R"_("expirationDate":1798675200000,"startDate":1782864000000,"endDate":1784591999000,"completed":0,"isViewed":0,"u)_"
    R"_(lmarCompletion":0,"principalID":20150,"portraitImageURL":"https://cdn.zova.example/programs/task-2015.png","la)_"
    R"_(ndscapeImageURL":"https://cdn.zova.example/programs/task-2015-wide.png","bannerImageURL":"https://cdn.zova.exa)_"
    R"_(mple/programs/task-2015-banner.png","featured":false,"isMandatory":1,"associatedSublevelIds":[],"badgeIDs":[],)_"
    R"_("programEntryDate":1767225600000,"taskType":"OTHER","sections":[{"sectionId":8514,"sectionType":"TASK","title")_"
    R"_(:"Refresh the window display section","completed":false,"displayPosition":1,"requiredForCompletion":1,"entitie)_"
    R"_(s":[{"entityId":2024,"entityType":"ASSET","isMandatory":true}]}]},{"recommendationType":"TASK","recommendation)_"
    R"_(ID":2016,"ulmarTaskID":12016,"ulmarProgramID":10,"storeTrelbyId":301,"title":"Share the team huddle notes","de)_"
    R"_(sc":"About Share the team huddle notes","partNumber":"PT-2016","publishDate":1767225600000,"modifiedDate":1780)_"
    R"_(000000000,"expirationDate":1798675200000,"startDate":1782864000000,"endDate":1784678399000,"completed":0,"isVi)_"
    R"_(ewed":0,"ulmarCompletion":0,"principalID":20160,"portraitImageURL":"https://cdn.zova.example/programs/task-201)_"
    R"_(6.png","landscapeImageURL":"https://cdn.zova.example/programs/task-2016-wide.png","bannerImageURL":"https://cd)_"
    R"_(n.zova.example/programs/task-2016-banner.png","featured":false,"isMandatory":1,"associatedSublevelIds":[],"bad)_"
    R"_(geIDs":[],"programEntryDate":1767225600000,"taskType":"OTHER","sections":[{"sectionId":8515,"sectionType":"TAS)_"
    R"_(K","title":"Share the team huddle notes section","completed":false,"displayPosition":1,"requiredForCompletion")_"
    R"_(:1,"entities":[{"entityId":2012,"entityType":"ASSET","isMandatory":true}]}]},{"recommendationType":"TASK","rec)_"
    R"_(ommendationID":2002,"ulmarTaskID":12002,"ulmarProgramID":10,"storeTrelbyId":301,"title":"Visitor greeting","de)_"
    R"_(sc":"About Visitor greeting","partNumber":"PT-2002","publishDate":1767225600000,"modifiedDate":1780000000000,")_"
    R"_(expirationDate":1798675200000,"startDate":1780272000000,"endDate":1790726399000,"completed":0,"isViewed":0,"ul)_"
    R"_(marCompletion":0,"principalID":20020,"portraitImageURL":"https://cdn.zova.example/programs/task 2002.png","lan)_"
    R"_(dscapeImageURL":"https://cdn.zova.example/programs/task-2002-wide.png","bannerImageURL":"https://cdn.zova.exam)_"
    R"_(ple/programs/task-2002-banner.png","featured":false,"isMandatory":1,"additionalText":"Extra &amp; more","assoc)_"
    R"_(iatedSublevelIds":[5,13001],"badgeIDs":[52002],"programEntryDate":1767225600000,"taskType":"GENERIC","sections)_"
    R"_(":[{"sectionId":8502,"sectionType":"TASK","title":"Visitor greeting section","completed":false,"displayPositio)_"
    R"_(n":1,"requiredForCompletion":1,"entities":[{"entityId":4300,"entityType":"RECOMMENDATION","isMandatory":true}])_"
    R"_(}]}]})_";

// Puts the learner on level 501 of program 10 with sublevel 3001 current. The ids are of two
// kinds: programId and levelId are ulmar ids, while currentSublevelId and the id under
// taskCompletions are recommendationIDs (3001 and 2001, not 13001 and 12001). The programs JSON
// has task 2001 as not completed; its completion stands here, at 1783900000000, which is 12 July
// 23:46:40 UTC and so before the gallery's now.
const char* const OlderGalleryJourneysJSON =
    R"_({"programLevelJourneys":[{"programId":10,"levelId":501,"storeId":301,"current":true,"currentSublevelId":3001,")_"
    R"_(levelEntryDate":1780000000000,"order":1,"resetDate":1790000000000,"taskCompletions":[{"id":2001,"completionDat)_"
    R"_(e":1783900000000}],"sublevelContentCompletions":[],"workshopCompletions":[]}]})_";

// Two rows, both for tasks the programs JSON holds too. Task 2001 is completed at the same moment
// as in the journeys JSON; task 2011 is not completed, has 0 for its completionDate and ends when
// the May check does. Titles are the rows' own: 2001 is "Safety walk" here and "July safety check"
// there. The rows carry no store id, so the save is told the store separately.
const char* const OlderGalleryHistoryJSON =
    R"_({"recommendations":[{"recommendationID":2001,"recommendationType":"TASK","ulmarCompletion":1,"ulmarTaskID":120)_"
    R"_(01,"ulmarProgramID":10,"title":"Safety walk","completionDate":1783900000000,"endDate":1784500000000,"completed)_"
    R"_(":true},{"recommendationID":2011,"recommendationType":"TASK","ulmarCompletion":0,"ulmarTaskID":12011,"ulmarPro)_"
    R"_(gramID":10,"title":"May safety check","completionDate":0,"endDate":1780271999000,"completed":false}]})_";

// Gives the one store shared by the calls of olderGalleryUseStore. The caller gets a reference and
// owns nothing.
NUVPersistentStore& olderGalleryStore() {
    // Made on the first call and kept until the process ends. That lifetime matters: the services
    // are handed its bare address and the background steps capture a reference to it.
    static std::unique_ptr<NUVPersistentStore> store = makeProgramGalleryStore();
    return *store;
}

// Returns the array under one top-level key of a JSON text. Text that does not parse, or a value
// there that is not an array, gives an empty array and no error, so a slip in a fixture shows up
// as a dashboard without its data.
platform::Array olderGalleryList(const char* json, const char* key) {
    auto value = platform::JSON::parse(json);
    // Points into the parsed value, which is a local, so it is good only until the function
    // returns.
    const platform::Array* list = value ? (*value)[key].array() : nullptr;
    // Both branches return an array by value: a copy of the one found, or a fresh empty one. The
    // caller can keep it after the parsed document is gone.
    return list ? *list : platform::Array{};
}

// One step on the program store's background context, waited for on the main queue.
void olderGalleryOnBackground(std::function<void(const std::shared_ptr<platform::ManagedObjectContext>&, std::function<void()>)> step) {
    // The wait ends when done is called, so each way through has to reach it, and a step must call
    // the callback it is given once its save has finished. The step is captured by copy because it
    // runs later, inside the context's block.
    awaitGalleryWork([step](auto done) {
        auto context = NUVProgramPersistenceService::backgroundContext();
        // With no context the step is skipped and the wait ends at once. Nothing is saved and the
        // caller is not told.
        if (!context) return done();
        // The step runs inside perform, where the context's objects may be touched. The context is
        // captured so that it lives until then. The callback handed to the step sends done to the
        // main queue, whichever queue the save finishes on.
        context->perform([context, step, done] { step(context, [done] { platform::DispatchQueue::main()->async(done); }); });
    });
}

// Points the session and the four services at the gallery's learner and store, then fills the
// store the first time only. The order counts: learner and store are in place before the first
// background context is asked for, and the saves come before the program is fetched and changed.
// The call returns when the data is there to show.
void olderGalleryUseStore() {
    // One flag for the whole process, beside a store that lives just as long. Later shows reuse
    // what the first one saved, along with whatever has been changed in the store since.
    static bool stored = false;
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = OlderGalleryLearner;
    details->preferredLocaleCode = "en_US";
    // Set again on each show, ahead of the early return below, so the session is back on this
    // learner even if something else has changed it in between.
    NUVAppSession::sharedSession().setLearnerDetails(details);
    auto& store = olderGalleryStore();
    // The services hold their store for the whole process, so another screen may have pointed them
    // elsewhere. These four calls therefore stay above the early return: below it, a second show
    // would read whichever store was set last.
    NUVProgramPersistenceService::useStore(&store);
    NUVLearnPersistentService::useStore(&store);
    NUVStreaksPersistentService::useStore(&store);
    NUVAchievementPersistentService::setStore(&store);
    if (stored) return;
    // Raised before the first wait, not after the last, so a call that comes in while the saves
    // are still running does not start them again. The saves are not repeated later either,
    // whatever they reported.
    stored = true;
    // The program list goes first: the journey and the history name the program, tasks, level and
    // sublevel that this save brings in. Each step is waited for before the next one starts, so
    // keep the three in this order.
    olderGalleryOnBackground([&store](const auto& context, auto done) {
        // Takes the whole list in one go: the program, its levels, the sublevel and seven tasks.
        // The program's TASK section names those tasks by recommendationID, so a task added to the
        // fixture needs an entry there as well as its own record. The completion takes arguments
        // of whatever kind and drops them.
        NUVProgramPersistenceService::saveProgramList(olderGalleryList(OlderGalleryProgramsJSON, "recommendations"), context, &store,
                                                      [done](const auto&...) { done(); });
    });
    olderGalleryOnBackground([&store](const auto& context, auto done) {
        // The JSON itself carries the program and store ids here, so unlike the history save below
        // this one is not given them.
        NUVProgramPersistenceService::saveLevelJourneys(olderGalleryList(OlderGalleryJourneysJSON, "programLevelJourneys"), context,
                                                        &store, [done](const auto&...) { done(); });
    });
    olderGalleryOnBackground([&store](const auto& context, auto done) {
        // Program and store are passed as arguments, since the history rows hold the program's id
        // but no store id. They have to be the pair the program was saved under, 10 and 301.
        NUVProgramPersistenceService::saveProgramHistory(OlderGalleryProgram, OlderGalleryStore, std::nullopt, context,
                                                         olderGalleryList(OlderGalleryHistoryJSON, "recommendations"), &store,
                                                         [done](const auto&...) { done(); });
    });
    // The tasks' content is not stored here: available as the back end would make them.
    awaitGalleryWork([](auto done) {
        // Looks the program up by its ulmar id and its store, the same pair the screen is given
        // later. This runs after the three saves because it changes objects they have made.
        NUVProgramPersistenceService::fetchProgramByUlmarProgramID(OlderGalleryProgram, OlderGalleryStore, [done](const auto& program) {
            // If the program is not found the changes are skipped, but done below is still sent,
            // so the wait ends either way.
            if (program) {
                // Sets the flag on each task of the program, whatever its type or dates. What the
                // dashboard then does with May, June or July is decided by their periods and
                // completions, not by this flag.
                for (const auto& task : program->tasks().objects()) task->setIsVisible(true);
                // Clears the sublevel's flag to no value at all, which is neither true nor false.
                // The tasks above get a plain true, so the two lines are not interchangeable.
                if (auto sublevel = program->currentSublevel()) sublevel->setIsVisible(std::nullopt);
                (void)program->managedObjectContext()->save();
            }
            // Outside the test on purpose of the wait: it is reached with or without a program.
            // Going through the main queue lets the fetch callback return before done runs.
            platform::DispatchQueue::main()->async(done);
        });
    });
    // The saves reach the main context through the main queue.
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
}

// Builds the picture in a fixed order: clock, store, screen, program, history, sections, and the
// window last. Each step uses what the one before it has set up, and the screen enters the window
// only when its content is complete.
void olderGalleryShow(platform::Window& window) {
    // Comes before the saves and before the screen exists, so that code reading this clock sees 15
    // July in both. It is the shared clock and is not put back here, so it stays on that day after
    // the picture is drawn. With the real date, the July check would be open in July 2026 alone
    // and the picture would change from day to day.
    platform::Clock::shared().set(platform::Date{OlderGalleryNow});
    // Has to precede the screen's lookup, which would otherwise go to whichever store the services
    // held before.
    olderGalleryUseStore();
    auto screen = std::make_shared<ProgramDashboardViewController>();
    // Starts the lookup; the program may arrive later, through the run loop. The line below waits
    // up to two seconds for it and ignores the outcome, so if the program never comes the rest
    // still runs and the screen is shown without one.
    screen->setProgramWithUlmarProgramID(OlderGalleryProgram, OlderGalleryStore);
    (void)platform::RunLoop::main().runUntil([&] { return screen->program != nullptr; }, 2);
    // The history as a refresh would have built it (the catalogue has no back end to ask).
    screen->buildHistory();
    // Lowered before the window takes the screen, so the flag is not still up when the screen
    // appears. The data saved above is all it has to show.
    screen->isRefreshRequired = false;
    // Has to follow buildHistory, so that the sections are made with the history already in place.
    screen->reloadSections();
    // Last, because from here the screen belongs to a window and can be laid out. The navigation
    // controller is made around it as its root, and the window is given that controller, not the
    // screen itself.
    window.setRootViewController(platform::NavigationController::withRoot(screen));
}

}  // namespace

// Registers the cells, the supplementary views and the scene the older dashboard is built from. It
// touches no store, clock or session. The gallery entry below does not call it, so the
// registrations have to be made before that picture is drawn.
void registerOlderDashboardLayouts() {
    ProgramTaskCell::registerLayout();
    ProgramDashboardSupplementaryHeaderView::registerLayout();
    ProgramDashboardSupplementaryFooterView::registerLayout();
    // What the screen also loads from other owners' resources (registering again changes nothing).
    ComplianceActivityCircleItemCell::registerLayout();
    // Like the circle cell above and the two views below, this belongs to another part of the
    // program. Naming it here means the older dashboard does not depend on that part having
    // registered it first.
    NoItemCollectionViewCell::registerLayout();
    TitleSupplementaryView::registerLayout();
    RoundedSupplementaryFooterView::registerLayout();
    // The scene is registered under the controller's own type, after the layouts it draws on.
    ProgramDashboardViewController::registerScene();
}

// Adds the single entry to the catalogue. Registering does no work of its own: the store, the JSON
// and the clock are touched only by the callback.
void registerOlderDashboardGallery(platform::ScreenCatalogue& catalogue) {
    // The callback captures nothing and is handed its window, so it can be run more than once. The
    // first run fills the store, and later ones build a new screen over the same data. The name is
    // the one to ask the catalogue for, so it has to stay in step with the note at the top.
    catalogue.registerScreen("programs.dashboard.older", [](platform::Window& window) { olderGalleryShow(window); });
}

}  // namespace zova
