// The web page platform: the picture on the page's canvas, keys from the canvas's key events,
// ticks from performance.now(), the clock from the browser's local time and the tone through
// WebAudio. Built only with emscripten; only the .cpp sees emscripten's headers.
#pragma once

#include <memory>

#include "screen/platform.h"

namespace quarven {

// Starts the backend on the page's canvas (the element with id "screen"), which must exist.
// The page's other parts (layout, buttons) are the page's own; see web/index.html.
std::unique_ptr<Platform> StartWebPlatform();

// Tells the page that the program has ended, and sleeps until the user asks for a new start.
void WaitForRestart();

}  // namespace quarven
