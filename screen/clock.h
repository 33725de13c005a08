// The clock in the corner of every screen and the number texts it is made of. Builds on the
// text screen; the text screen's own writers use it, so it never includes the keyboard.
#pragma once

#include <string>

#include "screen/textscreen.h"

namespace quarven {

// Draws the time of day, "hh:mm:ss" with the hours blank-padded, at columns 70..78 of row 29,
// white on a strip of the background colour; leaves text_attribute at 156.
void ShowClock(TextScreen& screen);

// The value right-aligned in three characters (more if it has more digits). With a separator
// other than a space, values below 10 get a leading 0 and the first character becomes the
// separator: (5, ':') gives ":05".
std::string NumberText(int value, char separator);

}  // namespace quarven
