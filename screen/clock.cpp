// The clock and its number texts: the time of day from the platform, written as text.
#include "screen/clock.h"

namespace quarven {

void ShowClock(TextScreen& screen) {
    const TimeOfDay now = screen.platform->Now();
    const std::string text =
        NumberText(now.hours, ' ') + NumberText(now.minutes, ':') + NumberText(now.seconds, ':');
    screen.text_attribute = kBackgroundStripAttribute;
    WriteAttrText(screen, 70, 29, text);
}

std::string NumberText(int value, char separator) {
    std::string text = std::to_string(value);
    if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
    if (separator != ' ') {
        if (value < 10) text[1] = '0';
        text[0] = separator;
    }
    return text;
}

}  // namespace quarven
