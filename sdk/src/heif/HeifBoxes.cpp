#include "HeifBoxes.h"

#include <algorithm>
#include <limits>
#include <set>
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

struct DerivedItem {
    uint64_t id;
    uint32_t type;
};

std::vector<DerivedItem> derivedItems(const Box& iinf)
{
    std::vector<DerivedItem> items;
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
        const bool derived = type == fourcc("grid") || type == fourcc("iovl");
        if (derived && seen.insert({id, type}).second)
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
};

// Enough extents for the few leading bytes of a descriptor: each extent
// gives at least one byte or fails.
constexpr size_t descriptorBytes = 18;

// The locations of the given items; those of other items are passed over.
boost::optional<std::vector<Location>> locations(const Box& iloc, const std::vector<DerivedItem>& items)
{
    std::unordered_set<uint64_t> ids;
    for (const DerivedItem& item : items)
        ids.insert(item.id);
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
        const bool wanted = ids.count(location.id) != 0;
        // Extents of no bytes at all are all alike: offset 0, to the end.
        const uint64_t stored = extentSize == 0 ? std::min<uint64_t>(extents, 1) : extents;
        for (uint64_t e = 0; e < stored; ++e) {
            Extent extent{};
            uint64_t index = 0;
            if (!fields.read(indexSize, index) || !fields.read(offsetSize, extent.offset)
                || !fields.read(lengthSize, extent.length))
                return boost::none;
            if (wanted && location.extents.size() < descriptorBytes)
                location.extents.push_back(extent);
        }
        if (wanted)
            result.push_back(std::move(location));
    }
    return result;
}

// The first bytes of an item's data, at most `wanted`.
boost::optional<std::vector<uint8_t>> leadingBytes(const Location& location, const uint8_t* file, size_t fileSize,
    uint64_t fileOffset, const Box* idat, size_t wanted)
{
    const uint8_t* source = nullptr;
    size_t sourceSize = 0;
    uint64_t sourceOffset = 0;
    if (location.method == 0) {
        source = file;
        sourceSize = fileSize;
        sourceOffset = fileOffset;
    } else if (location.method == 1 && idat) {
        source = idat->body;
        sourceSize = idat->size;
    } else {
        return boost::none;
    }
    std::vector<uint8_t> bytes;
    for (const Extent& extent : location.extents) {
        if (bytes.size() >= wanted)
            break;
        const uint64_t at = location.baseOffset + extent.offset;
        if (at < location.baseOffset || at < sourceOffset || at - sourceOffset > sourceSize)
            return boost::none;
        const uint64_t start = at - sourceOffset;
        const uint64_t available = sourceSize - start;
        const uint64_t length = extent.length == 0 ? available : extent.length;
        if (length > available)
            return boost::none;
        const size_t take = static_cast<size_t>(std::min<uint64_t>(length, wanted - bytes.size()));
        bytes.insert(bytes.end(), source + start, source + start + take);
    }
    return bytes;
}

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

// The 1-based property indexes associated with an item, in order.
std::vector<uint64_t> associations(const Box& ipma, uint64_t id)
{
    std::vector<uint64_t> indexes;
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
        for (uint64_t a = 0; a < associated; ++a) {
            uint64_t entry = 0;
            if (!fields.read((flags & 1) != 0 ? 2 : 1, entry))
                return indexes;
            if (item == id)
                indexes.push_back(entry & ((flags & 1) != 0 ? 0x7FFF : 0x7F));
        }
        if (item == id)
            break;
    }
    return indexes;
}

} // namespace

boost::optional<HeifBoxes::Size> HeifBoxes::primaryExtent(const uint8_t* data, size_t size)
{
    const auto children = metaChildren(data, size);
    const Box* pitm = firstOf(children, fourcc("pitm"));
    const Box* iprp = firstOf(children, fourcc("iprp"));
    if (!pitm || !iprp)
        return boost::none;
    Fields item(pitm->body, pitm->size);
    uint64_t version = 0;
    uint64_t id = 0;
    if (!item.read(1, version) || !item.skip(3) || !item.read(version == 0 ? 2 : 4, id))
        return boost::none;
    const auto properties = boxesIn(iprp->body, iprp->size);
    const Box* ipco = firstOf(properties, fourcc("ipco"));
    const Box* ipma = firstOf(properties, fourcc("ipma"));
    if (!ipco || !ipma)
        return boost::none;
    const auto listed = boxesIn(ipco->body, ipco->size);
    for (uint64_t index : associations(*ipma, id)) {
        if (index == 0 || index > listed.size() || listed[index - 1].type != fourcc("ispe"))
            continue;
        Fields extent(listed[index - 1].body, listed[index - 1].size);
        Size found;
        if (extent.skip(4) && extent.read(4, found.width) && extent.read(4, found.height))
            return found;
    }
    return boost::none;
}

std::vector<uint8_t> HeifBoxes::readMetaBox(FILE* file, size_t limit, uint64_t& offset)
{
    offset = 0;
    std::vector<uint8_t> box;
    if (!file || std::fseek(file, 0, SEEK_SET) != 0)
        return box;
    uint64_t start = 0;
    // It follows the file type box; a file of many small boxes is not walked through.
    for (int boxes = 0; boxes < 64; ++boxes) {
        uint8_t header[16];
        if (std::fread(header, 1, 8, file) != 8)
            return box;
        Fields fields(header, 8);
        uint64_t length = 0;
        uint64_t type = 0;
        fields.read(4, length);
        fields.read(4, type);
        size_t headerSize = 8;
        if (length == 1) {
            if (std::fread(header + 8, 1, 8, file) != 8)
                return box;
            Fields large(header + 8, 8);
            large.read(8, length);
            headerSize = 16;
        }
        if (length < headerSize)
            return box;
        if (type == fourcc("meta")) {
            offset = start;
            if (length > limit)
                return box;
            box.assign(header, header + headerSize);
            box.resize(static_cast<size_t>(length));
            if (std::fread(box.data() + headerSize, 1, box.size() - headerSize, file) != box.size() - headerSize)
                box.clear();
            return box;
        }
        if (length - headerSize > static_cast<uint64_t>(std::numeric_limits<long>::max())
            || std::fseek(file, static_cast<long>(length - headerSize), SEEK_CUR) != 0)
            return box;
        start += length;
    }
    return box;
}

boost::optional<std::vector<HeifBoxes::Size>> HeifBoxes::derivedCanvases(
    const uint8_t* data, size_t size, uint64_t offset)
{
    std::vector<Size> sizes;
    const auto children = metaChildren(data, size);
    const Box* iinf = firstOf(children, fourcc("iinf"));
    const auto items = iinf ? derivedItems(*iinf) : std::vector<DerivedItem>();
    if (items.empty())
        return sizes;
    const Box* iloc = firstOf(children, fourcc("iloc"));
    boost::optional<std::vector<Location>> located;
    if (iloc)
        located = locations(*iloc, items);
    if (!located)
        return boost::none;
    const Box* idat = firstOf(children, fourcc("idat"));
    std::unordered_multimap<uint64_t, const Location*> byId;
    for (const Location& location : *located)
        byId.emplace(location.id, &location);
    for (const DerivedItem& item : items) {
        const auto range = byId.equal_range(item.id);
        if (range.first == range.second)
            return boost::none;
        // Every location given for the item, whichever one a reader takes.
        for (auto it = range.first; it != range.second; ++it) {
            const Location& location = *it->second;
            const auto bytes = leadingBytes(location, data, size, offset, idat, descriptorBytes);
            const auto canvas = bytes ? canvasOf(item.type, *bytes) : boost::none;
            if (!canvas)
                return boost::none;
            sizes.push_back(*canvas);
        }
    }
    return sizes;
}

} // namespace lumora::image::lumheif
