// Thin straight lines in a cell, read from its pixels and named by box-drawing characters.
#include "backends/terminal/terminal_cells.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace quarven {
namespace {

static_assert(kCellWidth == 8, "a row of a cell pattern is one byte");

constexpr int kMaxLineThickness = 3;
constexpr int kMaxDoubleSpacing = 4;  // from one line of a double line to the other

bool Lit(const CellPattern& pattern, int x, int y) {
    return ((pattern[static_cast<std::size_t>(y)] >> (kCellWidth - 1 - x)) & 1) != 0;
}

void Light(CellPattern& pattern, int x, int y) {
    pattern[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
}

// A run of lit pixels along one row (across) or one column (down), from an edge of the cell.
struct Piece {
    bool down = false;       // along a column
    int line = 0;            // the row or column
    bool from_start = true;  // from the left (or top) edge, else from the right (or bottom)
    int length = 0;
};

int LineLength(bool down) {
    return down ? kCellHeight : kCellWidth;
}

int LineCount(bool down) {
    return down ? kCellWidth : kCellHeight;
}

// The pixel at a position along a piece's row or column, as x and y.
std::pair<int, int> PixelAt(const Piece& piece, int position) {
    const int along = piece.from_start ? position : LineLength(piece.down) - 1 - position;
    return piece.down ? std::pair{piece.line, along} : std::pair{along, piece.line};
}

bool PieceLit(const CellPattern& pattern, const Piece& piece, int position) {
    const auto [x, y] = PixelAt(piece, position);
    return Lit(pattern, x, y);
}

// Whether the pixel just outside the cell beyond one end of a row (or column) is lit.
bool LitOutside(const LitSurround& outside, bool down, int line, bool at_start) {
    const auto at = static_cast<std::size_t>(line);
    if (down) return at_start ? outside.above[at] : outside.below[at];
    return at_start ? outside.left[at] : outside.right[at];
}

// Whether the pixel just outside the cell, where a run leaves it, is lit.
bool LitBeyondEdge(const LitSurround& outside, const Piece& run) {
    return LitOutside(outside, run.down, run.line, run.from_start);
}

// The runs from both edges of every row (or column); a line all lit is one run.
std::vector<Piece> RunsFromEdges(const CellPattern& lit, bool down) {
    std::vector<Piece> runs;
    for (int line = 0; line < LineCount(down); ++line) {
        for (bool from_start : {true, false}) {
            Piece piece{down, line, from_start, 0};
            while (piece.length < LineLength(down) && PieceLit(lit, piece, piece.length)) {
                ++piece.length;
            }
            if (piece.length == 0) continue;
            if (!from_start && piece.length == LineLength(down)) continue;  // taken from the start
            runs.push_back(piece);
        }
    }
    return runs;
}

CellPattern PixelsOfPieces(const std::vector<Piece>& pieces) {
    CellPattern pixels{};
    for (const Piece& piece : pieces) {
        for (int position = 0; position < piece.length; ++position) {
            const auto [x, y] = PixelAt(piece, position);
            Light(pixels, x, y);
        }
    }
    return pixels;
}

bool Long(const Piece& piece) {
    return 2 * piece.length >= LineLength(piece.down);
}

// The short runs that end on a line of the other direction: the arms of corners and tees.
// `across` holds the pixels of the other direction's long runs and of its short runs that reach
// beyond them.
std::vector<Piece> ArmsEndingOn(const std::vector<Piece>& short_runs, const CellPattern& across) {
    std::vector<Piece> arms;
    for (const Piece& run : short_runs) {
        const auto [x, y] = PixelAt(run, run.length - 1);
        if (Lit(across, x, y)) arms.push_back(run);
    }
    return arms;
}

// Short runs with a pixel of their own: one in no run of the other direction at least as long.
// Where a vertical line runs, each of its pixels is also a short run across; those are its own.
// A run that goes on outside the cell is a line coming in, however short.
std::vector<Piece> ShortRunsBeyond(const std::vector<Piece>& runs, const std::vector<Piece>& across,
                                   const LitSurround& outside) {
    std::array<int, kCellWidth * kCellHeight> longest_across{};
    for (const Piece& other : across) {
        for (int position = 0; position < other.length; ++position) {
            const auto [x, y] = PixelAt(other, position);
            int& longest = longest_across[static_cast<std::size_t>(y * kCellWidth + x)];
            longest = std::max(longest, other.length);
        }
    }
    std::vector<Piece> beyond;
    for (const Piece& run : runs) {
        if (Long(run)) continue;
        if (LitBeyondEdge(outside, run)) {
            beyond.push_back(run);
            continue;
        }
        for (int position = 0; position < run.length; ++position) {
            const auto [x, y] = PixelAt(run, position);
            if (longest_across[static_cast<std::size_t>(y * kCellWidth + x)] < run.length) {
                beyond.push_back(run);
                break;
            }
        }
    }
    return beyond;
}

std::vector<Piece> LongRuns(const std::vector<Piece>& runs) {
    std::vector<Piece> long_runs;
    std::copy_if(runs.begin(), runs.end(), std::back_inserter(long_runs), Long);
    return long_runs;
}

// The lines of one direction as the character shows them: which edges they reach, and whether
// they are double.
struct Direction {
    bool to_start = false;  // the left (or upper) arm
    bool to_end = false;    // the right (or lower) arm
    bool is_double = false;
};

// Whether most lit pixels of the cell's first or last row (or column) have lit neighbours
// outside the cell: a line there is the side of something wider.
bool GoesOnOutside(const CellPattern& lit, const LitSurround& outside, bool down, int line) {
    int count = 0;
    int continued = 0;
    for (int position = 0; position < LineLength(down); ++position) {
        const int x = down ? line : position;
        const int y = down ? position : line;
        if (!Lit(lit, x, y)) continue;
        ++count;
        // Across the line: the pixel beyond the cell's edge next to this one.
        if (LitOutside(outside, !down, position, line == 0)) ++continued;
    }
    return 2 * continued > count;
}

struct Band {
    int first = 0;
    int last = 0;
};

// Groups the pieces' rows (or columns) into bands of neighbours. Nothing when the lines are not
// thin: a band too thick, a thick band along the cell's edge (the edge of a filled area more
// likely than a line), more than two bands, or two that are not the two lines of a double line.
// A piece reaches out of the cell at an edge unless a line of the other direction runs along
// that edge (the corner of a frame in the cell's last column ends there) and nothing lit lies
// beyond.
std::optional<Direction> DirectionOf(const std::vector<Piece>& pieces, bool down,
                                     const CellPattern& across, const CellPattern& lit,
                                     const LitSurround& outside) {
    std::vector<bool> holds(static_cast<std::size_t>(LineCount(down)), false);
    Direction direction;
    for (const Piece& piece : pieces) {
        holds[static_cast<std::size_t>(piece.line)] = true;
        auto reaches_out = [&](int position, bool at_start) {
            const auto [x, y] = PixelAt(piece, position);
            return !Lit(across, x, y) || LitOutside(outside, down, piece.line, at_start);
        };
        if (reaches_out(0, piece.from_start)) {
            (piece.from_start ? direction.to_start : direction.to_end) = true;
        }
        if (piece.length == LineLength(down) && reaches_out(piece.length - 1, false)) {
            direction.to_end = true;
        }
    }
    std::vector<Band> bands;
    for (int line = 0; line < LineCount(down); ++line) {
        if (!holds[static_cast<std::size_t>(line)]) continue;
        if (!bands.empty() && bands.back().last == line - 1) {
            bands.back().last = line;
        } else {
            bands.push_back(Band{line, line});
        }
    }
    for (const Band& band : bands) {
        const int thickness = band.last - band.first + 1;
        if (thickness > kMaxLineThickness) return std::nullopt;
        if (thickness > 1 && (band.first == 0 || band.last == LineCount(down) - 1)) {
            return std::nullopt;
        }
        if (band.first == 0 && GoesOnOutside(lit, outside, down, 0)) return std::nullopt;
        if (band.last == LineCount(down) - 1 &&
            GoesOnOutside(lit, outside, down, LineCount(down) - 1)) {
            return std::nullopt;
        }
    }
    if (bands.size() > 2) return std::nullopt;
    if (bands.size() == 2) {
        // Separate bands are at least 2 apart.
        if (bands[0].first != bands[0].last || bands[1].first != bands[1].last) return std::nullopt;
        if (bands[1].first - bands[0].first > kMaxDoubleSpacing) return std::nullopt;
        direction.is_double = true;
    }
    return direction;
}

// Box-drawing characters with horizontal and vertical arms, in the order of the double-line
// block (U+2552 on), each there as three: double across, double down, double both ways.
struct Shape {
    bool up, down, left, right;
    char32_t single;
};
constexpr std::array<Shape, 9> kShapes{{{false, true, false, true, U'\u250C'},
                                        {false, true, true, false, U'\u2510'},
                                        {true, false, false, true, U'\u2514'},
                                        {true, false, true, false, U'\u2518'},
                                        {true, true, false, true, U'\u251C'},
                                        {true, true, true, false, U'\u2524'},
                                        {false, true, true, true, U'\u252C'},
                                        {true, false, true, true, U'\u2534'},
                                        {true, true, true, true, U'\u253C'}}};
constexpr char32_t kFirstDoubleShape = U'\u2552';

std::optional<char32_t> BoxCharacter(const Direction& across, const Direction& down) {
    const bool any_across = across.to_start || across.to_end;
    const bool any_down = down.to_start || down.to_end;
    if (!any_across && !any_down) return std::nullopt;
    if (!any_down) {
        // A double line has no half forms: a double line ending in the cell is shown whole.
        if (across.is_double) return U'\u2550';                  // ═
        if (across.to_start && across.to_end) return U'\u2500';  // ─
        return across.to_start ? U'\u2574' : U'\u2576';          // ╴ ╶
    }
    if (!any_across) {
        if (down.is_double) return U'\u2551';                // ║
        if (down.to_start && down.to_end) return U'\u2502';  // │
        return down.to_start ? U'\u2575' : U'\u2577';        // ╵ ╷
    }
    for (std::size_t i = 0; i < kShapes.size(); ++i) {
        const Shape& shape = kShapes[i];
        if (shape.up != down.to_start || shape.down != down.to_end ||
            shape.left != across.to_start || shape.right != across.to_end) {
            continue;
        }
        if (!across.is_double && !down.is_double) return shape.single;
        const int variant = across.is_double && down.is_double ? 2 : across.is_double ? 0 : 1;
        return kFirstDoubleShape + static_cast<char32_t>(3 * i + static_cast<std::size_t>(variant));
    }
    return std::nullopt;  // not reached: every combination of arms both ways is a shape
}

// Whether the lit pixels fill whole rows and columns along the cell's edges and nothing else.
bool FillsEdgesOnly(const CellPattern& lit) {
    auto row_full = [&](int y) { return lit[static_cast<std::size_t>(y)] == 0xFF; };
    auto column_full = [&](int x) {
        for (int y = 0; y < kCellHeight; ++y) {
            if (!Lit(lit, x, y)) return false;
        }
        return true;
    };
    // How many full lines run in from one edge, and from the other after those.
    const auto full_from = [](int size, auto full, int other_end_taken) {
        int count = 0;
        while (count < size - other_end_taken && full(count))
            ++count;
        return count;
    };
    const int top = full_from(kCellHeight, row_full, 0);
    const int bottom = full_from(
        kCellHeight, [&](int i) { return row_full(kCellHeight - 1 - i); }, top);
    const int left = full_from(kCellWidth, column_full, 0);
    const int right = full_from(
        kCellWidth, [&](int i) { return column_full(kCellWidth - 1 - i); }, left);
    for (int y = top; y < kCellHeight - bottom; ++y) {
        for (int x = left; x < kCellWidth - right; ++x) {
            if (Lit(lit, x, y)) return false;
        }
    }
    return true;
}

}  // namespace

std::optional<char32_t> ThinLineCharacter(const CellPattern& lit, const LitSurround& outside) {
    const std::vector<Piece> rows = RunsFromEdges(lit, false);
    const std::vector<Piece> columns = RunsFromEdges(lit, true);
    if (rows.empty() && columns.empty()) return std::nullopt;
    // Runs across at least half the cell are lines; shorter ones only where they end on a line
    // of the other direction (as a corner's arms end on each other).
    std::vector<Piece> across = LongRuns(rows);
    std::vector<Piece> down = LongRuns(columns);
    const CellPattern long_across = PixelsOfPieces(across);
    const CellPattern long_down = PixelsOfPieces(down);
    const std::vector<Piece> short_across = ShortRunsBeyond(rows, columns, outside);
    const std::vector<Piece> short_down = ShortRunsBeyond(columns, rows, outside);
    CellPattern ends_across = PixelsOfPieces(short_across);
    CellPattern ends_down = PixelsOfPieces(short_down);
    for (std::size_t y = 0; y < lit.size(); ++y) {
        ends_across[y] |= long_across[y];
        ends_down[y] |= long_down[y];
    }
    const std::vector<Piece> arms_across = ArmsEndingOn(short_across, ends_down);
    const std::vector<Piece> arms_down = ArmsEndingOn(short_down, ends_across);
    across.insert(across.end(), arms_across.begin(), arms_across.end());
    down.insert(down.end(), arms_down.begin(), arms_down.end());

    // Every lit pixel belongs to a line.
    const CellPattern covered_across = PixelsOfPieces(across);
    const CellPattern covered_down = PixelsOfPieces(down);
    for (std::size_t y = 0; y < lit.size(); ++y) {
        if ((lit[y] & ~(covered_across[y] | covered_down[y])) != 0) return std::nullopt;
    }
    const std::optional<Direction> horizontal =
        DirectionOf(across, false, covered_down, lit, outside);
    const std::optional<Direction> vertical = DirectionOf(down, true, covered_across, lit, outside);
    if (!horizontal || !vertical) return std::nullopt;
    return BoxCharacter(*horizontal, *vertical);
}

std::optional<ThinLineLook> FindThinLines(const CellPixels& pixels, const CellSurround& surround,
                                          std::uint8_t ground) {
    std::array<int, 16> counts{};
    for (std::uint8_t p : pixels)
        ++counts[p & 15];
    std::array<std::uint8_t, 16> order{};
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::uint8_t>(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint8_t a, std::uint8_t b) { return counts[a] > counts[b]; });
    for (std::uint8_t colour : order) {
        if (colour == ground || counts[colour] == 0) continue;
        CellPattern line{};
        CellPattern rest{};
        for (int y = 0; y < kCellHeight; ++y) {
            for (int x = 0; x < kCellWidth; ++x) {
                const std::uint8_t p = pixels[static_cast<std::size_t>(y * kCellWidth + x)] & 15;
                if (p == colour) {
                    Light(line, x, y);
                } else if (p != ground) {
                    Light(rest, x, y);
                }
            }
        }
        if (!FillsEdgesOnly(rest)) continue;
        LitSurround outside;
        for (std::size_t i = 0; i < outside.above.size(); ++i) {
            outside.above[i] = surround.above[i] == colour;
            outside.below[i] = surround.below[i] == colour;
        }
        for (std::size_t i = 0; i < outside.left.size(); ++i) {
            outside.left[i] = surround.left[i] == colour;
            outside.right[i] = surround.right[i] == colour;
        }
        if (const std::optional<char32_t> character = ThinLineCharacter(line, outside)) {
            return ThinLineLook{*character, colour};
        }
    }
    return std::nullopt;
}

}  // namespace quarven
