// Xlib's macros (None, Bool, KeyPress) collide with JUCE and GoogleTest
// names, so this file includes nothing else.
#include <X11/Xlib.h>

namespace
{
    int ignoreXError (Display*, XErrorEvent*)
    {
        return 0;
    }
} // namespace

namespace korvane::test
{
    // JUCE installs a silent X error handler only inside its standalone app
    // start-up; a test binary that opens windows on a bare Xvfb server would
    // otherwise exit on the first harmless error (a BadAtom from a
    // window-manager property the server does not know).
    void installSilentXErrorHandler()
    {
        XSetErrorHandler (ignoreXError);
    }
} // namespace korvane::test
