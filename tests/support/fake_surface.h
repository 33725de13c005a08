// A stand-in for the line screen: holds the entry field text and records what the
// recalculation shows, beeps and queues.
#pragma once

#include <string>
#include <vector>

#include "engine/recalculate.h"

namespace quarven::test_support {

class FakeSurface final : public EditorSurface {
  public:
    std::string entry;
    std::string metal_name;
    std::string caption;
    int error_marks = 0;
    int beeps = 0;
    std::uint8_t last_key = 13;
    std::vector<std::uint8_t> queued;

    std::string EntryText() const override { return entry; }
    void ShowErrorMark() override { ++error_marks; }
    void ShowMetalName(std::string_view name) override { metal_name = name; }
    void ShowCaption(std::string_view text) override { caption = text; }
    void ErrorBeep() override { ++beeps; }
    void QueueKey(std::uint8_t code, std::uint8_t) override { queued.push_back(code); }
    std::uint8_t LastKey() const override { return last_key; }
};

// Opens a line type as the line screen does: a recalculation with the cursor on row 18.
inline void Open(Engine& engine, FakeSurface& surface, LineType line_type) {
    OpenLineType(engine.edit, line_type);
    Recalculate(engine, surface);
}

// Types `text` into the field of `row` and confirms it, as Enter on the line screen does:
// the limits are taken as the limits line shows them for that row.
inline void Enter(Engine& engine, FakeSurface& surface, int row, const std::string& text) {
    surface.entry = text;
    EnterValue(engine, surface, row);
}

}  // namespace quarven::test_support
