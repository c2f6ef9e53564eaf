#pragma once

#include "app/commandline.h"
#include "pick/codeoutput.h"

// Runs `pigmora --pick`: picks one pixel's colour and prints its code followed by a newline.
// Gives the exit status: 0 when picked (and copied, when asked), 1 when the user cancelled
// or the pick, the copy or the printing could not be done, with a message on standard error
// for those. The code goes to `output`, and with --copy to the clipboard first.
int runPick(int &argc, char **argv, const PickRequest &request, const CodeOutput &output);
