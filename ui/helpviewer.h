// The scrolling viewer of the built-in help text, 28 lines at a time.
#pragma once

#include "ui/session.h"

namespace quarven {

void HelpViewer(Session& session);

}  // namespace quarven
