// The keyboard focus after a modal box or dialog. When such a window closes, the window that
// was active as it opened is activated again and its focus widget gets the focus back. A
// window manager usually does this; without one nobody does, the focus falls to the screen's
// root window, and the window under the box takes no key, its shortcuts included, until the
// user clicks into it.
#pragma once

// Starts the watch on every modal window of the application, once; later calls do nothing.
// It ends with the application. A window that is no longer visible when the modal window
// closes (a box during the start-up, before the main window shows) is left alone.
void ReturnFocusAfterModals();
