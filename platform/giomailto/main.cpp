// Prints the desktop id of the application GIO opens a mailto link with, as
// "gio open" chooses it from the environment this program is started with,
// followed by a newline; nothing when GIO has none. Ends with 1 when GIO
// names an application that has no desktop id.

#include <gio/gio.h>

#include <cstdio>

int main()
{
    GAppInfo* application = g_app_info_get_default_for_uri_scheme("mailto");
    if (!application)
        return 0;
    const char* id = g_app_info_get_id(application);
    const bool named = id && *id;
    if (named)
        std::printf("%s\n", id);
    g_object_unref(application);
    return named && std::fflush(stdout) == 0 ? 0 : 1;
}
