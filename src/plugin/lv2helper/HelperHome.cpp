// Linked into JUCE's LV2 manifest helper (see ../CMakeLists.txt): gives the
// helper, and the plug-in it loads, a throw-away home before main() runs.

#include <cstdlib>

namespace
{
    const int helperHomeSet = setenv ("HOME", KORVANE_LV2_HELPER_HOME, 1);
}
