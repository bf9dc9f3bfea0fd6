/*
 * Loads libheif at run time and hands out its functions as pointers, so that this code needs no
 * link-time reference to them. The first call of get() or failure() runs opened(), which opens the
 * library, resolves each function by name and then starts libheif. The outcome, good or bad, is
 * kept in one static Opened for the rest of the process, so a failed load is not tried again.
 * get() gives the table only when every step succeeded; failure() gives the reason when one did
 * not.
 */
#include "HeifLibrary.h"

#include <libheif/heif_version.h>

#include <dlfcn.h>

#include <mutex>

namespace lumora::image::lumheif {

// The name the linker would have recorded for the libheif built against.
static_assert((LIBHEIF_NUMERIC_VERSION >> 24) == 1, "libheif's major version names its library");
constexpr const char* libheifName = "libheif.so.1";

// The table may be partly filled when a lookup fails, so its pointers count only while ok is true.
// failure stays empty on success.
struct HeifLibrary::Opened {
    HeifLibrary library;
    bool ok = false;
    std::string failure;
};

namespace {

// The pointer type comes from the variable passed as out, which is left untouched when the name is
// not found.
template <typename Function>
bool resolve(void* handle, const char* name, Function& out, std::string& failure)
{
    // Clears any earlier error, so that the text read after a failed lookup belongs to this name.
    dlerror();
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        const char* why = dlerror();
        failure = why ? why : std::string(name) + " is missing from " + libheifName;
        return false;
    }
    out = reinterpret_cast<Function>(symbol);
    return true;
}

} // namespace

const HeifLibrary::Opened& HeifLibrary::opened()
{
    // Initialisation of a local static runs once even when several threads arrive together; the
    // others wait for it to finish.
    static const Opened result = [] {
        Opened found;
        // Never closed: pictures and libheif's own threads may use it until
        // the process ends.
        void* handle = dlopen(libheifName, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            found.failure = why ? why : std::string(libheifName) + " cannot be opened";
            return found;
        }
        HeifLibrary& l = found.library;
        // decltype only takes the type from the header and makes no reference to the symbol
        // itself.
        decltype(&heif_init) init = nullptr;
        std::string& f = found.failure;
        // The chain stops at the first missing name, so the failure text names that one.
        const bool all = resolve(handle, "heif_init", init, f) && resolve(handle, "heif_check_filetype", l.checkFiletype, f)
            && resolve(handle, "heif_context_alloc", l.contextAlloc, f)
            && resolve(handle, "heif_context_free", l.contextFree, f)
            && resolve(handle, "heif_context_read_from_memory_without_copy", l.contextReadFromMemoryWithoutCopy, f)
            && resolve(handle, "heif_context_get_primary_image_handle", l.contextGetPrimaryImageHandle, f)
            && resolve(handle, "heif_image_handle_release", l.imageHandleRelease, f)
            && resolve(handle, "heif_image_handle_get_width", l.imageHandleGetWidth, f)
            && resolve(handle, "heif_image_handle_get_height", l.imageHandleGetHeight, f)
            && resolve(handle, "heif_image_handle_get_ispe_width", l.imageHandleGetIspeWidth, f)
            && resolve(handle, "heif_image_handle_get_ispe_height", l.imageHandleGetIspeHeight, f)
            && resolve(handle, "heif_image_handle_has_alpha_channel", l.imageHandleHasAlphaChannel, f)
            && resolve(handle, "heif_decode_image", l.decodeImage, f)
            && resolve(handle, "heif_image_release", l.imageRelease, f)
            && resolve(handle, "heif_image_get_colorspace", l.imageGetColorspace, f)
            && resolve(handle, "heif_image_get_chroma_format", l.imageGetChromaFormat, f)
            && resolve(handle, "heif_image_get_plane_readonly", l.imageGetPlaneReadonly, f)
            && resolve(handle, "heif_image_get_width", l.imageGetWidth, f)
            && resolve(handle, "heif_image_get_height", l.imageGetHeight, f)
            && resolve(handle, "heif_image_get_bits_per_pixel_range", l.imageGetBitsPerPixelRange, f);
        if (!all)
            return found;
        // libheif unregisters its codecs when its last user ends; another
        // user in the process (Qt's HEIF image plugin) starts and ends it.
        const heif_error error = init(nullptr);
        if (error.code != heif_error_Ok) {
            found.failure = std::string("heif_init: ") + (error.message ? error.message : "failed");
            return found;
        }
        found.ok = true;
        return found;
    }();
    return result;
}

const HeifLibrary* HeifLibrary::get()
{
    const Opened& found = opened();
    return found.ok ? &found.library : nullptr;
}

// Loads the library if nothing has yet.
std::string HeifLibrary::failure()
{
    return opened().failure;
}

} // namespace lumora::image::lumheif
