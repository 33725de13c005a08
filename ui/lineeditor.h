// The key loop of a line screen: the menu box of inputs edited in place (the screen cells
// are the edit buffer), the Electrical data box, the limits line and the function keys.
#pragma once

#include "ui/session.h"

namespace quarven {

// Runs the line screen of engine.edit.line_type until Esc. The screen must have been drawn
// by DrawCrossSection and engine.edit.menu_row set.
void LineEditor(Session& session);

// How ShiftField moves the rest of the field: left over the character at the cursor, or
// right to open a cell there.
enum class FieldShift { kDeleteAtCursor, kOpenAtCursor };

// Shifts the entry field from the cursor to its end by one cell; marks the entry as pending.
void ShiftField(Session& session, FieldShift shift);

// The line editor's implementation of what the engine needs from the screen.
class LineSurface final : public EditorSurface {
  public:
    explicit LineSurface(Session& session) : s_(session) {}
    std::string EntryText() const override;
    void ShowErrorMark() override;
    void ShowMetalName(std::string_view name) override;
    void ShowCaption(std::string_view caption) override;
    void ErrorBeep() override;
    void QueueKey(std::uint8_t code, std::uint8_t scan) override;
    std::uint8_t LastKey() const override;

  private:
    Session& s_;
};

}  // namespace quarven
