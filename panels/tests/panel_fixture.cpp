/*
 * Sets up the frames the panel tests use. BarFrame fails creation unless the base frame and its
 * command bars both come up. CopyingFrame copies a notifying control's value into each other
 * registered copy.
 */
#include "panel_fixture.h"

#include "panels/DataExchange.h"

namespace panels::test {

int BarFrame::OnCreate(LPCREATESTRUCTW lpcs) {
    return CXTPFrameWnd::OnCreate(lpcs) == -1 || !InitCommandBars() ? -1 : 0;
}

LRESULT CopyingFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_XTP_CONTROLNOTIFY) {
        auto* source = dynamic_cast<IDataExchange*>(reinterpret_cast<NMXTPCONTROL*>(lParam)->pControl);
        for (CXTPControl* copy : copies)
            if (auto* exchange = dynamic_cast<IDataExchange*>(copy);
                exchange != nullptr && exchange != source)
                exchange->CopyValueFrom(*source);
        // Returning here means the base frame never handles this notification.
        return 0;
    }
    return BarFrame::WindowProc(message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(BarFrame, CXTPFrameWnd)
ON_WM_CREATE()
END_MESSAGE_MAP()

} // namespace panels::test
