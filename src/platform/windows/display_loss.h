// The end of the program when the connection to the display is lost (internal).
#pragma once

// From now on a broken connection to the X server ends the process at once with exit code 1
// and one stderr line, from whichever state the program is in.
void EndProcessOnDisplayLoss();
