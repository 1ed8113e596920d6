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
            if (face != nullptr)
                return face;
        }

        return juce::LookAndFeel_V4::getTypefaceForFont (font);
    }

    juce::Font KorvaneLookAndFeel::arial (float height, bool bold)
    {
        return juce::Font ("Arial", height, bold ? juce::Font::bold : juce::Font::plain);
    }

    //==============================================================================
    DefaultLookAndFeelScope::DefaultLookAndFeelScope (juce::LookAndFeel& look) : installed (look)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&installed);
        juce::Typeface::clearTypefaceCache();
    }

    DefaultLookAndFeelScope::~DefaultLookAndFeelScope()
    {
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == &installed)
        {
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
            juce::Typeface::clearTypefaceCache();
        }
    }
} // namespace korvane
