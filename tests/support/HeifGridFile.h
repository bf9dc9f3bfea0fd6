#pragma once

// A HEIF file whose primary image is a grid of tiles, written box by box so
// that the grid's descriptor can claim another size than the image declares.
// The tiles all reuse the coded picture of a one-image HEIF file (as the
// engine's encoder writes it).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumora::test {

struct HeifGrid {
    uint32_t rows = 1;
    uint32_t columns = 1;
    // The output size in the grid's descriptor.
    uint32_t gridWidth = 0;
    uint32_t gridHeight = 0;
    // The size the image declares (its spatial extent).
    uint32_t width = 0;
    uint32_t height = 0;
    // The size each tile declares.
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    // The descriptor after the tiles' data in 'mdat', not in 'idat'.
    bool descriptorInMediaData = false;
    // The derived image's type: "grid", "iovl" (an overlay of the tiles, all
    // at the canvas's corner) or "iden".
    std::string derivedType = "grid";
    // The tiles' item type.
    std::string tileType = "hvc1";
    // When not 0, the derived image names this id in place of its first tile.
    uint32_t firstReference = 0;
    // An overlay ('iovl', every tile at 0, 0) in place of the grid.
    bool overlay = false;
    // An item id that 'dimg' names after the tiles and no item has; 0: none.
    uint32_t absentReference = 0;
    // When not 0, the size the 'dimg' reference box states in place of its own.
    uint32_t referenceBoxSize = 0;
    // Another top-level 'meta' box, of the tile alone as a plain picture:
    // none, before the grid's or after it.
    enum class PlainMeta { None, Before, After } plainMeta = PlainMeta::None;
};

namespace heifgrid {

using Bytes = std::vector<uint8_t>;

inline void put(Bytes& out, uint64_t value, int size)
{
    // Big-endian; bytes beyond the value's eight are zero.
    for (int i = size - 1; i >= 0; --i)
        out.push_back(i < 8 ? static_cast<uint8_t>(value >> (8 * i)) : 0);
}

inline void put(Bytes& out, const char* text)
{
    out.insert(out.end(), text, text + std::char_traits<char>::length(text));
}

inline void put(Bytes& out, const Bytes& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

inline Bytes box(const char* type, const Bytes& body)
{
    Bytes out;
    put(out, body.size() + 8, 4);
    put(out, type);
    put(out, body);
    return out;
}

inline Bytes fullBox(const char* type, uint8_t version, uint32_t flags, const Bytes& body)
{
    Bytes content;
    put(content, version, 1);
    put(content, flags, 3);
    put(content, body);
    return box(type, content);
}

// The whole box of the given type that first appears in a file.
inline Bytes findBox(const Bytes& file, const char* type)
{
    for (size_t at = 4; at + 4 <= file.size(); ++at) {
        if (std::string(file.begin() + at, file.begin() + at + 4) != type)
            continue;
        const size_t start = at - 4;
        const size_t size = (size_t(file[start]) << 24) | (size_t(file[start + 1]) << 16)
            | (size_t(file[start + 2]) << 8) | size_t(file[start + 3]);
        if (size >= 8 && start + size <= file.size())
            return Bytes(file.begin() + start, file.begin() + start + size);
    }
    throw std::runtime_error(std::string("no box ") + type);
}

// A file type box, the meta box that `meta` writes for the media data at the
// offset it is given, then the media data box.
template <class Meta>
Bytes fileOf(const Meta& meta, const Bytes& media)
{
    Bytes ftyp;
    put(ftyp, "heic");
    put(ftyp, 0, 4);
    put(ftyp, "mif1heic");
    Bytes file = box("ftyp", ftyp);
    const uint64_t mediaOffset = file.size() + meta(0).size() + 8;
    put(file, meta(mediaOffset));
    put(file, box("mdat", media));
    return file;
}

inline Bytes spatialExtent(uint32_t width, uint32_t height)
{
    Bytes body;
    put(body, width, 4);
    put(body, height, 4);
    return fullBox("ispe", 0, 0, body);
}

// The meta box of one picture, item 1 of type itemType, given its properties
// (the contents of 'ipco'), their associations ('ipma') and its location
// ('iloc', version 1).
inline Bytes onePictureMeta(const Bytes& ipco, const Bytes& ipma, const Bytes& iloc, const char* itemType = "hvc1")
{
    Bytes hdlr;
    put(hdlr, 0, 4);
    put(hdlr, "pict");
    put(hdlr, 0, 13);
    Bytes pitm;
    put(pitm, 1, 2);
    Bytes infe;
    put(infe, 1, 2);
    put(infe, 0, 2);
    put(infe, itemType);
    put(infe, 0, 1);
    Bytes iinf;
    put(iinf, 1, 2);
    put(iinf, fullBox("infe", 2, 0, infe));
    Bytes iprp = box("ipco", ipco);
    put(iprp, fullBox("ipma", 0, 0, ipma));
    Bytes body = fullBox("hdlr", 0, 0, hdlr);
    put(body, fullBox("pitm", 0, 0, pitm));
    put(body, fullBox("iinf", 0, 0, iinf));
    put(body, box("iprp", iprp));
    put(body, fullBox("iloc", 1, 0, iloc));
    return fullBox("meta", 0, 0, body);
}

// The meta box of one picture whose coded data is one extent at offset of
// size bytes, with the first two properties of ipco, the second essential.
inline Bytes oneExtentPictureMeta(const Bytes& ipco, uint64_t offset, uint64_t size, const char* itemType = "hvc1")
{
    Bytes ipma;
    put(ipma, 1, 4);
    put(ipma, 1, 2);
    put(ipma, 2, 1);
    put(ipma, 0x81, 1);
    put(ipma, 2, 1);
    Bytes iloc;
    put(iloc, 0x44, 1);
    put(iloc, 0x00, 1);
    put(iloc, 1, 2);
    put(iloc, 1, 2);
    put(iloc, 0, 2);
    put(iloc, 0, 2);
    put(iloc, 1, 2);
    put(iloc, offset, 4);
    put(iloc, size, 4);
    return onePictureMeta(ipco, ipma, iloc, itemType);
}

} // namespace heifgrid

inline std::vector<uint8_t> heifGridFile(const std::vector<uint8_t>& tileFile, const HeifGrid& grid)
{
    using namespace heifgrid;
    const Bytes hvcC = findBox(tileFile, "hvcC");
    const Bytes mdat = findBox(tileFile, "mdat");
    const Bytes coded(mdat.begin() + 8, mdat.end());
    const uint32_t tiles = grid.rows * grid.columns;
    const uint32_t gridId = 1;

    const bool wide = grid.gridWidth > 0xFFFF || grid.gridHeight > 0xFFFF;
    const bool overlay = grid.overlay || grid.derivedType == "iovl";
    const uint32_t references = tiles + (grid.absentReference ? 1 : 0);
    Bytes descriptor;
    put(descriptor, 0, 1);
    put(descriptor, wide ? 1 : 0, 1);
    if (overlay) {
        put(descriptor, 0, 8); // the canvas fill, RGBA of 16 bits each
    } else {
        put(descriptor, grid.rows - 1, 1);
        put(descriptor, grid.columns - 1, 1);
    }
    put(descriptor, grid.gridWidth, wide ? 4 : 2);
    put(descriptor, grid.gridHeight, wide ? 4 : 2);
    if (overlay)
        put(descriptor, 0, references * (wide ? 8 : 4));

    auto meta = [&](uint64_t codedOffset) {
        Bytes hdlr;
        put(hdlr, 0, 4);
        put(hdlr, "pict");
        put(hdlr, 0, 12);
        put(hdlr, 0, 1);
        Bytes pitm;
        put(pitm, gridId, 2);
        Bytes iinf;
        put(iinf, tiles + 1, 2);
        auto infe = [](uint32_t id, const char* type, uint32_t flags) {
            Bytes body;
            put(body, id, 2);
            put(body, 0, 2);
            put(body, type);
            put(body, 0, 1);
            return fullBox("infe", 2, flags, body);
        };
        put(iinf, infe(gridId, grid.overlay ? "iovl" : grid.derivedType.c_str(), 0));
        for (uint32_t t = 0; t < tiles; ++t)
            put(iinf, infe(gridId + 1 + t, grid.tileType.c_str(), 1));
        Bytes dimg;
        put(dimg, gridId, 2);
        put(dimg, references, 2);
        for (uint32_t t = 0; t < tiles; ++t)
            put(dimg, t == 0 && grid.firstReference != 0 ? grid.firstReference : gridId + 1 + t, 2);
        if (grid.absentReference)
            put(dimg, grid.absentReference, 2);
        Bytes ipco;
        put(ipco, hvcC);
        put(ipco, spatialExtent(grid.tileWidth, grid.tileHeight));
        put(ipco, spatialExtent(grid.width, grid.height));
        Bytes ipma;
        put(ipma, tiles + 1, 4);
        put(ipma, gridId, 2);
        put(ipma, 1, 1);
        put(ipma, 3, 1);
        for (uint32_t t = 0; t < tiles; ++t) {
            put(ipma, gridId + 1 + t, 2);
            put(ipma, 2, 1);
            put(ipma, 0x81, 1);
            put(ipma, 2, 1);
        }
        Bytes iprp = box("ipco", ipco);
        put(iprp, fullBox("ipma", 0, 0, ipma));
        // Version 1: the grid's descriptor in 'idat' (construction method 1)
        // or after the tiles in 'mdat' (method 0), the tiles in 'mdat'.
        Bytes iloc;
        put(iloc, 0x44, 1);
        put(iloc, 0x00, 1);
        put(iloc, tiles + 1, 2);
        put(iloc, gridId, 2);
        put(iloc, grid.descriptorInMediaData ? 0 : 1, 2);
        put(iloc, 0, 2);
        put(iloc, 1, 2);
        put(iloc, grid.descriptorInMediaData ? codedOffset + coded.size() : 0, 4);
        put(iloc, descriptor.size(), 4);
        for (uint32_t t = 0; t < tiles; ++t) {
            put(iloc, gridId + 1 + t, 2);
            put(iloc, 0, 2);
            put(iloc, 0, 2);
            put(iloc, 1, 2);
            put(iloc, codedOffset, 4);
            put(iloc, coded.size(), 4);
        }
        Bytes body = fullBox("hdlr", 0, 0, hdlr);
        put(body, fullBox("pitm", 0, 0, pitm));
        put(body, fullBox("iinf", 0, 0, iinf));
        Bytes reference = box("dimg", dimg);
        if (grid.referenceBoxSize != 0) {
            for (int i = 0; i < 4; ++i)
                reference[static_cast<size_t>(i)] = static_cast<uint8_t>(grid.referenceBoxSize >> (24 - 8 * i));
        }
        put(body, fullBox("iref", 0, 0, reference));
        put(body, box("iprp", iprp));
        put(body, fullBox("iloc", 1, 0, iloc));
        if (!grid.descriptorInMediaData)
            put(body, box("idat", descriptor));
        return fullBox("meta", 0, 0, body);
    };

    // The tile as the primary and only item.
    auto plainMeta = [&](uint64_t codedOffset) {
        Bytes ipco = hvcC;
        put(ipco, spatialExtent(grid.tileWidth, grid.tileHeight));
        return oneExtentPictureMeta(ipco, codedOffset, coded.size());
    };
    // Both boxes one after the other, before the media data.
    auto metas = [&](uint64_t codedOffset) {
        Bytes out;
        if (grid.plainMeta == HeifGrid::PlainMeta::Before)
            put(out, plainMeta(codedOffset));
        put(out, meta(codedOffset));
        if (grid.plainMeta == HeifGrid::PlainMeta::After)
            put(out, plainMeta(codedOffset));
        return out;
    };

    Bytes media = coded;
    if (grid.descriptorInMediaData)
        put(media, descriptor);
    return fileOf(metas, media);
}

// A HEIF whose picture is a grid of 26482 x 26980 pixels (2 GB decoded)
// made of one coded tile of 16 x 12.
inline std::vector<uint8_t> heifGridBombFile(const std::vector<uint8_t>& tileFile)
{
    HeifGrid grid;
    grid.gridWidth = 26482;
    grid.gridHeight = 26980;
    grid.width = grid.tileWidth = 16;
    grid.height = grid.tileHeight = 12;
    return heifGridFile(tileFile, grid);
}

} // namespace lumora::test
