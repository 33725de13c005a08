// The waveguide selection menu, drawn over the Electrical data box.
#include "ui/waveguidemenu.h"

#include <array>
#include <string>

#include "engine/format.h"

namespace quarven {

void WaveguideMenu(Session& s) {
    Engine& e = s.engine;
    if (e.edit.entry_pending) RecalculateOnScreen(s);  // a typed value is taken over first

    ClearCells(s.screen, 0, 40, 18, 66, 25);
    s.screen.text_attribute = kOrangeIndex;
    WriteAttrText(s.screen, 45, 18, "Suitable Waveguides");
    WriteAttrText(s.screen, 45, 19, "WR   Frequency range");

    const float f = Input(e.parameters, LineType::kWaveguide, row::kGuideFrequency);
    std::array<int, 4> listed{};  // catalogue index shown on rows 20..23
    int count = 0;
    char letter = 'A' - 1;
    for (int i = 1; i <= kUserEntry && count < 4; ++i) {
        const float lowest = CatalogueLowest(e, i);
        const float highest = CatalogueHighest(e, i);
        if (!(lowest <= f && f <= highest)) continue;
        ++letter;
        std::string name = "  User";
        if (i != kUserEntry) {
            name = std::to_string(kWaveguideCatalogue[static_cast<std::size_t>(i)].wr_number);
            name.insert(0, name.size() < 6 ? 6 - name.size() : 0, ' ');
        }
        name[0] = letter;
        const int row = 20 + count;
        PutGlyphs(s.screen, 41, row, name);
        PutGlyphs(s.screen, 47, row,
                  FormatToFit(lowest, FormatMode::kLowerLimit).text +
                      FormatToFit(highest, FormatMode::kMhz).text);
        listed[static_cast<std::size_t>(count++)] = i;
    }
    std::string prompt = "A-C Select, other key End";
    prompt[2] = letter;
    WriteAttrText(s.screen, 41, 24, prompt);

    WaitKey(s.keyboard, s.screen, 0, kHiddenCursorRow);
    const int choice = ReadKey(s.keyboard, s.platform) - 'A';  // the letters are upper case
    if (choice < 0 || choice >= count) return;
    ChooseWaveguideSize(e, listed[static_cast<std::size_t>(choice)]);
}

}  // namespace quarven
