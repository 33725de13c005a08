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

// Below the boxes: the prompt with the beep mark, and the limits line with the help hint.
inline constexpr int kPromptRow = 25;
inline constexpr int kPromptColumn = 14;
inline constexpr int kBeepMarkColumn = 37;
inline constexpr int kLimitsRow = 28;
inline constexpr int kLowerLimitColumn = 16;
inline constexpr int kUpperLimitColumn = 25;
inline constexpr int kHelpHintColumn = 43;

// The waveguide's size caption under the title, centred on column 39 over columns 35..46.
inline constexpr int kCaptionRow = 5;
inline constexpr int kCaptionCentreColumn = 39;
inline constexpr int kCaptionFirstColumn = 35;
inline constexpr int kCaptionLastColumn = 46;

// The file status strip, 22 cells over the start of the limits line.
inline constexpr int kFileStatusColumn = 14;
inline constexpr int kFileStatusWidth = 22;

}  // namespace quarven::layout
