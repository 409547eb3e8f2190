// VarnekitGLProbe: prints the name of the renderer (GL_RENDERER) behind the X
// display's direct OpenGL and exits 0; exits non-zero, printing nothing, when
// there is no display, no OpenGL, or only indirect rendering. The program asks
// it in a process of its own, so the OpenGL driver (with LLVM, tens of MiB for
// a software rasteriser) never loads into the program itself.

#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Xlib's default handler ends the process with a message; ending quietly with
// a code of our own says the same to the caller.
int QuietError(Display*, XErrorEvent*)
{
    std::_Exit(4);
}

} // namespace

int main()
{
    XSetErrorHandler(QuietError);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    int attributes[] = {GLX_RGBA, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    if (!visual)
        return 2;
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes window_attributes = {};
    window_attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    // Never mapped: a drawable is all a context needs to be made current.
    const Window window = XCreateWindow(display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput, visual->visual,
                                        CWColormap, &window_attributes);
    const GLXContext context = glXCreateContext(display, visual, nullptr, True);
    if (!context || !glXIsDirect(display, context) || !glXMakeCurrent(display, window, context))
        return 3;
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer)
        return 3;
    std::printf("%s\n", renderer);
    return 0;
}
