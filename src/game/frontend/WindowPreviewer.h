#pragma once
// A tool window for GUI authors: shows the window of gui.xml whose id the command line names
// ("-widget_id"), built with the templates of guitemplates.xml, as its modal child, and builds
// it again from freshly read files on F5.
#include "gui/BaseWindow.h"

namespace game {

class CWindowPreviewer : public lv::gui::CBaseWindow
{
public:
    using Ptr = boost::intrusive_ptr<CWindowPreviewer>;

    // The key code of F5.
    static constexpr s32 kRebuildKey = 10019;

    CWindowPreviewer();
    ~CWindowPreviewer() override;

    // Reads "properties/guitemplates.xml" and "properties/gui.xml" into the application's
    // settings again, in place of their sections "GUITemplates" and "GUI", and shows the
    // window of the id anew (an empty window when there is none).
    void Rebuild();
    // F5 rebuilds and is reported as not handled; other keys as in any window.
    bool OnKeyDown(s32 key, s32 keyFlags, s32 keyData, u8 pass) override;
};

} // namespace game
