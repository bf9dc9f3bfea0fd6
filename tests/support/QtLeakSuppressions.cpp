// Qt's platform plugins keep some allocations until exit; they are not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libQt5Gui\nleak:libQt5Core\nleak:libQt5Widgets\nleak:libqoffscreen\nleak:libfontconfig\n";
}
