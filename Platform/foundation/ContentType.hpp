#pragma once
// A kind of file by our own table of identifiers (no system database): a type from a file-name
// extension, and whether one type conforms to another. Every type of the table conforms to itself,
// to its parent's types and to "platform.data"; "platform.item" is above everything.
//
//   platform.item                      everything
//     platform.data                    a file's bytes: documents, archives, text (e.g. "docx", "zip", "txt")
//       platform.image                 pictures: platform.image.png, .jpeg, .gif, .heic, .tiff, .bmp, .webp
//       platform.movie                 video with or without sound: platform.movie.mpeg4, .quicktime, ...
//       platform.audio                 sound only: platform.audio.mp3, .m4a, .wav, ...
//       platform.pdf                   PDF documents ("pdf")
//
// Extensions are matched with ASCII case folded ("PDF" is "pdf"), without the dot; an extension
// the table does not hold gives no type (callers skip it). Values, usable on any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ContentType {
public:
    static ContentType item();
    static ContentType data();
    static ContentType image();
    static ContentType movie();
    static ContentType audio();
    static ContentType pdf();

    // The table's type for the extension when it conforms to `conformingTo`; none otherwise.
    [[nodiscard]] static std::optional<ContentType> withFilenameExtension(std::string_view extension,
                                                                          const ContentType& conformingTo = data());
    // The same for a file's name or path: the extension after the last "." of its last component;
    // none without one.
    [[nodiscard]] static std::optional<ContentType> forFileName(std::string_view name, const ContentType& conformingTo = data());
    [[nodiscard]] static std::optional<ContentType> withIdentifier(std::string_view identifier);

    const std::string& identifier() const;
    // "PNG image", "PDF document"; for the pickers' rows.
    const std::string& localizedDescription() const;
    // The first of its extensions ("jpeg" for JPEG); none for the generic types.
    std::optional<std::string> preferredFilenameExtension() const;
    // Itself or one of its ancestors is `other`.
    bool conforms(const ContentType& other) const;
    // Its ancestors, nearest first.
    std::vector<ContentType> supertypes() const;

    bool operator==(const ContentType& other) const { return index_ == other.index_; }

private:
    explicit ContentType(std::size_t index) : index_(index) {}
    std::size_t index_;
};

}  // namespace platform
