// The top half of a line screen: clear, the type's name as a double-size title, the
// schematic cross-section with its dimension lines and labels, and the empty lower box.
#pragma once

#include "ui/session.h"

namespace quarven {

// Draws the screen of engine.edit.line_type and marks the line editor for a full redraw.
void DrawCrossSection(Session& session);

}  // namespace quarven
