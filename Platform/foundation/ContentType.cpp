/*
 * Describes file types as positions in one fixed table, whose entries point to their parent by
 * index and so form a tree under "platform.item". A file name is reduced to its extension, which
 * is looked up in the table and then tested against the type the caller requires. Conformance and
 * supertypes come from climbing the parent indexes to the root. The table is built on first use
 * and not changed afterwards, so the references handed out stay valid.
 */
#include "Platform/foundation/ContentType.hpp"

#include "Platform/foundation/ASCIIText.hpp"

namespace platform {

namespace {

// Ends a parent chain; the largest size_t cannot be the index of an entry.
constexpr std::size_t NoParent = static_cast<std::size_t>(-1);

struct TypeEntry {
    std::string identifier;
    std::string description;
    std::size_t parent;
    // Lower case, the preferred one first.
    std::vector<std::string_view> extensions;
};

// These values are positions in the table below, so its first six entries must stay in this order.
// Inserting one before them would shift both the parents and the types made by
// ContentType::image() and its siblings.
enum Generic : std::size_t { ItemIndex, DataIndex, ImageIndex, MovieIndex, AudioIndex, PdfIndex };

// The vector is never deleted, so it can still be read while other statics are destroyed at exit.
// The language makes its first construction safe across threads.
const std::vector<TypeEntry>& table() {
    static const auto* entries = new std::vector<TypeEntry>{  // lives for the process
        {"platform.item", "Item", NoParent, {}},
        {"platform.data", "Data", ItemIndex, {}},
        {"platform.image", "Image", DataIndex, {}},
        {"platform.movie", "Movie", DataIndex, {}},
        {"platform.audio", "Audio", DataIndex, {}},
        {"platform.pdf", "PDF document", DataIndex, {"pdf"}},
        {"platform.image.png", "PNG image", ImageIndex, {"png"}},
        {"platform.image.jpeg", "JPEG image", ImageIndex, {"jpeg", "jpg", "jpe"}},
        {"platform.image.gif", "GIF image", ImageIndex, {"gif"}},
        {"platform.image.heic", "HEIC image", ImageIndex, {"heic", "heif"}},
        {"platform.image.tiff", "TIFF image", ImageIndex, {"tiff", "tif"}},
        {"platform.image.bmp", "BMP image", ImageIndex, {"bmp"}},
        {"platform.image.webp", "WebP image", ImageIndex, {"webp"}},
        {"platform.movie.mpeg4", "MPEG-4 movie", MovieIndex, {"mp4"}},
        {"platform.movie.quicktime", "QuickTime movie", MovieIndex, {"mov", "qt"}},
        {"platform.movie.m4v", "MPEG-4 video", MovieIndex, {"m4v"}},
        {"platform.movie.avi", "AVI movie", MovieIndex, {"avi"}},
        {"platform.movie.matroska", "Matroska video", MovieIndex, {"mkv"}},
        {"platform.movie.webm", "WebM video", MovieIndex, {"webm"}},
        {"platform.movie.mpeg", "MPEG movie", MovieIndex, {"mpg", "mpeg"}},
        {"platform.movie.3gpp", "3GPP movie", MovieIndex, {"3gp"}},
        {"platform.audio.mp3", "MP3 audio", AudioIndex, {"mp3"}},
        {"platform.audio.m4a", "MPEG-4 audio", AudioIndex, {"m4a"}},
        {"platform.audio.aac", "AAC audio", AudioIndex, {"aac"}},
        {"platform.audio.wav", "WAVE audio", AudioIndex, {"wav"}},
        {"platform.audio.aiff", "AIFF audio", AudioIndex, {"aiff", "aif"}},
        {"platform.audio.flac", "FLAC audio", AudioIndex, {"flac"}},
        {"platform.audio.ogg", "Ogg audio", AudioIndex, {"ogg", "oga", "opus"}},
        {"platform.text.plain", "Plain text", DataIndex, {"txt", "text"}},
        {"platform.text.csv", "CSV text", DataIndex, {"csv"}},
        {"platform.text.rtf", "Rich text", DataIndex, {"rtf"}},
        {"platform.text.html", "HTML page", DataIndex, {"html", "htm"}},
        {"platform.text.json", "JSON text", DataIndex, {"json"}},
        {"platform.text.xml", "XML text", DataIndex, {"xml"}},
        {"platform.document.word", "Word document", DataIndex, {"docx", "doc"}},
        {"platform.document.spreadsheet", "Spreadsheet", DataIndex, {"xlsx", "xls"}},
        {"platform.document.presentation", "Presentation", DataIndex, {"pptx", "ppt"}},
        {"platform.document.opendocument", "OpenDocument", DataIndex, {"odt", "ods", "odp"}},
        {"platform.archive.zip", "ZIP archive", DataIndex, {"zip"}},
        {"platform.scene.usdz", "3-D scene", DataIndex, {"usdz"}},
    };
    return *entries;
}

}  // namespace

ContentType ContentType::item() { return ContentType(ItemIndex); }
ContentType ContentType::data() { return ContentType(DataIndex); }
ContentType ContentType::image() { return ContentType(ImageIndex); }
ContentType ContentType::movie() { return ContentType(MovieIndex); }
ContentType ContentType::audio() { return ContentType(AudioIndex); }
ContentType ContentType::pdf() { return ContentType(PdfIndex); }

// Only a dot after the last slash counts: "folder.d/readme" has its dot at 6 and its slash at 8
// and gives nothing. "a/b.tar.zip" is looked up as "zip", and a name ending in a dot has an empty
// extension, which also gives nothing.
std::optional<ContentType> ContentType::forFileName(std::string_view name, const ContentType& conformingTo) {
    const std::size_t slash = name.find_last_of('/');
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::nullopt;
    return withFilenameExtension(name.substr(dot + 1), conformingTo);
}

std::optional<ContentType> ContentType::withFilenameExtension(std::string_view extension, const ContentType& conformingTo) {
    if (extension.empty()) return std::nullopt;
    // The table holds lower-case extensions, so folding the input lets "JPG" find the JPEG entry.
    const std::string folded = ASCIIText::lowercased(extension);
    const auto& entries = table();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (std::string_view known : entries[i].extensions) {
            if (known != folded) continue;
            ContentType type(i);
            // The first entry with the extension decides: "pdf" asked for as an image gives
            // nothing, and the search does not go on.
            if (!type.conforms(conformingTo)) return std::nullopt;
            return type;
        }
    }
    return std::nullopt;
}

// Compares exactly, without the case folding that extensions get.
std::optional<ContentType> ContentType::withIdentifier(std::string_view identifier) {
    const auto& entries = table();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].identifier == identifier) return ContentType(i);
    return std::nullopt;
}

const std::string& ContentType::identifier() const { return table()[index_].identifier; }

const std::string& ContentType::localizedDescription() const { return table()[index_].description; }

// The first extension listed is the preferred one, so JPEG gives "jpeg" and not "jpg". Generic
// types such as image list none and give nothing.
std::optional<std::string> ContentType::preferredFilenameExtension() const {
    const auto& extensions = table()[index_].extensions;
    if (extensions.empty()) return std::nullopt;
    return std::string(extensions.front());
}

// Starts at the type itself, so a type conforms to itself. JPEG climbs 7, 2, 1, 0: it conforms to
// image, data and item, but not to movie at 3. The climb ends because parents stand earlier in the
// table than their children.
bool ContentType::conforms(const ContentType& other) const {
    for (std::size_t at = index_; at != NoParent; at = table()[at].parent)
        if (at == other.index_) return true;
    return false;
}

// Nearest ancestor first and without the type itself: PNG gives image, data, item, while item
// gives an empty list.
std::vector<ContentType> ContentType::supertypes() const {
    std::vector<ContentType> ancestors;
    for (std::size_t at = table()[index_].parent; at != NoParent; at = table()[at].parent) ancestors.push_back(ContentType(at));
    return ancestors;
}

}  // namespace platform
