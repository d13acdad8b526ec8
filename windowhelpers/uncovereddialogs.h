#pragma once

namespace windowhelpers {

// Keeps the program's dialogs and message boxes uncovered. Windows that stay on top of the
// others (the setup window's pinned popups, its help and support windows) would stay above a
// dialog too, and the dialog waits for an answer the user cannot see. So a modal window is shown
// as a dialog of the whole program rather than of one window (the window manager keeps such a
// dialog above every window of the program), and stays on top itself while another window of
// the program does; a window of the program that is shown or activated under it puts the dialog
// back in front. The other windows' flags are left alone: the window manager never sees them
// change, so each keeps its frame and its place among the others. Call once, after the
// application object exists.
void keepDialogsUncovered();

} // namespace windowhelpers
