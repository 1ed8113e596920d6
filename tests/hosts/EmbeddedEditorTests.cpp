// The editor as LV2 hosts embed it: the built bundle's UI created inside a
// window this test owns (the host's side, as suil gives it), driven with real
// pointer and key events through the X server (XTEST). What is checked is the
// X side a host lives with: where the input focus is, the size hints on the
// plug-in's window, and what its window shows.

#include "BuiltPlugins.h"

#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

using namespace korvane::hosttest;
using namespace std::chrono_literals;

namespace
{
    /** The URI map a host gives a plug-in. */
    class UridMap final
    {
    public:
        LV2_URID map (const char* uri)
        {
            for (size_t i = 0; i < uris.size(); ++i)
                if (uris[i] == uri)
                    return (LV2_URID) (i + 1);
            uris.emplace_back (uri);
            return (LV2_URID) uris.size();
        }

        LV2_URID_Map feature{this, [] (LV2_URID_Map_Handle self, const char* uri)
                             { return static_cast<UridMap*> (self)->map (uri); }};

    private:
        std::vector<std::string> uris;
    };

    void ignoreWrites (LV2UI_Controller, uint32_t, uint32_t, uint32_t, const void*) {}

    /** One instrument and its editor, embedded in a top-level window of this
        test's own X connection, the host's. The plug-in's events run when
        the host calls the UI's idle function, as in suil-based hosts. */
    class EmbeddedEditor final
    {
    public:
        static constexpr int hostWidth = 1216, hostHeight = 864;

        EmbeddedEditor() { failure = open(); }

        ~EmbeddedEditor()
        {
            if (ui != nullptr)
                uiDescriptor->cleanup (ui);
            if (instance != nullptr)
                pluginDescriptor->cleanup (instance);
            // The plug-in's code may still be referenced by its own static
            // objects until the process ends; it stays loaded.
            if (x != nullptr)
                XCloseDisplay (x);
        }

        struct Size
        {
            int width = 0, height = 0;
            bool operator== (const Size& other) const { return width == other.width && height == other.height; }
        };

        bool ok() const { return failure.empty(); }
        const std::string& error() const { return failure; }

        /** Runs the plug-in's pending events for about `time`. */
        void idle (std::chrono::milliseconds time)
        {
            const auto end = std::chrono::steady_clock::now() + time;
            do
                idleOnce();
            while (std::chrono::steady_clock::now() < end);
        }

        template <typename Condition> bool idleUntil (Condition done, std::chrono::milliseconds limit = 5000ms)
        {
            return waitFor (
                [&]
                {
                    idleOnce();
                    return done();
                },
                limit);
        }

        /** What a host does when its window changes size: it tells the UI. */
        void resizeByHost (Size size) { uiResize->ui_resize (ui, size.width, size.height); }

        Size windowSize()
        {
            XWindowAttributes attributes{};
            XGetWindowAttributes (x, editorWindow, &attributes);
            return {attributes.width, attributes.height};
        }

        Window focus()
        {
            Window focused = 0;
            int revert = 0;
            XGetInputFocus (x, &focused, &revert);
            return focused;
        }

        /** True when the X focus is the editor's window or one inside it. */
        bool editorHasFocus()
        {
            for (auto w = focus(); w != 0 && w != PointerRoot;)
            {
                if (w == editorWindow)
                    return true;
                Window root = 0, parent = 0, *children = nullptr;
                unsigned int count = 0;
                if (XQueryTree (x, w, &root, &parent, &children, &count) == 0)
                    return false;
                if (children != nullptr)
                    XFree (children);
                w = parent == root ? 0 : parent;
            }
            return false;
        }

        /** A press at (fromX, fromY) in the editor's window, moved in steps to
            (toX, toY), and released there: a click when the two are the same. */
        void drag (int fromX, int fromY, int toX, int toY)
        {
            moveTo (fromX, fromY);
            XTestFakeButtonEvent (x, 1, True, CurrentTime);
            XFlush (x);
            idle (60ms);
            for (int step = 1; step <= 8; ++step)
            {
                moveTo (fromX + (toX - fromX) * step / 8, fromY + (toY - fromY) * step / 8);
                idle (15ms);
            }
            XTestFakeButtonEvent (x, 1, False, CurrentTime);
            XFlush (x);
            idle (150ms);
        }

        void click (int atX, int atY) { drag (atX, atY, atX, atY); }

        void pressKey (KeySym key)
        {
            const auto code = XKeysymToKeycode (x, key);
            XTestFakeKeyEvent (x, code, True, CurrentTime);
            XTestFakeKeyEvent (x, code, False, CurrentTime);
            XFlush (x);
            idle (150ms);
        }

        /** Screen pixels of the editor's window where they are on screen. */
        XImage* grab (int atX, int atY, int w, int h)
        {
            return XGetImage (x, editorWindow, atX, atY, (unsigned) w, (unsigned) h, AllPlanes, ZPixmap);
        }

        Display* x = nullptr;
        Window host = 0, editorWindow = 0;
        Size requested;

    private:
        /** Opens everything; what went wrong, or nothing. */
        std::string open()
        {
            x = XOpenDisplay (nullptr);
            if (x == nullptr)
                return "no X display";

            host = XCreateSimpleWindow (x, DefaultRootWindow (x), 0, 0, hostWidth, hostHeight, 0, 0, 0x202020);
            XSelectInput (x, host, FocusChangeMask | StructureNotifyMask);
            XMapWindow (x, host);
            XSync (x, False);
            if (!waitFor ([this] { return isViewable (host); }))
                return "the host window did not map";
            XSetInputFocus (x, host, RevertToParent, CurrentTime);
            XSync (x, False);

            const auto& plugin = builtPlugins()[0];
            const auto binary = std::string (plugin.lv2Bundle) + "/lib" + plugin.target + ".so";
            library = dlopen (binary.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (library == nullptr)
                return "cannot load " + binary;
            auto* pluginEntry = (LV2_Descriptor_Function) dlsym (library, "lv2_descriptor");
            auto* uiEntry = (LV2UI_DescriptorFunction) dlsym (library, "lv2ui_descriptor");
            if (pluginEntry == nullptr || uiEntry == nullptr)
                return "no LV2 entry points in " + binary;
            pluginDescriptor = pluginEntry (0);
            uiDescriptor = uiEntry (0);

            blockLength = 512;
            options[0] = {
                LV2_OPTIONS_INSTANCE,      0,           urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t),
                urids.map (LV2_ATOM__Int), &blockLength};
            options[1] = {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr};
            const LV2_Feature mapFeature{LV2_URID__map, &urids.feature};
            const LV2_Feature boundedFeature{LV2_BUF_SIZE__boundedBlockLength, nullptr};
            const LV2_Feature optionsFeature{LV2_OPTIONS__options, options};
            const LV2_Feature* pluginFeatures[] = {&mapFeature, &boundedFeature, &optionsFeature, nullptr};
            instance = pluginDescriptor->instantiate (pluginDescriptor, 48000.0, plugin.lv2Bundle, pluginFeatures);
            if (instance == nullptr)
                return "the plug-in did not instantiate";

            resizeFeature = {this, [] (LV2UI_Feature_Handle self, int w, int h)
                             {
                                 static_cast<EmbeddedEditor*> (self)->requested = {w, h};
                                 return 0;
                             }};
            const LV2_Feature accessFeature{LV2_INSTANCE_ACCESS_URI, instance};
            const LV2_Feature parentFeature{LV2_UI__parent, (void*) host};
            const LV2_Feature hostResizeFeature{LV2_UI__resize, &resizeFeature};
            const LV2_Feature* uiFeatures[] = {&mapFeature,    &optionsFeature,    &accessFeature,
                                               &parentFeature, &hostResizeFeature, nullptr};
            LV2UI_Widget widget = nullptr;
            ui = uiDescriptor->instantiate (uiDescriptor, pluginDescriptor->URI, plugin.lv2Bundle, ignoreWrites,
                                            nullptr, &widget, uiFeatures);
            if (ui == nullptr || widget == nullptr)
                return "the editor did not open";
            editorWindow = (Window) (uintptr_t) widget;
            idleInterface =
                static_cast<const LV2UI_Idle_Interface*> (uiDescriptor->extension_data (LV2_UI__idleInterface));
            uiResize = static_cast<const LV2UI_Resize*> (uiDescriptor->extension_data (LV2_UI__resize));
            if (idleInterface == nullptr || uiResize == nullptr)
                return "the editor has no idle or resize interface";

            // The host gives the editor its window's size, where the whole
            // keyboard drawer shows at the design scale.
            resizeByHost ({hostWidth, hostHeight});
            if (!idleUntil (
                    [this] {
                        return isViewable (editorWindow) && windowSize() == Size{hostWidth, hostHeight};
                    }))
                return "the editor's window did not show at the host's size";
            idle (300ms);
            return {};
        }

        void idleOnce()
        {
            if (idleInterface != nullptr)
                idleInterface->idle (ui);
            while (XPending (x) > 0)
            {
                XEvent event;
                XNextEvent (x, &event);
            }
            std::this_thread::sleep_for (5ms);
        }

        template <typename Condition> bool waitFor (Condition done, std::chrono::milliseconds limit = 5000ms)
        {
            const auto end = std::chrono::steady_clock::now() + limit;
            while (!done())
            {
                if (std::chrono::steady_clock::now() > end)
                    return false;
                std::this_thread::sleep_for (5ms);
            }
            return true;
        }

        bool isViewable (Window w)
        {
            XWindowAttributes attributes{};
            return XGetWindowAttributes (x, w, &attributes) != 0 && attributes.map_state == IsViewable;
        }

        void moveTo (int editorX, int editorY)
        {
            int screenX = 0, screenY = 0;
            Window child = 0;
            XTranslateCoordinates (x, editorWindow, DefaultRootWindow (x), editorX, editorY, &screenX, &screenY,
                                   &child);
            XTestFakeMotionEvent (x, -1, screenX, screenY, CurrentTime);
            XFlush (x);
        }

        std::string failure;
        UridMap urids;
        int32_t blockLength = 0;
        LV2_Options_Option options[2]{};
        void* library = nullptr;
        const LV2_Descriptor* pluginDescriptor = nullptr;
        const LV2UI_Descriptor* uiDescriptor = nullptr;
        LV2_Handle instance = nullptr;
        LV2UI_Handle ui = nullptr;
        LV2UI_Resize resizeFeature{};
        const LV2UI_Idle_Interface* idleInterface = nullptr;
        const LV2UI_Resize* uiResize = nullptr;
    };

    // Places in the editor at the host's size (scale 1): the first knob of
    // the oscillator section, and the caption strip of the keyboard drawer.
    constexpr int knobX = 82, knobY = 106;
    constexpr int captionX = 500, captionY = 702;

    std::unique_ptr<EmbeddedEditor> openEditor()
    {
        auto editor = std::make_unique<EmbeddedEditor>();
        EXPECT_TRUE (editor->ok()) << editor->error();
        if (!editor->ok())
            return nullptr;
        // The first opening in a fresh home shows the About panel, which the
        // first click anywhere closes: click where a click changes nothing.
        editor->click (knobX, knobY);
        return editor;
    }

    /** Pure black pixels in an area of the editor's window: the colour of
        the wrapper's background, which nothing of the editor's uses. */
    int blackPixels (EmbeddedEditor& editor, int atX, int atY, int w, int h)
    {
        XImage* image = editor.grab (atX, atY, w, h);
        if (image == nullptr)
            return -1;
        int count = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((XGetPixel (image, x, y) & 0xffffff) == 0)
                    ++count;
        XDestroyImage (image);
        return count;
    }
} // namespace

TEST (EmbeddedEditor, ClicksAndDragsLeaveTheKeysWithTheHost)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);
    ASSERT_EQ (editor->focus(), editor->host);

    editor->click (knobX, knobY);
    EXPECT_EQ (editor->focus(), editor->host) << "a click on a knob took the host's keys";

    editor->drag (knobX, knobY, knobX, knobY - 60);
    EXPECT_EQ (editor->focus(), editor->host) << "a knob drag took the host's keys";

    editor->drag (300, 400, 340, 420);
    EXPECT_EQ (editor->focus(), editor->host) << "a drag over the panel took the host's keys";
}

TEST (EmbeddedEditor, TheCaptionStripTakesTheKeysUntilEscapeOrASecondClick)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);

    // Escape gives them back.
    editor->click (captionX, captionY);
    EXPECT_TRUE (editor->idleUntil ([&] { return editor->editorHasFocus(); }))
        << "the caption strip must take the keys when clicked";
    editor->pressKey (XK_Escape);
    EXPECT_TRUE (editor->idleUntil ([&] { return editor->focus() == editor->host; }))
        << "Escape must give the keys back to the window that had them";

    // So does a second click.
    editor->click (captionX, captionY);
    EXPECT_TRUE (editor->idleUntil ([&] { return editor->editorHasFocus(); }));
    editor->click (captionX, captionY);
    EXPECT_TRUE (editor->idleUntil ([&] { return editor->focus() == editor->host; }))
        << "a second click must give the keys back";

    // A click on a knob meanwhile takes nothing.
    editor->click (knobX, knobY);
    EXPECT_EQ (editor->focus(), editor->host);
}

TEST (EmbeddedEditor, TheWindowPublishesTheSizeLimits)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);

    // JUCE rewrites its window's hints on every resize: read them after one.
    for (const EmbeddedEditor::Size size : {EmbeddedEditor::Size{1000, 700}, EmbeddedEditor::Size{1216, 864}})
    {
        editor->resizeByHost (size);
        ASSERT_TRUE (editor->idleUntil ([&] { return editor->windowSize() == size; }));

        XSizeHints hints{};
        long supplied = 0;
        ASSERT_NE (XGetWMNormalHints (editor->x, editor->editorWindow, &hints, &supplied), 0);
        ASSERT_TRUE ((hints.flags & PMinSize) != 0 && (hints.flags & PMaxSize) != 0) << "no size limits";
        EXPECT_EQ (hints.min_width, 452);
        EXPECT_EQ (hints.min_height, 150);
        EXPECT_EQ (hints.max_width, 1459);
        EXPECT_EQ (hints.max_height, 1036);
    }
}

TEST (EmbeddedEditor, AnyHostSizeLeavesNothingUnpainted)
{
    auto editor = openEditor();
    ASSERT_NE (editor, nullptr);

    // Sizes outside the limits, 0 x 0, and several within one turn of the
    // plug-in's message loop, ending larger than the maximum.
    for (const EmbeddedEditor::Size size : {EmbeddedEditor::Size{0, 0}, EmbeddedEditor::Size{100, 60},
                                            EmbeddedEditor::Size{3000, 2000}, EmbeddedEditor::Size{1600, 1200}})
        editor->resizeByHost (size);

    // The window reaches past the screen's right and bottom edges (1280 x
    // 1024): move the host's window up and left so that they show.
    XMoveResizeWindow (editor->x, editor->host, -320, -176, 1600, 1200);
    XSync (editor->x, False);
    ASSERT_TRUE (editor->idleUntil ([&] { return editor->windowSize() == EmbeddedEditor::Size{1600, 1200}; }));
    editor->idle (500ms);

    // The panels keep the maximum, centred: the bands right of and below
    // them, as far as the screen shows them, are the editor's surround.
    EXPECT_EQ (blackPixels (*editor, 1530, 176, 70, 1024), 0) << "a black band at the right";
    EXPECT_EQ (blackPixels (*editor, 320, 1119, 1280, 81), 0) << "a black band at the bottom";

    // Below the minimum the host's window clips the smallest panels: still
    // the editor's own pixels, not the wrapper's background.
    XMoveWindow (editor->x, editor->host, 0, 0);
    for (const EmbeddedEditor::Size size : {EmbeddedEditor::Size{200, 100}, EmbeddedEditor::Size{0, 0}})
        editor->resizeByHost (size);
    editor->resizeByHost ({300, 120});
    ASSERT_TRUE (editor->idleUntil ([&] { return editor->windowSize() == EmbeddedEditor::Size{300, 120}; }));
    editor->idle (300ms);
    EXPECT_LT (blackPixels (*editor, 0, 23, 300, 97), 300 * 97 / 2) << "the window below the minimum is not painted";
}
