#include "HeifBoxes.h"

#include "Av1CodedSize.h"
#include "HevcCodedSize.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace lumora::image::lumheif {

namespace {

constexpr uint32_t fourcc(const char (&name)[5])
{
    return (uint32_t(uint8_t(name[0])) << 24) | (uint32_t(uint8_t(name[1])) << 16) | (uint32_t(uint8_t(name[2])) << 8)
        | uint32_t(uint8_t(name[3]));
}

// Big-endian fields of a byte range; every read is checked against its end.
class Fields {
public:
    Fields(const uint8_t* data, size_t size)
        : data_(data)
        , size_(size)
    {
    }

    bool read(size_t bytes, uint64_t& value)
    {
        if (bytes > 8 || size_ - at_ < bytes)
            return false;
        value = 0;
        for (size_t i = 0; i < bytes; ++i)
            value = (value << 8) | data_[at_ + i];
        at_ += bytes;
        return true;
    }

    bool skip(size_t bytes)
    {
        if (size_ - at_ < bytes)
            return false;
        at_ += bytes;
        return true;
    }

    const uint8_t* here() const { return data_ + at_; }
    size_t left() const { return size_ - at_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

struct Box {
    uint32_t type;
    const uint8_t* body;
    size_t size;
};

// The boxes that follow one another in a range, up to the first one that
// does not fit in it.
std::vector<Box> boxesIn(const uint8_t* data, size_t size)
{
    std::vector<Box> boxes;
    Fields fields(data, size);
    while (fields.left() >= 8) {
        const uint8_t* start = fields.here();
        const size_t room = fields.left();
        uint64_t length = 0;
        uint64_t type = 0;
        fields.read(4, length);
        fields.read(4, type);
        uint64_t header = 8;
        if (length == 1) {
            if (!fields.read(8, length))
                break;
            header = 16;
        } else if (length == 0) {
            length = room;
        }
        if (type == fourcc("uuid"))
            header += 16;
        if (length < header || length > room)
            break;
        boxes.push_back({static_cast<uint32_t>(type), start + header, static_cast<size_t>(length - header)});
        fields = Fields(start + length, room - static_cast<size_t>(length));
    }
    return boxes;
}

const Box* firstOf(const std::vector<Box>& boxes, uint32_t type)
{
    const auto found = std::find_if(boxes.begin(), boxes.end(), [type](const Box& box) { return box.type == type; });
    return found == boxes.end() ? nullptr : &*found;
}

struct Item {
    uint64_t id;
    uint32_t type;
};

bool isDerived(uint32_t type)
{
    return type == fourcc("grid") || type == fourcc("iovl");
}

bool isPicture(uint32_t type)
{
    return type == fourcc("hvc1") || type == fourcc("av01") || isDerived(type) || type == fourcc("iden");
}

// The items that name their type, each id and type once.
std::vector<Item> itemsOf(const Box& iinf)
{
    std::vector<Item> items;
    std::set<std::pair<uint64_t, uint64_t>> seen;
    Fields fields(iinf.body, iinf.size);
    uint64_t version = 0;
    if (!fields.read(1, version) || !fields.skip(3) || !fields.skip(version == 0 ? 2 : 4))
        return items;
    for (const Box& infe : boxesIn(fields.here(), fields.left())) {
        if (infe.type != fourcc("infe"))
            continue;
        Fields entry(infe.body, infe.size);
        uint64_t entryVersion = 0;
        uint64_t id = 0;
        uint64_t type = 0;
        // Versions 0 and 1 name no item type: no image.
        if (!entry.read(1, entryVersion) || entryVersion < 2 || !entry.skip(3)
            || !entry.read(entryVersion == 2 ? 2 : 4, id) || !entry.skip(2) || !entry.read(4, type))
            continue;
        if (seen.insert({id, type}).second)
            items.push_back({id, static_cast<uint32_t>(type)});
    }
    return items;
}

struct Extent {
    uint64_t offset;
    uint64_t length;
};

struct Location {
    uint64_t id;
    uint64_t method;
    uint64_t baseOffset;
    std::vector<Extent> extents;

    // Where the data lies, whichever item it is.
    std::string key() const
    {
        std::string bytes;
        bytes.reserve(16 + 16 * extents.size());
        auto append = [&bytes](uint64_t value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
        append(method);
        append(baseOffset);
        for (const Extent& extent : extents) {
            append(extent.offset);
            append(extent.length);
        }
        return bytes;
    }
};

// Enough extents for the few leading bytes of a descriptor: each extent
// gives at least one byte or fails.
constexpr size_t descriptorBytes = 18;

bool isFieldSize(size_t bytes)
{
    return bytes == 0 || bytes == 4 || bytes == 8;
}

// The locations of the given items, with at most `kept(id)` extents each;
// those of other items are passed over. None when the box is malformed.
boost::optional<std::vector<Location>> locations(
    const Box& iloc, const std::function<size_t(uint64_t)>& kept)
{
    Fields fields(iloc.body, iloc.size);
    uint64_t version = 0;
    uint64_t sizes = 0;
    uint64_t moreSizes = 0;
    if (!fields.read(1, version) || version > 2 || !fields.skip(3) || !fields.read(1, sizes)
        || !fields.read(1, moreSizes))
        return boost::none;
    const size_t offsetSize = sizes >> 4;
    const size_t lengthSize = sizes & 0xF;
    const size_t baseOffsetSize = moreSizes >> 4;
    const size_t indexSize = version >= 1 ? (moreSizes & 0xF) : 0;
    if (!isFieldSize(offsetSize) || !isFieldSize(lengthSize) || !isFieldSize(baseOffsetSize)
        || !isFieldSize(indexSize))
        return boost::none;
    const size_t extentSize = indexSize + offsetSize + lengthSize;
    uint64_t count = 0;
    if (!fields.read(version < 2 ? 2 : 4, count))
        return boost::none;
    std::vector<Location> result;
    for (uint64_t i = 0; i < count; ++i) {
        Location location{};
        uint64_t extents = 0;
        if (!fields.read(version < 2 ? 2 : 4, location.id))
            return boost::none;
        if (version >= 1) {
            if (!fields.read(2, location.method))
                return boost::none;
            location.method &= 0xF;
        }
        if (!fields.skip(2) || !fields.read(baseOffsetSize, location.baseOffset) || !fields.read(2, extents))
            return boost::none;
        const size_t keep = kept(location.id);
        // Extents of no bytes at all are all alike: offset 0, to the end.
        const uint64_t stored = extentSize == 0 ? std::min<uint64_t>(extents, 1) : extents;
        for (uint64_t e = 0; e < stored; ++e) {
            Extent extent{};
            uint64_t index = 0;
            if (!fields.read(indexSize, index) || !fields.read(offsetSize, extent.offset)
                || !fields.read(lengthSize, extent.length))
                return boost::none;
            if (location.extents.size() < keep)
                location.extents.push_back(extent);
        }
        if (keep > 0)
            result.push_back(std::move(location));
    }
    return result;
}

// An item's data: its extents one after another, in the file (construction
// method 0) or in the 'idat' box (method 1). Every extent lies within its
// source; one of no length reaches to the source's end.
class ItemData {
public:
    static boost::optional<ItemData> of(const Location& location, const HeifBoxes::Source& file, const Box* idat)
    {
        ItemData data;
        if (location.method == 0) {
            data.source_ = file;
        } else if (location.method == 1 && idat) {
            data.source_ = HeifBoxes::inMemory(idat->body, idat->size);
        } else {
            return boost::none;
        }
        const uint64_t sourceSize = data.source_.size;
        for (const Extent& extent : location.extents) {
            const uint64_t at = location.baseOffset + extent.offset;
            if (at < location.baseOffset || at > sourceSize)
                return boost::none;
            const uint64_t available = sourceSize - at;
            const uint64_t length = extent.length == 0 ? available : extent.length;
            if (length > available)
                return boost::none;
            data.pieces_.push_back({data.size_, at, length});
            data.size_ += length;
        }
        return data;
    }

    uint64_t size() const { return size_; }
    uint64_t sourceSize() const { return source_.size; }

    // `length` bytes from `offset` of the item's data on; false past its end.
    bool read(uint64_t offset, size_t length, uint8_t* out) const
    {
        if (offset > size_ || size_ - offset < length)
            return false;
        auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
            [](uint64_t at, const Piece& p) { return at < p.start; });
        while (length > 0) {
            if (piece == pieces_.begin())
                return false;
            const Piece& in = *(piece - 1);
            const uint64_t into = offset - in.start;
            const size_t take = static_cast<size_t>(std::min<uint64_t>(length, in.length - into));
            if ((take == 0 && piece == pieces_.end()) || (take > 0 && !source_.read(in.at + into, take, out)))
                return false;
            out += take;
            offset += take;
            length -= take;
            ++piece;
        }
        return true;
    }

private:
    struct Piece {
        uint64_t start;
        uint64_t at;
        uint64_t length;
    };

    HeifBoxes::Source source_;
    std::vector<Piece> pieces_;
    uint64_t size_ = 0;
};

uint64_t field(const std::vector<uint8_t>& bytes, size_t at, size_t size)
{
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value = (value << 8) | bytes[at + i];
    return value;
}

// Grid: version, flags, rows - 1, columns - 1, then output width and height
// of 16 bits, or 32 with flag 1. Overlay: version 0, flags, four 16-bit fill
// values, then the canvas width and height sized alike.
boost::optional<HeifBoxes::Size> canvasOf(uint32_t type, const std::vector<uint8_t>& bytes)
{
    if (bytes.size() < 2)
        return boost::none;
    const size_t fieldSize = (bytes[1] & 1) != 0 ? 4 : 2;
    const size_t at = type == fourcc("grid") ? 4 : 10;
    if (bytes.size() < at + 2 * fieldSize)
        return boost::none;
    return HeifBoxes::Size{field(bytes, at, fieldSize), field(bytes, at + fieldSize, fieldSize)};
}

// The boxes inside the file's first 'meta' box.
std::vector<Box> metaChildren(const uint8_t* data, size_t size)
{
    const auto top = boxesIn(data, size);
    const Box* meta = firstOf(top, fourcc("meta"));
    if (!meta || meta->size < 4)
        return {};
    return boxesIn(meta->body + 4, meta->size - 4);
}

// The 1-based property indexes associated with each item, in order, each once.
std::unordered_map<uint64_t, std::vector<uint64_t>> associations(const Box& ipma)
{
    std::unordered_map<uint64_t, std::vector<uint64_t>> indexes;
    std::unordered_set<uint64_t> seen;
    Fields fields(ipma.body, ipma.size);
    uint64_t version = 0;
    uint64_t flags = 0;
    uint64_t count = 0;
    if (!fields.read(1, version) || !fields.read(3, flags) || !fields.read(4, count))
        return indexes;
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t item = 0;
        uint64_t associated = 0;
        if (!fields.read(version < 1 ? 2 : 4, item) || !fields.read(1, associated))
            return indexes;
        auto& listed = indexes[item];
        for (uint64_t a = 0; a < associated; ++a) {
            uint64_t entry = 0;
            if (!fields.read((flags & 1) != 0 ? 2 : 1, entry))
                return indexes;
            const uint64_t index = entry & ((flags & 1) != 0 ? 0x7FFF : 0x7F);
            // An association given again adds nothing.
            if (seen.insert((item << 16) | index).second)
                listed.push_back(index);
        }
    }
    return indexes;
}

// The item properties of the meta box's children, and which items they belong to.
struct Properties {
    std::vector<Box> listed;
    std::unordered_map<uint64_t, std::vector<uint64_t>> byItem;

    explicit Properties(const std::vector<Box>& children)
    {
        const Box* iprp = firstOf(children, fourcc("iprp"));
        if (!iprp)
            return;
        const auto boxes = boxesIn(iprp->body, iprp->size);
        const Box* ipco = firstOf(boxes, fourcc("ipco"));
        const Box* ipma = firstOf(boxes, fourcc("ipma"));
        if (!ipco || !ipma)
            return;
        listed = boxesIn(ipco->body, ipco->size);
        byItem = associations(*ipma);
    }

    // The item's properties of a type, in the order of association.
    std::vector<const Box*> of(uint64_t id, uint32_t type) const
    {
        std::vector<const Box*> found;
        const auto item = byItem.find(id);
        if (item == byItem.end())
            return found;
        for (uint64_t index : item->second) {
            if (index != 0 && index <= listed.size() && listed[index - 1].type == type)
                found.push_back(&listed[index - 1]);
        }
        return found;
    }
};

boost::optional<uint64_t> primaryId(const std::vector<Box>& children)
{
    const Box* pitm = firstOf(children, fourcc("pitm"));
    if (!pitm)
        return boost::none;
    Fields item(pitm->body, pitm->size);
    uint64_t version = 0;
    uint64_t id = 0;
    if (!item.read(1, version) || !item.skip(3) || !item.read(version == 0 ? 2 : 4, id))
        return boost::none;
    return id;
}

// The largest extent associated with the item: libheif takes the last one
// associated in the item's first entry, and the largest of all covers it.
boost::optional<HeifBoxes::Size> extentOf(const std::vector<Box>& children, uint64_t id)
{
    const Properties properties(children);
    boost::optional<HeifBoxes::Size> largest;
    for (const Box* ispe : properties.of(id, fourcc("ispe"))) {
        Fields extent(ispe->body, ispe->size);
        HeifBoxes::Size found;
        // Both sides are of 32 bits: their product does not overflow.
        if (extent.skip(4) && extent.read(4, found.width) && extent.read(4, found.height)
            && (!largest || found.width * found.height > largest->width * largest->height))
            largest = found;
    }
    return largest;
}

// The canvas of every grid and overlay, read through the item locations
// from the file or from 'idat'; none when one cannot be read.
boost::optional<std::vector<HeifBoxes::Size>> canvases(
    const std::vector<Box>& children, const std::vector<Item>& items, const HeifBoxes::Source& file)
{
    std::vector<HeifBoxes::Size> sizes;
    std::unordered_set<uint64_t> derived;
    for (const Item& item : items) {
        if (isDerived(item.type))
            derived.insert(item.id);
    }
    if (derived.empty())
        return sizes;
    const Box* iloc = firstOf(children, fourcc("iloc"));
    if (!iloc)
        return boost::none;
    const auto located =
        locations(*iloc, [&derived](uint64_t id) { return derived.count(id) != 0 ? descriptorBytes : 0; });
    if (!located)
        return boost::none;
    const Box* idat = firstOf(children, fourcc("idat"));
    std::unordered_multimap<uint64_t, const Location*> byId;
    for (const Location& location : *located)
        byId.emplace(location.id, &location);
    for (const Item& item : items) {
        if (!isDerived(item.type))
            continue;
        const auto range = byId.equal_range(item.id);
        if (range.first == range.second)
            return boost::none;
        // Every location given for the item, whichever one a reader takes.
        for (auto it = range.first; it != range.second; ++it) {
            const auto data = ItemData::of(*it->second, file, idat);
            if (!data)
                return boost::none;
            std::vector<uint8_t> bytes(static_cast<size_t>(std::min<uint64_t>(data->size(), descriptorBytes)));
            if (!data->read(0, bytes.size(), bytes.data()))
                return boost::none;
            const auto canvas = canvasOf(item.type, bytes);
            if (!canvas)
                return boost::none;
            sizes.push_back(*canvas);
        }
    }
    return sizes;
}

// The sequence parameter sets within coded data, as libheif hands it to the
// HEVC decoder: NAL units each after its length in four bytes. A unit past
// the end stops the decoder, and the walk.
bool parameterSetsIn(const ItemData& data, std::vector<HeifBoxes::Size>& sizes)
{
    // Far more than the fields up to the picture size take.
    constexpr size_t parameterSetBytes = 1024;
    uint64_t at = 0;
    uint8_t head[4];
    while (data.size() - at >= 4 && data.read(at, 4, head)) {
        const uint64_t length =
            (uint64_t(head[0]) << 24) | (uint64_t(head[1]) << 16) | (uint64_t(head[2]) << 8) | head[3];
        at += 4;
        if (length > data.size() - at)
            break;
        uint8_t unitHeader[2];
        unsigned type = 0;
        unsigned layer = 0;
        if (length >= 2 && data.read(at, 2, unitHeader) && HevcCodedSize::header(unitHeader, 2, type, layer)
            && type == HevcCodedSize::sequenceParameterSet && layer == 0) {
            std::vector<uint8_t> unit(static_cast<size_t>(std::min<uint64_t>(length, parameterSetBytes)));
            if (!data.read(at, unit.size(), unit.data()))
                return false;
            const auto coded = HevcCodedSize::ofParameterSet(unit.data(), unit.size());
            if (!coded)
                return false;
            sizes.push_back(*coded);
        }
        at += length;
    }
    return true;
}

// The sequence headers within coded data, as libheif hands it to the AV1
// decoder: OBUs one after another. One that cannot be followed stops the
// decoder, and the walk.
bool sequenceHeadersIn(const ItemData& data, std::vector<HeifBoxes::Size>& sizes)
{
    bool whole = false;
    return Av1CodedSize::ofObus(
        data.size(), [&data](uint64_t offset, size_t length, uint8_t* out) { return data.read(offset, length, out); },
        sizes, whole);
}

// The coded sizes of every HEVC and AV1 item; the reason when one cannot be read.
const char* codedSizes(const std::vector<Box>& children, const std::vector<Item>& items,
    const HeifBoxes::Source& file, std::vector<HeifBoxes::Size>& sizes)
{
    // The codecs of each item: an id listed with both types is read both ways.
    constexpr unsigned hevc = 1;
    constexpr unsigned av1 = 2;
    std::unordered_map<uint64_t, unsigned> coded;
    for (const Item& item : items) {
        if (item.type == fourcc("hvc1"))
            coded[item.id] |= hevc;
        else if (item.type == fourcc("av01"))
            coded[item.id] |= av1;
    }
    if (coded.empty())
        return nullptr;
    const Properties properties(children);
    // A configuration shared by many items is read once.
    std::unordered_set<const Box*> read;
    for (const auto& [id, codecs] : coded) {
        for (const unsigned codec : {hevc, av1}) {
            if ((codecs & codec) == 0)
                continue;
            const auto configurations = properties.of(id, fourcc(codec == hevc ? "hvcC" : "av1C"));
            if (configurations.empty())
                return "codec configuration";
            for (const Box* configuration : configurations) {
                if (!read.insert(configuration).second)
                    continue;
                const auto found = codec == hevc
                    ? HevcCodedSize::ofConfiguration(configuration->body, configuration->size)
                    : Av1CodedSize::ofConfiguration(configuration->body, configuration->size);
                if (!found)
                    return "codec configuration";
                sizes.insert(sizes.end(), found->begin(), found->end());
            }
        }
    }
    const Box* iloc = firstOf(children, fourcc("iloc"));
    if (!iloc)
        return "coded data";
    const auto located = locations(*iloc, [&coded](uint64_t id) {
        return coded.count(id) != 0 ? std::numeric_limits<size_t>::max() : 0;
    });
    if (!located)
        return "coded data";
    const Box* idat = firstOf(children, fourcc("idat"));
    std::unordered_set<uint64_t> found;
    std::set<std::string> walked;
    // Every item's data lies in the file once; items whose data together
    // reach far beyond it are no picture (and would cost the walk through
    // them again and again).
    const uint64_t mostWalked = 2 * file.size;
    uint64_t walkedBytes = 0;
    for (const Location& location : *located) {
        const auto data = ItemData::of(location, file, idat);
        // libheif joins the extents in memory: together no larger than their source.
        if (!data || data->size() > data->sourceSize())
            return "coded data";
        found.insert(location.id);
        const unsigned codecs = coded.at(location.id);
        for (const unsigned codec : {hevc, av1}) {
            // Items placed alike hold the same units.
            if ((codecs & codec) == 0 || !walked.insert(std::to_string(codec) + location.key()).second)
                continue;
            walkedBytes += data->size();
            if (walkedBytes > mostWalked)
                return "coded data";
            if (!(codec == hevc ? parameterSetsIn(*data, sizes) : sequenceHeadersIn(*data, sizes)))
                return "codec configuration";
        }
    }
    return found.size() == coded.size() ? nullptr : "coded data";
}

// Whether every derived image (grid, overlay or identity) names among its
// 'dimg' references only items of a picture type: libheif 1.15 aborts on
// one that names an absent item or any other.
bool referencesKnown(const std::vector<Box>& children, const std::vector<Item>& items)
{
    std::unordered_set<uint64_t> derived;
    // An id listed with several types is a picture only when all are.
    std::unordered_map<uint64_t, bool> picture;
    for (const Item& item : items) {
        if (isDerived(item.type) || item.type == fourcc("iden"))
            derived.insert(item.id);
        const auto listed = picture.emplace(item.id, isPicture(item.type));
        listed.first->second = listed.first->second && isPicture(item.type);
    }
    const Box* iref = firstOf(children, fourcc("iref"));
    if (derived.empty() || !iref)
        return true;
    Fields head(iref->body, iref->size);
    uint64_t version = 0;
    if (!head.read(1, version) || !head.skip(3))
        return true;
    const size_t idSize = version == 0 ? 2 : 4;
    // libheif reads a reference as a box header, the referring id, a count
    // and the ids, one after another, whatever size each header states.
    while (head.left() > 0) {
        uint64_t size = 0;
        uint64_t type = 0;
        if (!head.read(4, size) || !head.read(4, type) || (size == 1 && !head.skip(8))
            || (type == fourcc("uuid") && !head.skip(16)))
            break;
        uint64_t from = 0;
        uint64_t count = 0;
        if (!head.read(idSize, from) || !head.read(2, count))
            break;
        const bool checked = type == fourcc("dimg") && derived.count(from) != 0;
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t to = 0;
            if (!head.read(idSize, to))
                break;
            if (!checked)
                continue;
            const auto found = picture.find(to);
            if (found == picture.end() || !found->second)
                return false;
        }
    }
    return true;
}

// A top-level box as libheif 1.15 reads it.
struct TopLevelBox {
    uint32_t type = 0;
    uint64_t start = 0;
    // The whole box, its header included; to the end of the file for one
    // that states a length of 0.
    uint64_t length = 0;
    size_t headerSize = 8;
    bool toEnd = false;
    // It reaches past the end of the file: the last box.
    bool cutShort = false;
};

// Walks every top-level box from the start of the file to its end, handing
// each to `visit`, which ends the walk by returning false. False when the
// walk cannot go on: a header that cannot be read or that states a length
// shorter than itself, or a file of very many boxes.
bool walkTopLevel(const HeifBoxes::Source& file, const std::function<bool(const TopLevelBox&)>& visit)
{
    uint64_t start = 0;
    for (int boxes = 0;; ++boxes) {
        // Fewer bytes than a box header are no box (libheif stops there too).
        if (file.size - start < 8)
            return true;
        if (boxes == 1024)
            return false;
        uint8_t header[16];
        if (!file.read(start, 8, header))
            return false;
        Fields fields(header, 8);
        TopLevelBox box;
        uint64_t type = 0;
        fields.read(4, box.length);
        fields.read(4, type);
        box.type = static_cast<uint32_t>(type);
        box.start = start;
        if (box.length == 1) {
            if (file.size - start < 16 || !file.read(start + 8, 8, header + 8))
                return false;
            Fields large(header + 8, 8);
            large.read(8, box.length);
            box.headerSize = 16;
        } else if (box.length == 0) {
            box.toEnd = true;
            box.length = file.size - start;
        }
        if (box.length < box.headerSize)
            return false;
        box.cutShort = box.length > file.size - start;
        if (!visit(box) || box.cutShort)
            return true;
        start += box.length;
    }
}

// The file's one top-level 'meta' box and where it starts, found by walking
// every top-level box to the end of the file; empty when there is none, when
// it is larger than `limit` bytes, or when the walk cannot tell that no other
// follows. libheif decodes the image of the last 'meta' box: of several, the
// one read here need not be that one, so a file with two has none read.
std::vector<uint8_t> metaBox(const HeifBoxes::Source& file, size_t limit, uint64_t& offset)
{
    offset = 0;
    std::vector<uint8_t> meta;
    bool found = false;
    bool unreadable = false;
    const bool walked = walkTopLevel(file, [&](const TopLevelBox& box) {
        if (box.type != fourcc("meta"))
            return true;
        // Of no length, one more, too large or cut short, it is not read.
        if (found || box.toEnd || box.length > limit || box.cutShort) {
            unreadable = true;
            return false;
        }
        found = true;
        offset = box.start;
        meta.resize(static_cast<size_t>(box.length));
        unreadable = !file.read(box.start, meta.size(), meta.data());
        return !unreadable;
    });
    if (!walked || unreadable)
        return {};
    return meta;
}

// The brands of libheif's sequence MIME types: the structural brand of image
// sequences and those of HEVC and AV1 ones.
bool isSequenceBrand(uint64_t brand)
{
    for (const uint32_t sequence : {fourcc("msf1"), fourcc("hevc"), fourcc("hevx"), fourcc("hevm"),
             fourcc("hevs"), fourcc("avis")}) {
        if (brand == sequence)
            return true;
    }
    return false;
}

// The boxes of a range, when they fill it; none when they do not.
boost::optional<std::vector<Box>> boxesFilling(const uint8_t* data, size_t size)
{
    auto boxes = boxesIn(data, size);
    const uint8_t* end = boxes.empty() ? data : boxes.back().body + boxes.back().size;
    if (end != data + size)
        return boost::none;
    return boxes;
}

enum class Tracks { Other, Pictures, Unreadable };

// Whether a movie box holds a track of pictures (its media handler 'pict');
// Unreadable when a track's handler cannot be read.
Tracks picturesTrack(const uint8_t* data, size_t size)
{
    const auto tracks = boxesFilling(data, size);
    if (!tracks)
        return Tracks::Unreadable;
    for (const Box& track : *tracks) {
        if (track.type != fourcc("trak"))
            continue;
        const auto inTrack = boxesFilling(track.body, track.size);
        const Box* media = inTrack ? firstOf(*inTrack, fourcc("mdia")) : nullptr;
        const auto inMedia = media ? boxesFilling(media->body, media->size) : boost::none;
        const Box* handler = inMedia ? firstOf(*inMedia, fourcc("hdlr")) : nullptr;
        if (!handler)
            return Tracks::Unreadable;
        // Version and flags, a predefined field, the handler type.
        Fields fields(handler->body, handler->size);
        uint64_t type = 0;
        if (!fields.skip(8) || !fields.read(4, type))
            return Tracks::Unreadable;
        if (type == fourcc("pict"))
            return Tracks::Pictures;
    }
    return Tracks::Other;
}

} // namespace

HeifBoxes::Source HeifBoxes::inMemory(const uint8_t* data, size_t size)
{
    Source source;
    source.size = size;
    source.read = [data, size](uint64_t offset, size_t length, uint8_t* out) {
        if (offset > size || size - offset < length)
            return false;
        if (length > 0)
            std::memcpy(out, data + offset, length);
        return true;
    };
    return source;
}

boost::optional<HeifBoxes::Source> HeifBoxes::inFile(FILE* file)
{
    Source source;
    if (!file || fseeko(file, 0, SEEK_END) != 0)
        return boost::none;
    const off_t end = ftello(file);
    if (end < 0)
        return boost::none;
    source.size = static_cast<uint64_t>(end);
    // Reads come in small pieces close to one another: a window of the file is kept.
    struct Window {
        uint64_t start = 0;
        std::vector<uint8_t> bytes;
    };
    auto window = std::make_shared<Window>();
    const uint64_t size = source.size;
    source.read = [file, size, window](uint64_t offset, size_t length, uint8_t* out) {
        constexpr size_t windowBytes = 64 * 1024;
        if (offset > size || size - offset < length)
            return false;
        auto load = [file](uint64_t at, size_t bytes, uint8_t* into) {
            return bytes == 0
                || (at <= static_cast<uint64_t>(std::numeric_limits<off_t>::max())
                    && fseeko(file, static_cast<off_t>(at), SEEK_SET) == 0
                    && std::fread(into, 1, bytes, file) == bytes);
        };
        if (length > windowBytes)
            return load(offset, length, out);
        if (offset < window->start || offset + length > window->start + window->bytes.size()) {
            window->start = offset;
            window->bytes.resize(static_cast<size_t>(std::min<uint64_t>(windowBytes, size - offset)));
            if (!load(offset, window->bytes.size(), window->bytes.data())) {
                window->bytes.clear();
                return false;
            }
        }
        if (length > 0)
            std::memcpy(out, window->bytes.data() + (offset - window->start), length);
        return true;
    };
    return source;
}

HeifBoxes::DecodedSizes HeifBoxes::decodedSizes(const Source& file)
{
    DecodedSizes sizes;
    uint64_t offset = 0;
    const auto meta = metaBox(file, metaLimit, offset);
    const auto children = metaChildren(meta.data(), meta.size());
    if (children.empty()) {
        sizes.unreadable = "meta box";
        return sizes;
    }
    if (const auto id = primaryId(children))
        sizes.primary = extentOf(children, *id);
    const Box* iinf = firstOf(children, fourcc("iinf"));
    const auto items = iinf ? itemsOf(*iinf) : std::vector<Item>();
    if (!referencesKnown(children, items)) {
        sizes.refused = "a derived image names a missing item or one that is no picture";
        sizes.unreadable = sizes.refused;
        return sizes;
    }
    if (auto found = canvases(children, items, file))
        sizes.canvases = std::move(*found);
    else
        sizes.unreadable = "grid or overlay descriptor";
    if (!sizes.unreadable)
        sizes.unreadable = codedSizes(children, items, file, sizes.coded);
    return sizes;
}

boost::optional<HeifBoxes::Size> HeifBoxes::primaryExtent(const uint8_t* data, size_t size)
{
    const auto children = metaChildren(data, size);
    const auto id = primaryId(children);
    return id ? extentOf(children, *id) : boost::none;
}

boost::optional<std::vector<HeifBoxes::Size>> HeifBoxes::derivedCanvases(
    const uint8_t* data, size_t size, uint64_t offset)
{
    const auto children = metaChildren(data, size);
    const Box* iinf = firstOf(children, fourcc("iinf"));
    const auto items = iinf ? itemsOf(*iinf) : std::vector<Item>();
    // The bytes before `offset` are not at hand.
    Source file;
    file.size = offset + size;
    const Source held = inMemory(data, size);
    file.read = [held, offset](uint64_t at, size_t length, uint8_t* out) {
        return at >= offset && held.read(at - offset, length, out);
    };
    return canvases(children, items, file);
}

boost::optional<bool> HeifBoxes::isSequence(const Source& file)
{
    bool sequence = false;
    bool unreadable = false;
    const bool walked = walkTopLevel(file, [&](const TopLevelBox& box) {
        const bool fileType = box.type == fourcc("ftyp");
        if (!fileType && box.type != fourcc("moov"))
            return true;
        if (box.cutShort || box.length > metaLimit) {
            unreadable = true;
            return false;
        }
        std::vector<uint8_t> bytes(static_cast<size_t>(box.length));
        if (!file.read(box.start, bytes.size(), bytes.data())) {
            unreadable = true;
            return false;
        }
        const uint8_t* body = bytes.data() + box.headerSize;
        const size_t size = bytes.size() - box.headerSize;
        if (fileType) {
            // The major brand, a minor version, then the compatible brands.
            Fields fields(body, size);
            uint64_t brand = 0;
            if (!fields.read(4, brand) || !fields.skip(4)) {
                unreadable = true;
                return false;
            }
            sequence = isSequenceBrand(brand);
            while (!sequence && fields.read(4, brand))
                sequence = isSequenceBrand(brand);
        } else {
            const Tracks tracks = picturesTrack(body, size);
            unreadable = tracks == Tracks::Unreadable;
            sequence = tracks == Tracks::Pictures;
        }
        return !sequence && !unreadable;
    });
    if (sequence)
        return true;
    if (!walked || unreadable)
        return boost::none;
    return false;
}

} // namespace lumora::image::lumheif
