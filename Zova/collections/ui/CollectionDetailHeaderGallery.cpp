/*
 * Shows the collection header by itself on three catalogue screens: for a collection, a program
 * task and a sublevel. Registration gives each screen a kind, and the host's viewDidLoad does the
 * rest: it makes sure the session has a learner, points the discover service at a store kept for
 * the process, loads the header from its layout and hands it a sample item. Covers and the saved
 * mark are stored before the item is set, because the header reads them while it fills itself. The
 * header layout must be registered before a screen opens, or the host shows a bare background.
 */
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/collections/data/CollectionSection.hpp"
#include "Zova/collections/data/ZOVAEntity.hpp"
#include "Zova/collections/ui/CollectionDetailHeaderView.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// Used for the session, when it has no learner yet, and for the sample collection's user record.
constexpr std::int64_t HeaderGalleryLearner = 7031;
// One id ties together the cover file, the user record, the metadata and the saved mark; they
// would not find each other under different ids.
constexpr std::int64_t HeaderGalleryCollection = 9101;
constexpr std::int64_t HeaderGalleryTask = 5101;
constexpr std::int64_t HeaderGallerySublevel = 5201;

// Decides which item the host builds and which setter of the header receives it, and whether
// counts and progress are filled in.
enum class HeaderGalleryKind { Collection, Task, Sublevel };

// A store separate from the one of the full detail screens, with just the entity groups the
// header's samples need. It is static because the discover service keeps being pointed at it after
// the host is gone.
NUVPersistentStore& headerGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store;
    if (!store) {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerProgramEntities(builder);
        (void)registerDiscoverEntities(builder);
        store = std::make_unique<NUVPersistentStore>(builder);
    }
    return *store;
}

// A cover of our own: diagonal bands of two colours, portrait.
std::shared_ptr<platform::Image> headerGalleryCover(std::uint32_t first, std::uint32_t second) {
    constexpr std::uint32_t width = 240, height = 300;
    platform::Data pixels(width * height * 4, 0);
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            // Integer division makes diagonal bands 60 wide. The top left corner has sum 0, band
            // 0, the first colour; the bottom right has 239 + 299 = 538, band 8, which is even and
            // so the first colour again.
            const std::uint32_t colour = ((x + y) / 60) % 2 ? second : first;
            auto* pixel = &pixels[(y * width + x) * 4];
            // Shifts of 16, 8 and 0 split a colour into bytes: 0x7B4FD6 becomes 0x7B, 0x4F, 0xD6.
            for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>((colour >> (16 - 8 * c)) & 0xFF);
            pixel[3] = 255;
        }
    return platform::Image::withPixels(width, height, std::move(pixels));
}

// Writes the cover to the path the header will look up for this kind and id. No path, or a cover
// that cannot be encoded, means no file and no error.
void headerGalleryWriteCover(std::int64_t kind, std::int64_t id, std::uint32_t first, std::uint32_t second) {
    auto path = NUVNetworkImageFetcher::sharedInstance().imagePathForType(kind, id);
    if (!path) return;
    if (auto png = headerGalleryCover(first, second)->pngData()) (void)platform::writeFileAtomically(*path, *png, 0600);
}

// Two sections: 2 of 3 with 1 done, and 1 of 1 done.
CollectionSection::Sections headerGallerySections(const std::shared_ptr<platform::ManagedObjectContext>& context) {
    CollectionSection::Sections sections;
    // One row for a section: its id, how many entries it requires, how many it has and how many of
    // those are done.
    const struct {
        std::int64_t id, required;
        int entries, done;
    } made[] = {{1, 2, 3, 1}, {2, 1, 1, 1}};
    for (const auto& m : made) {
        auto section = std::make_shared<CollectionSection>(m.id);
        section->requiredForCompletion = m.required;
        CollectionSection::Entries entries;
        for (int i = 0; i < m.entries; ++i) {
            // Section 1 gets assets 2010, 2011 and 2012, section 2 gets 2020. Ids stay distinct
            // while a section has at most ten entries.
            const std::int64_t assetID = 2000 + m.id * 10 + i;
            auto entry = std::make_shared<ZOVAEntity>(assetID, assetID, AssetType::Resource);
            auto record = context->insert<NUVLearnAssetUserData>();
            record->setAssetID(assetID);
            // The first entries are the finished ones: with one done out of three, 2010 is
            // completed and 2011 and 2012 are not.
            record->setIsCompleted(i < m.done);
            // Links the entry to its record, which is what carries the completed flag.
            entry->entity = record;
            entries.push_back(entry);
        }
        section->entities = entries;
        sections.push_back(section);
    }
    return sections;
}

// Builds its content once, when its view loads, from the kind it was given.
class HeaderGalleryHost : public platform::ViewController {
public:
    explicit HeaderGalleryHost(HeaderGalleryKind kind) : kind_(kind) {}

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        view()->setBackgroundColor(platform::SystemColor::systemBackground());
        auto& session = NUVAppSession::sharedSession();
        // A learner already in the session is left alone; sample details go in just when there is
        // none.
        if (!session.learnerID()) {
            auto details = std::make_shared<NUVLearnerDetails>();
            details->learnerID = HeaderGalleryLearner;
            details->preferredLocaleCode = "en_US";
            session.setLearnerDetails(details);
        }
        auto& store = headerGalleryStore();
        // Must precede saveAsset and setCollection below, as both go through this service.
        DiscoverPersistentService::useStore(&store);
        auto context = store.mainObjectContext();

        auto header = CollectionDetailHeaderView::loadFromLayout();
        // Without a registered layout there is no header, and the screen stays an empty
        // background.
        if (!header) return;
        header->setTranslatesAutoresizingMaskIntoConstraints(false);
        view()->addSubview(header);
        // Pinned at the top and both sides but not at the bottom, so the header's own content
        // decides its height.
        platform::LayoutConstraint::activate({header->topAnchor().constraintEqualTo(view()->safeAreaLayoutGuide()->topAnchor()),
                                              header->leadingAnchor().constraintEqualTo(view()->leadingAnchor()),
                                              view()->trailingAnchor().constraintEqualTo(header->trailingAnchor())});
        // Long enough to try the header's line limit, and it ends in a web address because the
        // description label detects links.
        const std::string description =
            "Everything a new starter needs in the first week: how the store runs, how to greet and help customers, "
            "and where to find answers when you are not sure. Work through the required sections first; the optional "
            "ones go deeper into service and stock. More at www.example.com/store-essentials.";
        switch (kind_) {
            case HeaderGalleryKind::Collection: {
                headerGalleryWriteCover(NUVImageTypeCollection, HeaderGalleryCollection, 0x1F6FD1, 0x5FA8F5);
                headerGalleryWriteCover(NUVImageTypeCollectionDark, HeaderGalleryCollection, 0x16407A, 0x2A6FB8);
                auto user = context->insert<NUVGuidedLearningUserData>();
                user->setGuidedLearningID(HeaderGalleryCollection);
                user->setLearnerID(HeaderGalleryLearner);
                user->setIsCompleted(false);
                auto meta = context->insert<NUVGuidedLearningMetaData>();
                meta->setGuidedLearningID(HeaderGalleryCollection);
                // The principal id, 9100, differs from the collection id, 9101. The saved mark
                // below carries the same pair, so the two describe one collection.
                meta->setPrincipalID(HeaderGalleryCollection - 1);
                meta->setPartNumber(std::string("SE-101"));
                meta->setTitle(std::string("Store Essentials"));
                meta->setDesc(description);
                meta->setDarkImageURL(std::string("https://cdn.zova.example/collections/9101-dark.png"));
                user->setGuidedLearningMetaData(meta);
                // Saved before setCollection, which asks the discover service for the saved state
                // while it runs; a mark stored later would not appear until the collection was set
                // again.
                DiscoverPersistentService::saveAsset({SavedAsset(AssetType::Collection, HeaderGalleryCollection, HeaderGalleryCollection - 1, 1)});
                header->setCollection(user);
                break;
            }
            case HeaderGalleryKind::Task: {
                headerGalleryWriteCover(NUVImageTypeProgramTask, HeaderGalleryTask, 0x7B4FD6, 0xB79CF0);
                auto task = context->insert<NUVProgramTask>();
                task->setRecommendationID(HeaderGalleryTask);
                task->setTitle(std::string("Greet every customer"));
                task->setTitleDesc(std::string("Practise the welcome on the floor with your team lead, then log three customer "
                                               "conversations this week."));
                // Due in two days: the due-soon pill.
                task->setEndDate(NUVDateAdditions::currentTimeInMilliseconds() + 2 * 24 * 3600 * 1000);
                // Viewed, so the task is not new: the new badge uses the same button as the
                // due-soon one and would replace it.
                task->setIsViewed(true);
                header->setTask(task);
                break;
            }
            case HeaderGalleryKind::Sublevel: {
                headerGalleryWriteCover(NUVImageTypeProgramSublevel, HeaderGallerySublevel, 0x1E8A4C, 0x5CCB8A);
                auto sublevel = context->insert<NUVProgramSublevel>();
                sublevel->setRecommendationID(HeaderGallerySublevel);
                sublevel->setTitle(std::string("Level 2: Service"));
                sublevel->setTitleDesc(std::string("Finish the service tasks to move on to level 3."));
                sublevel->setCompleted(true);
                header->setSublevel(sublevel);
                break;
            }
        }
        // A task is left out because setTask hides the bar and the counts.
        if (kind_ != HeaderGalleryKind::Task) {
            auto sections = headerGallerySections(context);
            header->updateRequirementCounts(sections);
            const auto required = CollectionSection::requiredCount(sections);
            // Nothing required gives 0.0 instead of a division by zero. The casts matter too: 2 of
            // 3 is about 0.67 as doubles but 0 as integers.
            header->setProgress(required ? double(CollectionSection::completedCount(sections)) / double(required) : 0.0);
        }
        header_ = header;
    }

private:
    HeaderGalleryKind kind_;
    std::shared_ptr<CollectionDetailHeaderView> header_;
};

// The kind is copied into the callback, which makes a new host, and so new sample objects, at each
// opening.
void registerHeaderGalleryScreen(platform::ScreenCatalogue& catalogue, const char* name, HeaderGalleryKind kind) {
    catalogue.registerScreen(name, [kind](platform::Window& window) {
        window.setRootViewController(platform::NavigationController::withRoot(std::make_shared<HeaderGalleryHost>(kind)));
    });
}

}  // namespace

void registerCollectionDetailHeaderLayouts() { CollectionDetailHeaderView::registerLayout(); }

// Registers the layout ahead of the screens, since the host's loadFromLayout finds nothing without
// it.
void registerCollectionDetailHeaderGallery(platform::ScreenCatalogue& catalogue) {
    registerCollectionDetailHeaderLayouts();
    registerHeaderGalleryScreen(catalogue, "collections.header", HeaderGalleryKind::Collection);
    registerHeaderGalleryScreen(catalogue, "collections.header.task", HeaderGalleryKind::Task);
    registerHeaderGalleryScreen(catalogue, "collections.header.sublevel", HeaderGalleryKind::Sublevel);
}

}  // namespace zova
