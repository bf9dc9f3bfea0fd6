#pragma once

#include <QtGlobal>

namespace Emoji {

// One emoji of the table, packed into bit-fields. Record numbers are 1-based;
// 0 stands for no record.
struct Record
{
    quint16 baseIndex : 12; // record number of the base, for a skin-tone variant; else 0
    quint16 : 4;
    quint8 length : 6; // text length in UTF-16 units
    quint8 : 2;
    quint8 column : 6; // (record number - 1) mod 40
    quint8 : 2;
    quint8 row : 6; // (record number - 1) div 40
    quint8 marked : 1;
    quint8 hasSkinTones : 1; // the next five records are this one's skin-tone variants
};

static_assert(sizeof(Record) == 6, "Record packs into a 16-bit and three 8-bit units");

} // namespace Emoji
