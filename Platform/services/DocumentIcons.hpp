#pragma once
// The icons offered for a file: by the content type of its name's extension one of PDF, word
// processing, spreadsheet, presentation, image, video, audio, archive, text, or a generic file,
// drawn from the bundled icon face as template symbol images (named "doc.pdf",
// "doc.wordprocessing", "doc.spreadsheet", "doc.presentation", "doc.image", "doc.video",
// "doc.audio", "doc.zipper", "doc.plaintext" and "doc"), largest first. A URL whose path has no
// last component to name the file (empty, or the root) is offered none. Nothing is read from the
// disk. Usable on any thread.

#include <memory>
#include <string>
#include <vector>

namespace platform {

class Image;
class URL;

class DocumentIcons {
public:
    // The point sizes of the icons offered, largest first.
    static constexpr double Sizes[] = {64, 32};

    static std::vector<std::shared_ptr<Image>> iconsForURL(const URL& file, double screenScale = 2);
    // The symbol name for the file's kind; empty when the URL names no file.
    static std::string symbolNameForURL(const URL& file);
};

}  // namespace platform
