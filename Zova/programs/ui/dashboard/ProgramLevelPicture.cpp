/*
 * Reduces the wanted picture to a kind and an id, and uses that pair throughout: to find the
 * stored file, to request the fetch and to decide whether a late result still applies. A stored
 * file is shown within the call itself; otherwise the fetch runs and the picture is read from the
 * same path afterwards.
 */
#include "Zova/programs/ui/dashboard/ProgramLevelPicture.hpp"

#include <optional>
#include <string>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace zova {

ProgramLevelPicture ProgramLevelPicture::wanted(NUVProgram* program, const platform::View& view) {
    // With no program or no current level the answer is the light kind with id 0.
    ProgramLevelPicture picture{NUVImageTypeProgramLevel, 0};
    auto level = program ? program->currentLevel() : nullptr;
    if (!level) return picture;
    picture.id = level->levelID().value_or(0);
    auto style = view.traitCollection().userInterfaceStyle;
    if (style == platform::UserInterfaceStyle::Unspecified) style = platform::TraitCollection::current().userInterfaceStyle;
    // A dark appearance alone isn't enough. Level 12 without a dark address gives the light kind
    // with id 12, so the file and the address looked up later both belong to the light picture.
    if (style == platform::UserInterfaceStyle::Dark && level->darkModeImageURL()) picture.kind = NUVImageTypeProgramLevelDark;
    return picture;
}

void loadProgramLevelPicture(NUVProgram* program, const ProgramLevelPicture& wanted,
                             std::function<void(const std::shared_ptr<platform::Image>&)> show,
                             std::function<std::optional<ProgramLevelPicture>()> stillWanted) {
    auto level = program ? program->currentLevel() : nullptr;
    std::optional<std::string> address;
    if (level) address = wanted.kind == NUVImageTypeProgramLevelDark ? level->darkModeImageURL() : level->imageURL();

    auto& fetcher = NUVNetworkImageFetcher::sharedInstance();
    const std::string path = fetcher.imagePathForType(wanted.kind, wanted.id).value_or("");
    if (!path.empty())
        if (auto image = platform::Image::imageWithContentsOfFile(path)) {
            show(image);
            return;
        }
    // Neither a readable file nor an address: show is never called and the view keeps what it has.
    if (!address) return;
    fetcher.fetchImageURL(address, wanted.kind, wanted.id,
                          [wanted, path, show = std::move(show), stillWanted = std::move(stillWanted)](
                              const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>&) {
                              // The checks and show touch views, so they wait for the main queue.
                              // The image passed to the callback is ignored in favour of the file.
                              platform::DispatchQueue::main()->async([wanted, path, itemID, show, stillWanted] {
                                  if (!itemID || *itemID != wanted.id || path.empty()) return;
                                  // An empty answer differs from every picture, so a vanished cell
                                  // also drops the result.
                                  if (stillWanted() != wanted) return;
                                  if (auto image = platform::Image::imageWithContentsOfFile(path)) show(image);
                              });
                          });
}

}  // namespace zova
