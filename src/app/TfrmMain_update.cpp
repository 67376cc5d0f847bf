// The main window's part in the online update: the periodic check and the status-bar link it shows.
#include "app/TfrmMain.h"

#include "app/app_texts.h"

namespace tarvik::app {
void TfrmMain::tmrUpdateTimer() {
    tmrUpdate_.Tick();
}

// A newer build: panel 1 becomes owner-drawn and empty, and drawing it places the link over it
// (stat1DrawPanel). None, or no answer: the link goes and the panel shows the version again.
void TfrmMain::UpdateChecked(bool newer) {
    if (newer) {
        stat1_.SetPanelOwnerDrawn(kStatusVersionPanel);
        return;
    }
    lblUpdate_.Show(false);
    stat1_.SetPanelText(kStatusVersionPanel, UpToDateStatusText(), true);
}

} // namespace tarvik::app
