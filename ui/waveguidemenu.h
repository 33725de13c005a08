// "Suitable Waveguides": the standard sizes (and the User entry) whose band holds the guide
// frequency, chosen by letter.
#pragma once

#include "ui/session.h"

namespace quarven {

void WaveguideMenu(Session& session);

}  // namespace quarven
