#include "App.h"

#include "Commands.h"
#include "MainFrame.h"

void BindWindowCommands(CMainFrame& frame, CProject& project) {
    // frame.SetCommandHandler(ID_ELEMENTS, [&frame, &project] { ... open the window ... });
    (void)frame;
    (void)project;
}
