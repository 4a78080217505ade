/*
 * Decodes a movie box into tracks, metadata and sample lists, and edits it in place. The box tree
 * is the single state: readers decode it afresh on each call, so they see earlier edits, and
 * editors change payload bytes or child lists directly. Most track operations go through the
 * lookup by track ID, which finds only tracks whose header could be read. Sample tables are
 * expanded into one flat list, filtered, and packed again. Edits touch the movie box alone, never
 * the media data, and may invalidate pointers to boxes obtained earlier.
 */
#include "Platform/media/iso/IsoMovie.hpp"

#include <algorithm>

#include "Platform/media/iso/IsoBytes.hpp"

namespace platform {

namespace {

// Offsets in a track header (version 0 / version 1): the track ID and the alternate group.
std::size_t tkhdTrackIDOffset(std::uint8_t version) { return version == 1 ? 20 : 12; }
// Offsets count from the payload, after the box header. Version 1 stores creation time,
// modification time and duration in 8 bytes instead of 4, so this field moves by 12, from 34 to
// 46; the track ID follows just the two times and moves by 8.
std::size_t tkhdAlternateGroupOffset(std::uint8_t version) { return version == 1 ? 46 : 34; }
std::size_t mdhdLanguageOffset(std::uint8_t version) { return version == 1 ? 32 : 20; }

// Gives nothing when the header is missing, empty or too short. A track that yields an ID
// therefore has a track header with a version byte, and callers rely on this to use that header
// without checking again.
std::optional<std::uint32_t> trackIDOf(const IsoBox& trak) {
    const IsoBox* tkhd = trak.find("tkhd");
    if (!tkhd || tkhd->payload.empty()) return std::nullopt;
    auto id = IsoBytes::read(tkhd->payload, tkhdTrackIDOffset(tkhd->payload[0]), 4);
    if (!id) return std::nullopt;
    return static_cast<std::uint32_t>(*id);
}

// The code packs three letters of five bits each, counted from 0x60. For 0x55C4 the groups are 21,
// 14 and 4, which give "und". A group of 0 or above 26 is no letter, and the whole code is then
// dropped.
std::string languageOf(const IsoBox* mdhd) {
    if (!mdhd || mdhd->payload.empty()) return {};
    auto packed = IsoBytes::read(mdhd->payload, mdhdLanguageOffset(mdhd->payload[0]), 2);
    if (!packed) return {};
    std::string code;
    for (int shift = 10; shift >= 0; shift -= 5) {
        char letter = static_cast<char>(((*packed >> shift) & 0x1F) + 0x60);
        if (letter < 'a' || letter > 'z') return {};
        code += letter;
    }
    return code;
}

// Without a terminating zero the text runs to the end of the payload.
std::string textUntilNul(const std::vector<std::uint8_t>& bytes, std::size_t from) {
    if (from >= bytes.size()) return {};
    auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), 0);
    return std::string(bytes.begin() + static_cast<std::ptrdiff_t>(from), end);
}

// A user-data box's value: a "©xxx" box holds text records (a 16-bit length, a 16-bit language,
// the text), the first of which is the value; any other box holds the text itself.
std::optional<MetadataItem> userDataItem(const IsoBox& box) {
    if (box.container || box.type == "meta" || box.type.size() != 4) return std::nullopt;
    MetadataItem item = MetadataItem::userData(IsoMovie::keyForBoxType(box.type), {});
    if (static_cast<std::uint8_t>(box.type[0]) == 0xA9) {
        auto length = IsoBytes::read(box.payload, 0, 2);
        // The four bytes are the length and language fields. A payload of 00 05 55 C4 and "Hello"
        // has 9 bytes, and 5 + 4 just fits; a larger length is refused before any byte is copied.
        if (!length || *length + 4 > box.payload.size()) return std::nullopt;
        item.value.assign(box.payload.begin() + 4, box.payload.begin() + 4 + static_cast<std::ptrdiff_t>(*length));
    } else {
        item.value.assign(box.payload.begin(), box.payload.end());
    }
    return item;
}

std::vector<MetadataItem> userDataItems(const IsoBox* udta) {
    std::vector<MetadataItem> items;
    if (!udta) return items;
    // Children that cannot be read as an item are skipped, so one damaged entry does not hide the
    // others; file order is kept.
    for (const auto& child : udta->children)
        if (auto item = userDataItem(child)) items.push_back(std::move(*item));
    return items;
}

std::vector<IsoTrack::SampleEntry> sampleEntriesOf(const IsoBox* stsd, std::size_t limit) {
    std::vector<IsoTrack::SampleEntry> entries;
    if (!stsd || stsd->payload.size() < 8) return entries;
    // The payload starts with version and flags, then the entry count; the entries follow as
    // ordinary boxes, which is why the box parser can take over at byte 8.
    std::size_t count = static_cast<std::size_t>(*IsoBytes::read(stsd->payload, 4, 4));
    auto boxes = IsoBox::parseAll(stsd->payload.data() + 8, stsd->payload.size() - 8);
    if (!boxes) return entries;
    for (const auto& box : *boxes) {
        // The declared count and the limit both bound the list, and a count larger than the boxes
        // present does no harm because the loop runs over the boxes.
        if (entries.size() >= std::min(count, limit)) break;
        IsoTrack::SampleEntry entry;
        entry.type = box.type;
        // Skips the 8 bytes that begin every sample entry, six reserved and a two-byte data
        // reference index. A shorter entry is still listed, with an empty body.
        if (!box.container && box.payload.size() >= 8) entry.body.assign(box.payload.begin() + 8, box.payload.end());
        entries.push_back(std::move(entry));
    }
    return entries;
}

// A 32-bit or 64-bit chunk offset table: its entries as numbers, nothing when cut short.
std::optional<std::vector<std::uint64_t>> chunkOffsets(const IsoBox& table) {
    std::size_t width = table.type == "co64" ? 8 : 4;
    auto count = IsoBytes::read(table.payload, 4, 4);
    // A count that could be read proves at least 8 bytes, so the subtraction cannot wrap, and
    // dividing avoids an overflowing product. A 32-bit table with a 20-byte payload holds at most
    // (20 - 8) / 4 = 3 entries; bytes beyond the count are ignored.
    if (!count || *count > (table.payload.size() - 8) / width) return std::nullopt;
    std::vector<std::uint64_t> offsets;
    offsets.reserve(static_cast<std::size_t>(*count));
    for (std::size_t i = 0; i < *count; ++i) offsets.push_back(*IsoBytes::read(table.payload, 8 + i * width, width));
    return offsets;
}

// Replaces whatever message was there, so the latest refusal is the one reported.
bool refuseMovieEdit(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

}  // namespace

// Takes the first movie box and moves it out of the parsed list; boxes beside it are discarded.
std::optional<IsoMovie> IsoMovie::parse(const std::uint8_t* bytes, std::size_t size, std::string* error) {
    auto boxes = IsoBox::parseAll(bytes, size, error);
    if (!boxes) return std::nullopt;
    for (auto& box : *boxes)
        if (box.type == "moov") return IsoMovie(std::move(box));
    if (error) *error = "no movie box";
    return std::nullopt;
}

std::vector<IsoTrack> IsoMovie::tracks() const {
    std::vector<IsoTrack> tracks;
    for (const IsoBox* trak : moov_.childrenOfType("trak")) {
        auto id = trackIDOf(*trak);
        // A track without a readable ID could not be addressed by the editing methods either, so
        // it is left out. From here on the track header exists and is not empty.
        if (!id) continue;
        IsoTrack track;
        track.trackID = *id;
        const IsoBox* tkhd = trak->find("tkhd");
        track.headerFlags = static_cast<std::uint32_t>(IsoBytes::read(tkhd->payload, 1, 3).value_or(0));
        // The field is read as unsigned and narrowed to 16 bits, so that FF FF comes back as -1. A
        // header too short for it gives group 0.
        track.alternateGroup = static_cast<std::int16_t>(
            IsoBytes::read(tkhd->payload, tkhdAlternateGroupOffset(tkhd->payload[0]), 2).value_or(0));
        // The four-character handler type sits at bytes 8 to 11, after version, flags and one
        // 32-bit field.
        if (const IsoBox* hdlr = trak->find("mdia/hdlr"); hdlr && hdlr->payload.size() >= 12)
            track.handlerType.assign(hdlr->payload.begin() + 8, hdlr->payload.begin() + 12);
        // The timescale follows the two time fields, which take 8 bytes each in version 1. It
        // stays at the track's default when there is no media header and becomes 0 when the header
        // is cut short.
        if (const IsoBox* mdhd = trak->find("mdia/mdhd"); mdhd && !mdhd->payload.empty())
            track.timescale = static_cast<std::uint32_t>(
                IsoBytes::read(mdhd->payload, mdhd->payload[0] == 1 ? 20 : 12, 4).value_or(0));
        track.language = languageOf(trak->find("mdia/mdhd"));
        if (const IsoBox* elng = trak->find("mdia/elng"); elng && elng->payload.size() > 4)
            track.extendedLanguageTag = textUntilNul(elng->payload, 4);
        if (const IsoBox* tref = trak->find("tref"))
            for (const auto& reference : tref->children) {
                if (reference.container) continue;
                // The payload is a plain array of 32-bit track IDs; one to three odd bytes at its
                // end are ignored.
                std::vector<std::uint32_t> ids;
                for (std::size_t at = 0; at + 4 <= reference.payload.size(); at += 4)
                    ids.push_back(static_cast<std::uint32_t>(*IsoBytes::read(reference.payload, at, 4)));
                track.references.emplace_back(reference.type, std::move(ids));
            }
        track.userData = userDataItems(trak->find("udta"));
        track.sampleEntries = sampleEntriesOf(trak->find("mdia/minf/stbl/stsd"), MaximumSampleEntries);
        tracks.push_back(std::move(track));
    }
    return tracks;
}

// Covers metadata of the movie as a whole; that of a track comes with the track itself.
std::vector<MetadataItem> IsoMovie::userData() const { return userDataItems(moov_.find("udta")); }

IsoBox* IsoMovie::trak(std::uint32_t trackID) {
    // Dropping const is sound because this overload runs on a movie that is not const, so the box
    // found is not const either.
    return const_cast<IsoBox*>(static_cast<const IsoMovie*>(this)->trak(trackID));
}

const IsoBox* IsoMovie::trak(std::uint32_t trackID) const {
    // The first match wins if two tracks share an ID. An unreadable ID is an empty optional and
    // equals no number, so it never matches, not even 0.
    for (const IsoBox* trak : moov_.childrenOfType("trak"))
        if (trackIDOf(*trak) == trackID) return trak;
    return nullptr;
}

// Joins four tables into one entry per sample: sizes, durations, the grouping into chunks, and the
// chunks' file offsets. The tables must agree on the number of samples; any mismatch or short
// table gives nothing instead of a partial list.
std::optional<std::vector<IsoMovie::Sample>> IsoMovie::samples(std::uint32_t trackID) const {
    const IsoBox* box = trak(trackID);
    const IsoBox* stbl = box ? box->find("mdia/minf/stbl") : nullptr;
    if (!stbl) return std::nullopt;
    const IsoBox* stsz = stbl->find("stsz");
    const IsoBox* stts = stbl->find("stts");
    const IsoBox* stsc = stbl->find("stsc");
    const IsoBox* offsetsBox = stbl->find("stco") ? stbl->find("stco") : stbl->find("co64");
    if (!stsz || !stts || !stsc || !offsetsBox) return std::nullopt;
    auto offsets = chunkOffsets(*offsetsBox);
    auto fixedSize = IsoBytes::read(stsz->payload, 4, 4);
    auto count = IsoBytes::read(stsz->payload, 8, 4);
    // With a fixed size there is no size table whose length could bound the count, so the limit
    // must hold before the list is allocated. With a table, the count must also fit the bytes
    // after the 12-byte head.
    if (!offsets || !fixedSize || !count || *count > MaximumSamples ||
        (*fixedSize == 0 && *count > (stsz->payload.size() - 12) / 4))
        return std::nullopt;
    std::vector<Sample> samples(static_cast<std::size_t>(*count));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i].size = static_cast<std::uint32_t>(*fixedSize ? *fixedSize : *IsoBytes::read(stsz->payload, 12 + i * 4, 4));
    // Durations: runs of (count, delta).
    auto runs = IsoBytes::read(stts->payload, 4, 4);
    if (!runs || *runs > (stts->payload.size() - 8) / 8) return std::nullopt;
    std::size_t at = 0;
    for (std::size_t r = 0; r < *runs; ++r) {
        std::uint64_t n = *IsoBytes::read(stts->payload, 8 + r * 8, 4);
        auto delta = static_cast<std::uint32_t>(*IsoBytes::read(stts->payload, 12 + r * 8, 4));
        // The position never exceeds the list size, so the subtraction cannot wrap, and a run can
        // never write past the list. For four samples, runs of (3, 1024) and (1, 512) fill it
        // exactly; a first run of 5 is refused.
        if (n > samples.size() - at) return std::nullopt;
        for (std::uint64_t k = 0; k < n; ++k) samples[at++].duration = delta;
    }
    if (at != samples.size()) return std::nullopt;
    // Chunks: runs of (first chunk, samples per chunk, description), each up to the next run.
    auto entries = IsoBytes::read(stsc->payload, 4, 4);
    if (!entries || *entries > (stsc->payload.size() - 8) / 12) return std::nullopt;
    std::size_t sample = 0;
    for (std::size_t e = 0; e < *entries; ++e) {
        std::uint64_t first = *IsoBytes::read(stsc->payload, 8 + e * 12, 4);
        std::uint64_t perChunk = *IsoBytes::read(stsc->payload, 12 + e * 12, 4);
        auto description = static_cast<std::uint32_t>(*IsoBytes::read(stsc->payload, 16 + e * 12, 4));
        // The end is exclusive: the next run's first chunk, or one past the last chunk for the
        // final run. With four chunks, runs (1, 3, 1) and (3, 2, 1) put 3 samples each in chunks 1
        // and 2 and 2 each in chunks 3 and 4, ten in all.
        std::uint64_t last = e + 1 < *entries ? *IsoBytes::read(stsc->payload, 20 + e * 12, 4) : offsets->size() + 1;
        // Chunk numbers start at 1, so 0 would wrap when turned into an index. Runs must not go
        // backwards, and none may reach beyond the offset table.
        if (first == 0 || last < first || last - 1 > offsets->size()) return std::nullopt;
        for (std::uint64_t chunk = first; chunk < last; ++chunk) {
            std::uint64_t within = 0;
            for (std::uint64_t k = 0; k < perChunk; ++k, ++sample) {
                // Checked per sample, so a huge samples-per-chunk value ends the loop as soon as
                // the list is full.
                if (sample >= samples.size()) return std::nullopt;
                samples[sample].chunk = static_cast<std::uint32_t>(chunk - 1);
                samples[sample].descriptionIndex = description;
                // Samples lie back to back within a chunk. In a chunk at 1000 with sizes 10 and
                // 20, they start at 1000 and 1010. The stored chunk number counts from 0, unlike
                // the file's.
                samples[sample].offset = (*offsets)[static_cast<std::size_t>(chunk - 1)] + within;
                within += samples[sample].size;
            }
        }
    }
    if (sample != samples.size()) return std::nullopt;
    return samples;
}

// Rebuilds the sample tables for the samples flagged true, one flag per sample in order. The media
// bytes stay where they are. A dropped sample's duration goes with it, so later samples start
// sooner, while the duration fields in the headers are left as they were.
bool IsoMovie::keepSamples(std::uint32_t trackID, const std::vector<bool>& keep) {
    auto all = samples(trackID);
    IsoBox* stbl = trak(trackID)->find("mdia/minf/stbl");
    // Composition offsets (ctts) and sync samples (stss) also refer to samples by position, and
    // they are not rebuilt here. Dropping samples under them would attach their entries to the
    // wrong ones, so such tracks are refused.
    if (!all || all->size() != keep.size() || stbl->find("ctts") || stbl->find("stss")) return false;
    std::vector<Sample> kept;
    for (std::size_t i = 0; i < all->size(); ++i)
        if (keep[i]) kept.push_back((*all)[i]);

    std::vector<std::uint8_t> sizes(4, 0), durations(4, 0), chunks(4, 0);
    // A fixed size of 0 announces that a size for each sample follows, even if all are equal.
    IsoBytes::append(sizes, 4, 0);
    IsoBytes::append(sizes, 4, kept.size());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> durationRuns;
    std::vector<std::uint64_t> chunkOffsetList;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> chunkSamples;  // per chunk: count, description
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const Sample& s = kept[i];
        IsoBytes::append(sizes, 4, s.size);
        if (!durationRuns.empty() && durationRuns.back().second == s.duration) ++durationRuns.back().first;
        else durationRuns.emplace_back(1, s.duration);
        // A sample stays in the current chunk only if it directly follows the previous kept one,
        // since a chunk cannot have gaps. Dropping the middle of sizes 10, 20 and 30 in a chunk at
        // 1000 leaves two chunks of one sample, at 1000 and 1030.
        bool continues = i > 0 && kept[i - 1].chunk == s.chunk && kept[i - 1].offset + kept[i - 1].size == s.offset;
        if (continues) {
            ++chunkSamples.back().first;
        } else {
            chunkOffsetList.push_back(s.offset);
            chunkSamples.emplace_back(1, s.descriptionIndex);
        }
    }
    IsoBytes::append(durations, 4, durationRuns.size());
    for (auto [n, delta] : durationRuns) {
        IsoBytes::append(durations, 4, n);
        IsoBytes::append(durations, 4, delta);
    }
    std::vector<std::uint8_t> runs;
    std::size_t runCount = 0;
    for (std::size_t c = 0; c < chunkSamples.size(); ++c) {
        // A run is written only when the sample count or description changes, as each run lasts
        // until the next. Chunks of 3, 3 and 2 samples with description 1 become (1, 3, 1) and (3,
        // 2, 1).
        if (c > 0 && chunkSamples[c] == chunkSamples[c - 1]) continue;
        IsoBytes::append(runs, 4, c + 1);
        IsoBytes::append(runs, 4, chunkSamples[c].first);
        IsoBytes::append(runs, 4, chunkSamples[c].second);
        ++runCount;
    }
    IsoBytes::append(chunks, 4, runCount);
    chunks.insert(chunks.end(), runs.begin(), runs.end());
    // One offset beyond 32 bits makes the whole table 64-bit, since a table has a single entry
    // width.
    bool wide = std::any_of(chunkOffsetList.begin(), chunkOffsetList.end(), [](std::uint64_t o) { return o > 0xFFFFFFFFu; });
    std::vector<std::uint8_t> offsets(4, 0);
    IsoBytes::append(offsets, 4, chunkOffsetList.size());
    for (auto offset : chunkOffsetList) IsoBytes::append(offsets, wide ? 8 : 4, offset);

    // The tables change only now, after all of them have been built. Each keeps its place among
    // its siblings; the offset box is replaced whole because its type may change with the width.
    for (auto& box : stbl->children) {
        if (box.type == "stsz") box.payload = sizes;
        else if (box.type == "stts") box.payload = durations;
        else if (box.type == "stsc") box.payload = chunks;
        else if (box.type == "stco" || box.type == "co64") box = IsoBox::leaf(wide ? "co64" : "stco", offsets);
    }
    return true;
}

bool IsoMovie::setTrackEnabled(std::uint32_t trackID, bool enabled) {
    IsoBox* box = trak(trackID);
    if (!box) return false;
    auto& payload = box->find("tkhd")->payload;
    auto flags = IsoBytes::read(payload, 1, 3);
    if (!flags) return false;
    // Only the enabled bit changes. The other flags are written back as read, and the version byte
    // before them is not touched.
    std::uint64_t value = enabled ? (*flags | IsoTrack::Enabled) : (*flags & ~std::uint64_t(IsoTrack::Enabled));
    return IsoBytes::put(payload, 1, 3, value);
}

bool IsoMovie::setAlternateGroup(std::uint32_t trackID, std::int16_t group) {
    IsoBox* box = trak(trackID);
    if (!box) return false;
    auto& payload = box->find("tkhd")->payload;
    // Returns false if the header is too short to hold the field. A group of -1 is stored as FF
    // FF, which the track reader turns back into -1.
    return IsoBytes::put(payload, tkhdAlternateGroupOffset(payload[0]), 2, static_cast<std::uint16_t>(group));
}

bool IsoMovie::setExtendedLanguageTag(std::uint32_t trackID, const std::string& tag) {
    IsoBox* box = trak(trackID);
    IsoBox* mdia = box ? box->find("mdia") : nullptr;
    // An embedded zero would end the tag early for a reader that stops at the first one, so it is
    // refused.
    if (!mdia || tag.empty() || tag.find('\0') != std::string::npos) return false;
    // Four zero bytes of version and flags come first, then the tag and its terminator: "en-US"
    // makes a payload of 10 bytes.
    std::vector<std::uint8_t> payload(4, 0);
    IsoBytes::append(payload, tag);
    payload.push_back(0);
    if (IsoBox* elng = mdia->find("elng")) {
        elng->payload = std::move(payload);
        return true;
    }
    // After the media header, where readers look for it.
    auto at = std::find_if(mdia->children.begin(), mdia->children.end(), [](const IsoBox& b) { return b.type == "mdhd"; });
    // Without a media header the new box goes first.
    mdia->children.insert(at == mdia->children.end() ? mdia->children.begin() : at + 1, IsoBox::leaf("elng", std::move(payload)));
    return true;
}

bool IsoMovie::addTrackReference(std::uint32_t trackID, const std::string& type, std::uint32_t referencedTrackID) {
    IsoBox* box = trak(trackID);
    if (!box || type.size() != 4 || referencedTrackID == 0) return false;
    IsoBox* tref = box->find("tref");
    if (!tref) {
        // The reference box follows the track header.
        auto at = std::find_if(box->children.begin(), box->children.end(), [](const IsoBox& b) { return b.type == "tkhd"; });
        // Inserting may move the children in memory, so the pointer is taken from the iterator
        // that the insertion returns.
        tref = &*box->children.insert(at == box->children.end() ? box->children.begin() : at + 1, IsoBox::node("tref"));
    }
    IsoBox* reference = tref->find(type);
    if (!reference) {
        tref->children.push_back(IsoBox::leaf(type));
        reference = &tref->children.back();
    }
    // One box per reference type holds all its IDs, so a further reference extends the array.
    // Adding the same ID twice stores it twice.
    IsoBytes::append(reference->payload, 4, referencedTrackID);
    return true;
}

// Always appends a new box, so an existing item with the same key stays and both are read back.
// The key space is checked first, since only user-data keys map to box types.
bool IsoMovie::addUserData(std::uint32_t trackID, const MetadataItem& item, std::string* error) {
    if (item.keySpace != MetadataItem::KeySpaceUserData)
        return refuseMovieEdit(error, "metadata of key space '" + item.keySpace + "' is not written to files");
    auto type = boxTypeForKey(item.key);
    if (!type) return refuseMovieEdit(error, "user-data key '" + item.key + "' is not four characters");
    // Track ID 0 stands for the movie itself here, not for a track.
    IsoBox* parent = trackID == 0 ? &moov_ : trak(trackID);
    if (!parent) return refuseMovieEdit(error, "no track " + std::to_string(trackID));
    IsoBox* udta = parent->find("udta");
    if (!udta) {
        parent->children.push_back(IsoBox::node("udta"));
        udta = &parent->children.back();
    }
    std::vector<std::uint8_t> payload;
    if (static_cast<std::uint8_t>((*type)[0]) == 0xA9) {
        // The record's length field has 16 bits, so longer text could not be described. "Hi" is
        // stored as 00 02 55 C4 48 69, the layout the user-data reader above expects.
        if (item.value.size() > 0xFFFF) return refuseMovieEdit(error, "user-data text longer than 65535 bytes");
        IsoBytes::append(payload, 2, item.value.size());
        IsoBytes::append(payload, 2, 0x55C4);  // "und"
    }
    IsoBytes::append(payload, item.value);
    udta->children.push_back(IsoBox::leaf(*type, std::move(payload)));
    return true;
}

// Removes every track box with this ID and cleans up references in the tracks that stay. The
// removed track's samples remain in the media data.
bool IsoMovie::removeTrack(std::uint32_t trackID) {
    auto& children = moov_.children;
    auto before = children.size();
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [&](const IsoBox& b) { return b.type == "trak" && trackIDOf(b) == trackID; }),
                   children.end());
    if (children.size() == before) return false;
    // References to it go too.
    for (IsoBox* other : moov_.childrenOfType("trak")) {
        IsoBox* tref = other->find("tref");
        if (!tref) continue;
        for (auto& reference : tref->children) {
            // Builds the list again without the removed ID: 2, 3, 2 becomes 3 when track 2 goes.
            std::vector<std::uint8_t> kept;
            for (std::size_t at = 0; at + 4 <= reference.payload.size(); at += 4)
                if (*IsoBytes::read(reference.payload, at, 4) != trackID)
                    kept.insert(kept.end(), reference.payload.begin() + static_cast<std::ptrdiff_t>(at),
                                reference.payload.begin() + static_cast<std::ptrdiff_t>(at + 4));
            reference.payload = std::move(kept);
        }
        auto& refs = tref->children;
        // A reference type with no IDs left is dropped, and then the reference box itself if
        // nothing remains in it, so no empty shells are written.
        refs.erase(std::remove_if(refs.begin(), refs.end(), [](const IsoBox& b) { return b.payload.empty(); }), refs.end());
        if (refs.empty())
            other->children.erase(std::remove_if(other->children.begin(), other->children.end(),
                                                 [](const IsoBox& b) { return b.type == "tref"; }),
                                  other->children.end());
    }
    return true;
}

bool IsoMovie::shiftChunkOffsets(std::int64_t delta, std::string* error) {
    // Every table is checked and rebuilt before any is replaced: a damaged one leaves all as they were.
    std::vector<std::pair<IsoBox*, IsoBox>> replacements;
    for (IsoBox* trak : moov_.childrenOfType("trak")) {
        IsoBox* stbl = trak->find("mdia/minf/stbl");
        if (!stbl) continue;
        for (auto& table : stbl->children) {
            if (table.type != "stco" && table.type != "co64") continue;
            auto offsets = chunkOffsets(table);
            if (!offsets) return refuseMovieEdit(error, "a chunk offset table is cut short");
            // A 64-bit table stays 64-bit even if its offsets would fit in 32 bits, so a shift
            // never shrinks a table.
            bool wide = table.type == "co64";
            for (auto& offset : *offsets) {
                // Tested before adding, because unsigned arithmetic would wrap silently. An offset
                // of 30 with a delta of -40 is refused.
                if (delta < 0 ? offset < static_cast<std::uint64_t>(-delta) : offset > UINT64_MAX - static_cast<std::uint64_t>(delta))
                    return refuseMovieEdit(error, "a chunk offset leaves the file");
                // A negative delta converts to its value modulo 2^64, so this addition subtracts:
                // 100 with a delta of -40 gives 60.
                offset += static_cast<std::uint64_t>(delta);
                // An offset of 0xFFFFFF00 moved by 0x200 no longer fits in 32 bits. Widening a
                // table of 1000 entries adds 4000 bytes to the movie box, which is why the file
                // rewrite has to repeat its calculation.
                if (offset > 0xFFFFFFFFu) wide = true;
            }
            std::size_t width = wide ? 8 : 4;
            IsoBox rebuilt = IsoBox::leaf(wide ? "co64" : "stco");
            rebuilt.payload.assign(table.payload.begin(), table.payload.begin() + 4);
            IsoBytes::append(rebuilt.payload, 4, offsets->size());
            rebuilt.payload.reserve(8 + offsets->size() * width);
            for (auto offset : *offsets) IsoBytes::append(rebuilt.payload, width, offset);
            // The stored address stays valid because no child list is resized before the
            // replacements are made, and those assign boxes in place.
            replacements.emplace_back(&table, std::move(rebuilt));
        }
    }
    for (auto& [table, rebuilt] : replacements) *table = std::move(rebuilt);
    return true;
}

std::optional<std::string> IsoMovie::boxTypeForKey(const std::string& key) {
    std::string type = key;
    if (key.size() >= 2 && static_cast<std::uint8_t>(key[0]) == 0xC2 && static_cast<std::uint8_t>(key[1]) == 0xA9)
        type = std::string(1, static_cast<char>(0xA9)) + key.substr(2);
    if (type.size() != 4) return std::nullopt;
    return type;
}

// The reverse step: a leading A9 becomes C2 A9, so that the key is readable UTF-8. Other types
// serve as keys unchanged.
std::string IsoMovie::keyForBoxType(const std::string& type) {
    if (!type.empty() && static_cast<std::uint8_t>(type[0]) == 0xA9) return "\xC2\xA9" + type.substr(1);
    return type;
}

}  // namespace platform
