#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "editor/AppIcon.h"

namespace korvane
{
    namespace
    {
        // The first opening of an instance picks its size from the display;
        // without a primary display (none attached) the smaller one.
        juce::Point<int> firstEditorSize()
        {
            if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
                if (display->userArea.getWidth() >= 1148)
                    return {1148, 672};
            return {975, 571};
        }
    } // namespace

    TonexaAudioProcessorEditor::TonexaAudioProcessorEditor (TonexaAudioProcessor& processorToEdit)
        : juce::AudioProcessorEditor (processorToEdit), owner (processorToEdit)
    {
        setOpaque (true);
        // The host keeps the keyboard: a click in the editor must not take it.
        setWantsKeyboardFocus (false);
        setMouseClickGrabsKeyboardFocus (false);

        // Setting the limits resizes at once (to the minimum, while still
        // 0 x 0), and resized() stores every size: read the stored one first.
        if (owner.editorWidth <= 0 || owner.editorHeight <= 0)
        {
            const auto first = firstEditorSize();
            owner.editorWidth = first.x;
            owner.editorHeight = first.y;
        }
        const int storedWidth = owner.editorWidth;
        const int storedHeight = owner.editorHeight;

        mainComp = std::make_unique<MainComp> (&owner);
        mainComp->setBounds (0, 0, 10, 10);
        addAndMakeVisible (*mainComp);

        // JUCE's own resizing, so that hosts see a resizable editor; our
        // corner instead of JUCE's, at the size this window has always had.
        setResizable (true, false);
        setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
        corner = std::make_unique<juce::ResizableCornerComponent> (this, getConstrainer());
        addAndMakeVisible (*corner);
        corner->setAlwaysOnTop (true);

        setSize (juce::jlimit (minimumWidth, maximumWidth, storedWidth),
                 juce::jlimit (minimumHeight, maximumHeight, storedHeight));
    }

    TonexaAudioProcessorEditor::~TonexaAudioProcessorEditor()
    {
        corner.reset();
        mainComp.reset();
    }

    void TonexaAudioProcessorEditor::paint (juce::Graphics& g)
    {
        // Seen only around the panels, when a host's window is larger than
        // they may grow: the panel's own surface, laid as the panel lays it.
        const auto clip = g.getClipBounds();
        for (int y = 0; y < getHeight(); y += EditorArt::tileHeight)
            for (int x = 0; x < getWidth(); x += EditorArt::tileWidth)
            {
                const juce::Rectangle<int> tile (x, y, EditorArt::tileWidth, EditorArt::tileHeight);
                if (clip.intersects (tile))
                    editorArt->drawPanelTile (g, tile.toFloat());
            }
    }

    void TonexaAudioProcessorEditor::paintOverChildren (juce::Graphics&)
    {
        hostWindow.windowPainted();
    }

    juce::Rectangle<int> TonexaAudioProcessorEditor::getPanelBounds() const
    {
        return juce::Rectangle<int> (juce::jmin (getWidth(), maximumWidth), juce::jmin (getHeight(), maximumHeight))
            .withCentre (getLocalBounds().getCentre());
    }

    void TonexaAudioProcessorEditor::resized()
    {
        if (mainComp == nullptr)
            return;

        // A host may set any size. Below the minimum the panels cannot be laid
        // out: the editor keeps the minimum and the host's window clips it.
        // Above the maximum the panels keep the maximum inside a surround.
        const int w = juce::jmax (minimumWidth, getWidth());
        const int h = juce::jmax (minimumHeight, getHeight());
        if (w != getWidth() || h != getHeight())
        {
            setSize (w, h);
            return;
        }

        const auto panels = getPanelBounds();
        mainComp->setBounds (panels);
        if (corner != nullptr)
            corner->setBounds (getWidth() - cornerSize, getHeight() - cornerSize, cornerSize, cornerSize);
        owner.editorWidth = panels.getWidth();
        owner.editorHeight = panels.getHeight();
        hostWindow.publishLimits();
    }

    void TonexaAudioProcessorEditor::parentSizeChanged()
    {
        // A wrapper fits the editor into the host's window within the limits
        // and paints the rest black: a window larger than the maximum is
        // filled by the editor's surround instead.
        auto* parent = getParentComponent();
        if (parent == nullptr || !hostWindow.isEmbedded())
            return;
        const auto area = getLocalArea (parent, parent->getLocalBounds());
        if (area.getWidth() > maximumWidth || area.getHeight() > maximumHeight)
            setSize (juce::jmax (getWidth(), area.getWidth()), juce::jmax (getHeight(), area.getHeight()));
    }

    void TonexaAudioProcessorEditor::parentHierarchyChanged()
    {
        hostWindow.windowChanged();
        parentSizeChanged();

        // The standalone app's window carries our icon; a host's window keeps its own.
        if (juce::JUCEApplicationBase::isStandaloneApp())
            if (auto* peer = getTopLevelComponent()->getPeer())
                peer->setIcon (AppIcon::make (64));
    }

    void TonexaAudioProcessorEditor::visibilityChanged()
    {
        if (mainComp == nullptr)
            return;
        // A hidden window gets no key-ups or mouse-ups: end what it was playing.
        if (!isVisible())
            mainComp->releaseHeldNotes();
        mainComp->startWhenShowing();
    }
} // namespace korvane
