// Sanitizer settings for programs with a Qt application object.

// Qt and the system libraries are built without frame pointers: the fast
// unwinder stops at their first frame, so a suppression could only name the
// function that called malloc. The full unwinder records whole stacks, and the
// entries below can name the Qt function a block was made under. Slower, and
// only in the sanitizer build.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

// Memory of Qt and the system libraries that lives until exit. Each entry names
// the function that makes it, so a leak of ours elsewhere in Qt's code is still
// reported; what a suppressed block points to is not reported either.
//
// - The offscreen platform plugin never releases its screen: the QScreen and
//   the platform screen it keeps live until exit.
// - A scene-graph texture whose texture factory goes (an Image deleted with
//   its window) waits in the render context's list to be deleted at the next
//   frame. After the last window no frame comes, and the render loop deletes
//   the render context at exit without that list's textures (and the pixmap
//   data they share). Rendering one more frame in any window frees them.
// - Mesa's GL driver keeps two small blocks made while drawing, and it is
//   unloaded before the leak check, so its own functions have no names left:
//   the entry names the Qt function that draws through it. No code of ours
//   runs under it (there are no custom scene-graph nodes or materials).
// - An item drawn through a layer (layer.enabled) has a batch renderer of its
//   own, whose nodes the render loop leaves at exit like the textures above.
// - Qt Quick's image cache keeps the pictures it loaded, their textures and
//   what its reader thread made for them until after the leak check runs.
// - A Controls 2 popup destroyed while open (its window torn down around it)
//   allocates a small block in its own destructor that nothing frees.
// - libx265 (HEIC encoding through libheif) keeps blocks of its encoder set-up
//   until exit; the SDK's own tests suppress the same function.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QScreen::QScreen\n"
           "leak:QPlatformScreen::QPlatformScreen\n"
           "leak:QSGRenderContext::textureForFactory\n"
           "leak:QSGBatchRenderer::Renderer::renderMergedBatch\n"
           "leak:QSGOpenGLLayer::grab\n"
           "leak:QQuickPixmap::load\n"
           "leak:QQuickTextureFactory::textureFactoryForImage\n"
           "leak:QImageReader::read\n"
           "leak:QImageReader::size\n"
           "leak:x265_malloc\n"
           "leak:QQuickPopup::~QQuickPopup\n";
}
