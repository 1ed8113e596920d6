/*
 * Loads the two embedded faces once and hands them out whenever JUCE asks for a mapped family
 * name, leaving other fonts to the V4 look. The static helpers build "Arial" fonts by name, so
 * they reach those faces only while this look is the default, which DefaultLookAndFeelScope
 * arranges.
 */
#include "widgets/KorvaneLookAndFeel.h"

#include <KorvaneFontData.h>

namespace korvane
{
    KorvaneLookAndFeel::KorvaneLookAndFeel()
        : regularFace (juce::Typeface::createSystemTypefaceFor (
              KorvaneFontData::LiberationSansRegular_ttf, (size_t) KorvaneFontData::LiberationSansRegular_ttfSize)),
          boldFace (juce::Typeface::createSystemTypefaceFor (KorvaneFontData::LiberationSansBold_ttf,
                                                             (size_t) KorvaneFontData::LiberationSansBold_ttfSize))
    {
    }

    KorvaneLookAndFeel::~KorvaneLookAndFeel() = default;

    bool KorvaneLookAndFeel::isMappedFamily (const juce::String& typefaceName)
    {
        return typefaceName.equalsIgnoreCase ("Arial") || typefaceName == juce::Font::getDefaultSansSerifFontName() ||
               typefaceName.equalsIgnoreCase ("Liberation Sans");
    }

    juce::Typeface::Ptr KorvaneLookAndFeel::getTypefaceForFont (const juce::Font& font)
    {
        if (isMappedFamily (font.getTypefaceName()))
        {
            auto face = font.isBold() ? boldFace : regularFace;
            // A face that could not be created is null, and the request then falls through to the
            // V4 lookup.
            if (face != nullptr)
                return face;
        }

        return juce::LookAndFeel_V4::getTypefaceForFont (font);
    }

    juce::Font KorvaneLookAndFeel::arial (float height, bool bold)
    {
        return juce::Font ("Arial", height, bold ? juce::Font::bold : juce::Font::plain);
    }

    juce::Font KorvaneLookAndFeel::fittedArial (const juce::String& text, float height, float maxWidth, bool bold)
    {
        auto font = arial (juce::jmax (1.0f, height), bold);
        const float width = font.getStringWidthFloat (text);
        // Empty text measures zero and leaves here, before the division by width below.
        if (width <= maxWidth || width <= 0.0f)
            return font;

        // Narrow first (still easy to read down to about three quarters),
        // then make it smaller. A hair under the room, for rounding.
        constexpr float narrowest = 0.75f;
        const float ratio = juce::jmax (0.0f, maxWidth) / width * 0.995f;
        if (ratio >= narrowest)
            return font.withHorizontalScale (ratio);

        // The height shrinks by what narrowing to 0.75 cannot cover: text 100 wide at height 12 in
        // a room of 60 gives ratio 0.597, so height 9.55 at scale 0.75, about 59.7 wide. The floor
        // of 1 keeps the font valid when there is no room, though the text may then overrun.
        return arial (juce::jmax (1.0f, height * ratio / narrowest), bold).withHorizontalScale (narrowest);
    }

    //==============================================================================
    DefaultLookAndFeelScope::DefaultLookAndFeelScope (juce::LookAndFeel& look) : installed (look)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&installed);
        // Cleared after the switch, so the next lookup asks the new default.
        juce::Typeface::clearTypefaceCache();
    }

    DefaultLookAndFeelScope::~DefaultLookAndFeelScope()
    {
        // A look installed later by someone else is left in place.
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == &installed)
        {
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            juce::Typeface::clearTypefaceCache();
        }
    }
} // namespace korvane
