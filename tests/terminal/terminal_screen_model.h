// A small model of a text terminal for tests: it takes the escape sequences the terminal
// backend sends (cursor position, erase, SGR colours, cursor visibility and shape, UTF-8
// characters) and keeps the characters, background colours and cursor a real terminal shows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/cp437.h"

namespace quarven::test_support {

class TerminalScreenModel {
  public:
    TerminalScreenModel(int columns, int rows)
        : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

    void Feed(std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                std::size_t end = i + 2;
                while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E))
                    ++end;
                Control(bytes.substr(i + 2, end - i - 2), end < bytes.size() ? bytes[end] : 0);
                i = end + 1;
                continue;
            }
            const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(bytes[i]));
            Put(std::string(bytes.substr(i, length)));
            i += length;
        }
    }

    // The characters of a row, UTF-8, one per cell.
    std::string Row(int row) const {
        std::string text;
        for (int c = 0; c < columns_; ++c)
            text += At(c, row).character;
        return text;
    }
    const std::string& Character(int column, int row) const { return At(column, row).character; }
    // The background of a cell as the SGR parameters that set it ("48;2;r;g;b" or "48;5;n").
    const std::string& Background(int column, int row) const { return At(column, row).background; }

    int cursor_column = 0;  // where the terminal's cursor stands, from 0
    int cursor_row = 0;
    bool cursor_visible = true;
    int cursor_shape = 0;  // the last DECSCUSR parameter: 1 blinking block, 3 blinking underline

  private:
    struct Cell {
        std::string character = " ";
        std::string background;
    };

    const Cell& At(int column, int row) const {
        return cells_[static_cast<std::size_t>(row * columns_ + column)];
    }

    void Put(const std::string& character) {
        if (cursor_column < columns_ && cursor_row < rows_) {
            cells_[static_cast<std::size_t>(cursor_row * columns_ + cursor_column)] =
                Cell{character, background_};
        }
        ++cursor_column;
    }

    void Control(std::string_view parameters, char final) {
        std::vector<int> numbers{0};
        for (const char c : parameters) {
            if (c == ';') {
                numbers.push_back(0);
            } else if (c >= '0' && c <= '9') {
                numbers.back() = numbers.back() * 10 + (c - '0');
            }
        }
        if (final == 'H') {
            cursor_row = std::max(numbers[0], 1) - 1;
            cursor_column = numbers.size() > 1 ? std::max(numbers[1], 1) - 1 : 0;
        } else if (final == 'J' && numbers[0] == 2) {
            for (Cell& cell : cells_)
                cell = Cell{" ", background_};
        } else if (final == 'm') {
            const std::string text(parameters);
            const std::size_t at = text.find("48;");
            if (at != std::string::npos) background_ = text.substr(at, text.find('m', at) - at);
            if (text.empty() || text == "0") background_.clear();
        } else if ((final == 'h' || final == 'l') && parameters == "?25") {
            cursor_visible = final == 'h';
        } else if (final == 'q' && parameters.ends_with(' ')) {
            cursor_shape = numbers[0];
        }
    }

    int columns_;
    int rows_;
    std::vector<Cell> cells_;
    std::string background_;
};

}  // namespace quarven::test_support
