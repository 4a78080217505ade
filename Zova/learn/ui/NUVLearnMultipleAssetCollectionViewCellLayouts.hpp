#pragma once
// The layout files of the collection screens' pieces: the card and the list row of the item cell,
// and the guided-learning section header.

namespace platform {
class ScreenCatalogue;
}

namespace zova {

void registerLearnCardLayouts();
// "learn.cards": cards and rows in each state, and a framed section, for the pictures.
void registerLearnCardsGallery(platform::ScreenCatalogue& catalogue);

}  // namespace zova
