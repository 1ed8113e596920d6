#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace korvane
{
    /** The editor's look: JUCE's V4 look with every "Arial" (and the default
        sans-serif name) served by the embedded Liberation Sans, regular or bold
        by the font's style. JUCE asks only the default look-and-feel for
        typefaces and keeps the answer for the whole process, so this must be
        the default before any text is measured (see DefaultLookAndFeelScope). */
    class KorvaneLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        KorvaneLookAndFeel();
        ~KorvaneLookAndFeel() override;

        juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

        /** The font every text asks for ("Arial") at height, bold or plain. */
        static juce::Font arial (float height, bool bold = false);

        /** Arial at height, narrowed (and if need be made smaller) so that
            text fits maxWidth: texts are squeezed rather than cut. */
        static juce::Font fittedArial (const juce::String& text, float height, float maxWidth, bool bold = false);

        /** True for the family names the embedded face stands in for. */
        static bool isMappedFamily (const juce::String& typefaceName);

    private:
        juce::Typeface::Ptr regularFace, boldFace;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvaneLookAndFeel)
    };

    /** Makes look the process's default look-and-feel for its lifetime and
        drops the typefaces JUCE cached before, so "Arial" resolves to the
        embedded faces from then on; puts JUCE's own default back on the way out
        if look is still the default. */
    class DefaultLookAndFeelScope final
    {
    public:
        explicit DefaultLookAndFeelScope (juce::LookAndFeel& look);
        ~DefaultLookAndFeelScope();

    private:
        juce::LookAndFeel& installed;

        JUCE_DECLARE_NON_COPYABLE (DefaultLookAndFeelScope)
    };
} // namespace korvane
