// The sequencer page and the flash panel: MainComp's layout of mode 98, the
// sequencer panel's requests, and opening and closing the enlarged section.

#include "editor/MainComp.h"

#include "device/MidiCntrState.h"
#include "editor/EditorPanelLayout.h"

namespace korvane
{
    namespace
    {
        // The lowest lane box of the sequencer page ends at 656 design
        // units; two more keep its outline clear.
        constexpr float sequencerContentHeight = 658.0f;
        // The program editor inside the sequencer page, in design units.
        constexpr float insetX = 720.0f, insetY = 200.0f, insetW = 456.0f, insetH = 264.0f, insetScale = 0.375f;
        constexpr int firstFlashRequest = 100;
        // An editor moved aside while a lane is shown large.
        constexpr int asideX = -2000;
    } // namespace

    void MainComp::layoutSequencerPage (int width, int workTop, int workHeight)
    {
        const float s = hub.guiScale;
        // As the program page does: where the 23-pixel bar leaves too little
        // height, the page takes the scale that fits, centred.
        const float pageScale = juce::jmax (0.01f, juce::jmin (s, (float) workHeight / sequencerContentHeight));
        const int pageWidth = pageScale < s ? (int) ((float) EditorPanelLayout::designWidth * pageScale) : width;
        const int left = (width - pageWidth) / 2;
        seqPanel->setBounds (left, workTop, pageWidth, workHeight);
        seqPanel->ScaleMe (pageScale);
        seqPanel->setVisible (true);

        if (seqPanel->isLargeView())
        {
            editorPanel->setBounds (asideX, editorPanel->getY(), editorPanel->getWidth(), editorPanel->getHeight());
            editorPanel->setVisible (false);
            return;
        }

        // In front of the page, but not always on top: dialogs, the flash
        // panel and the progress bar must be able to come over it.
        editorPanel->setBounds (left + (int) (insetX * pageScale), workTop + (int) (insetY * pageScale),
                                (int) (insetW * pageScale), (int) (insetH * pageScale));
        editorPanel->ScaleMe (insetScale * pageScale);
        editorPanel->setVisible (true);
        editorPanel->toFront (false);
    }

    void MainComp::Action_Seq (int code, int value)
    {
        if (code == SeqPanel::showLargeRequest)
        {
            editorPanel->setBounds (asideX, editorPanel->getY(), editorPanel->getWidth(), editorPanel->getHeight());
            editorPanel->setVisible (false);
            seqPanel->ShowLG (value);
        }
        else if (code == SeqPanel::largeClosedRequest)
        {
            ResizePanels();
            editorPanel->setVisible (true);
        }
    }

    //==============================================================================
    void MainComp::show_Flash (int code)
    {
        const int section = code - firstFlashRequest;
        if (!juce::isPositiveAndBelow (section, FlashPanel::numSections))
            return;

        const int workTop = 23;
        // What the keyboard drawer leaves in view, as for the dialogs.
        const int workHeight = juce::jmax (0, workBottom() - workTop);
        flashPanel->ShowFlash (section, getWidth(), workHeight, editorPanel->getScale());

        for (int n = 0; n < editorPanel->getNumControls(); ++n)
        {
            if (EditorPanel::groupOf (n) != section)
                continue;
            auto* flashControl = flashPanel->getControl (n);
            flashControl->value = -1; // drawn anew
            flashPanel->UpdateControl (flashControl, hub.Program_Param_Get (flashControl->parameter()));
        }

        flashPanel->EnableControls (true);
        flashPanel->setVisible (true);
        ResizePanels();
    }

    void MainComp::layoutFlash (int width, int workTop, int workHeight)
    {
        flashPanel->setBounds (0, workTop, width, workHeight);
        flashPanel->ShowFlash (flashPanel->getShownSection(), width, workHeight, editorPanel->getScale());
        flashPanel->setVisible (true);
        flashPanel->toFront (false);
    }

    void MainComp::closeFlash()
    {
        flashPanel->setVisible (false);
        flashPanel->EnableControls (false);
        editorPanel->EnableControls (true);
    }
} // namespace korvane
