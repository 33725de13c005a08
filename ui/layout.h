// Where the line screen puts its parts on the 80 x 30 cell grid. The input box shows menu row
// n on screen row n (18..24); the Electrical data box shows its heading on row 18 and entry i
// on row 19 + i. Constants only.
#pragma once

namespace quarven::layout {

// The input box.
inline constexpr int kLabelColumn = 13;       // row labels, 15 characters
inline constexpr int kFieldColumn = 28;       // the entry field runs from here to its end
inline constexpr int kFirstDigitColumn = 29;  // where the cursor starts in the field
inline constexpr int kFieldEnd = 33;          // last column of a field
inline constexpr int kLongFieldEnd = 36;      // ... of the loss tangent's six decimals
inline constexpr int kSolvedMarkColumn = 37;  // "*" after the value the recalculation solved

// The Electrical data box.
inline constexpr int kDataHeadingRow = 18;
inline constexpr int kDataLabelColumn = 41;
inline constexpr int kDataValueColumn = 56;
inline constexpr int kMetalNameColumn = 57;  // on the heading row

// A cell of the grid.
struct Place {
    int column;
    int row;
};

// Below the boxes: the prompt with the beep mark, and the limits line with the help hint and,
// over its start, the file status strip of 22 cells.
inline constexpr Place kPromptPlace{14, 25};
inline constexpr Place kBeepMark{37, 25};
inline constexpr Place kLowerLimit{16, 28};
inline constexpr Place kUpperLimit{25, 28};
inline constexpr Place kHelpHint{43, 28};
inline constexpr Place kFileStatus{14, 28};
inline constexpr int kFileStatusWidth = 22;

// The waveguide's size caption under the title, centred on column 39 over columns 35..46.
inline constexpr Place kCaptionCentre{39, 5};
inline constexpr int kCaptionFirstColumn = 35;
inline constexpr int kCaptionLastColumn = 46;

}  // namespace quarven::layout
