#pragma once

#include <juce_core/juce_core.h>
#include <vector>

namespace korvane
{
    /** One entry of a value menu: the item identifier the menu reports and
        the text it shows. */
    struct MenuItemData
    {
        int itemId;
        juce::String text;
    };

    /** The catalogue of how program parameters are named and shown: captions,
        value texts per value-text kind, note names, the 26 categories, and the
        item lists of the value menus. Pure functions, no state. */
    class ParDes
    {
    public:
        /** The marker text of a value that does not exist. */
        static const juce::String noValue; // "*/*"

        /** Caption of a record index: layer B (200..399) shares layer A's
            captions; indices without a caption, and those outside 0..399,
            give "". */
        static juce::String ParamCaption (int index);
        static juce::String SndParDes (int kind, int value);
        /** Note name, 60 = "C5"; a negative note gives only its octave
            number (note / 12, truncated). */
        static juce::String KeyListCol (int note);
        static juce::String CategoryName (int category);

        static juce::String SndParDes2 (int value);
        static juce::String SndParDes11 (int value);
        static juce::String SndParDes37 (int value);
        static juce::String SndParDes38 (int value);
        static juce::String SndParDes40 (int value);
        static juce::String SndParDes65 (int value);
        static juce::String SndParDes92 (int value);
        static juce::String SndParDes93 (int value);
        static juce::String SndParDes94 (int value);
        static juce::String SndParDes95 (int value);
        static juce::String SndParDes96 (int value);
        static juce::String SndParDes97 (int value);
        static juce::String SndParDes119 (int value);
        static juce::String SndParDes4078 (int value);
        static juce::String SndParDes4080 (int value);

        /** Items of ParameterMenus: values 0..maxValue of the kind whose text
            is not the noValue marker, identifier = value + 1. */
        static std::vector<MenuItemData> parameterMenuItems (int kind, int maxValue);
        /** Items of SplitPointMenu: note names of 0..127, identifiers 1..128. */
        static std::vector<MenuItemData> splitPointMenuItems();
        /** Items of ShowCategoryMenu: categories 0..25, identifiers 1..26. */
        static std::vector<MenuItemData> categoryMenuItems();

        static constexpr int numCategories = 26;
    };
}
