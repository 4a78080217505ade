#pragma once
// Hears the See All taps of a section title header. Screens with several shelves tell the
// sections apart by the header's reuse identifier.

namespace platform {
class Object;
}

namespace zova {

class TitleSupplementaryView;

class TitleSupplementaryViewDelegate {
public:
    virtual ~TitleSupplementaryViewDelegate() = default;
    // sender: the See All button.
    virtual void didPressSeeAll(TitleSupplementaryView& header, platform::Object* sender) = 0;
};

}  // namespace zova
