#pragma once

// The largest pictures the program takes, one of each format: a batch of
// them shows what the decode budget and the decoders' limits cost when every
// picture is as large as it may be.

#include <QString>
#include <QStringList>

namespace bench {

// Writes into folder the files not there yet: JPEG, PNG, WebP, BMP, TIFF,
// PSD and SVG of side x side (side at most 16000, so that each decodes
// within the 1 GiB decode limit; the SVG draws as many full-canvas gradients
// as the drawing bound allows), a GIF of at most 11584 x 11584 (counted at 8
// bytes a pixel), an XCF of at most 7680 x 7680 (its layer counted with
// the canvas), HEIC and AVIF of at most 8192 x 4320 (their codecs'
// largest single picture) and an icon of 256 x 256, the largest an icon's
// entry is. Returns the files' names, or an empty
// list when one could not be written (error says which).
QStringList writeLargestPictures(const QString& folder, int side, QString& error);

} // namespace bench
