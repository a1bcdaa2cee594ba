#pragma once

// Text metrics and painting need a GUI application; the batch tool draws off-screen only. Makes one
// on the offscreen platform (unless another is asked for) the first time it is called.
void EnsureGuiApplication();
