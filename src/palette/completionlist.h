#pragma once

class QFileDialog;

// Qt's own file dialog, accepted with Enter while the completion list of its file name box is
// open, hides itself but leaves the list on screen over the window below. The list then takes
// the next click, and the window it covered is not made active again, so no tooltip shows.
// This closes the list as the dialog accepts.
void closeCompletionListOnAccept(QFileDialog *dialog);
