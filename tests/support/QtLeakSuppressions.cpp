// The offscreen platform plugin never releases its screen: the QScreen and the
// platform screen it keeps, with what hangs off them, live until exit. The
// entries name the functions that allocate them, so a leak of ours elsewhere
// in Qt's code is still reported.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QScreen::QScreen\n"
           "leak:QPlatformScreen::QPlatformScreen\n";
}
