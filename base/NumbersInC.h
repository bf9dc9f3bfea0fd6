#pragma once

namespace Base {

// Qt's application object takes the user's locale for the C library too, and
// libraries read numbers in files through it (qpdf a PDF's reals, LibRaw a
// raw file's colour matrices): a decimal comma would cut "0.4" to 0. Called
// as soon as the object is made; Qt's own texts follow QLocale.
void readNumbersInC();

} // namespace Base
