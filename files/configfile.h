// QUARVEN.CFG (slots 18..76, one number a line) and the help export QUARVEN.DOC: their
// bytes, the tolerant line reader, and the save and load operations with their status
// words. Engine headers and the standard library only; never screen/, ui/ or SDL.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/parameters.h"
#include "engine/recalculate.h"
#include "files/filesystem.h"

namespace quarven {

inline constexpr std::string_view kConfigurationFileName = "QUARVEN.CFG";
inline constexpr std::string_view kHelpExportFileName = "QUARVEN.DOC";

// File names and status words of the status line, chosen by FileStatusState.
inline constexpr std::array<std::string_view, 2> kStatusFileNames{kConfigurationFileName,
                                                                  kHelpExportFileName};
inline constexpr std::array<std::string_view, 5> kStatusMessages{
    " Written OK", " Loaded OK ", " Not found ", " Disc error", " Disc full!"};
inline constexpr int kStatusWritten = 0;
inline constexpr int kStatusLoaded = 1;
inline constexpr int kStatusNotFound = 2;
inline constexpr int kStatusDiscError = 3;
inline constexpr int kStatusDiscFull = 4;

// Neither file is written with fewer free allocation units than this, whatever their size.
inline constexpr std::uint64_t kMinFreeClusters = 30;

inline constexpr int kConfigurationLineCount = kLastSlot - kFirstSlot + 1;  // 59
inline constexpr std::size_t kConfigurationLineLength = 9;                  // before CR LF
inline constexpr std::size_t kReadLineLength = 16;  // characters kept of each line read
inline constexpr char kEndOfText = 26;              // Ctrl-Z

// The run-time failure number the program ends with when a configuration file opened but
// could not be read (LoadResult::kReadFailed), the number of a disc read error.
inline constexpr int kReadFailureNumber = 100;

// The status that a save or load leaves for the calling screen's status line.
struct FileStatusState {
    bool pending = false;   // set by every save and load; cleared when the screen shows it
    int file_index = 0;     // into kStatusFileNames; the help viewer sets 1 before saving
    int message_index = 0;  // into kStatusMessages
};

// The 22 characters of the status line: file name, then status word.
std::string FileStatusText(const FileStatusState& status);

// 59 lines of FormatValue(slot, FormatMode::kSixDecimals) and CR LF, slots 18..76 in order: 649
// bytes.
std::string ConfigurationBytes(const ParameterTable& table);

// Each help line as given (77 characters) followed by CR LF.
std::string HelpExportBytes(std::span<const std::string> lines);

// Splits a configuration file into its 59 lines as the reader sees them: a line ends at a
// carriage return, a line feed, or a carriage return followed by a line feed (so files
// written on DOS, Unix or old Mac systems read alike); Ctrl-Z ends the text; of each line
// only the first 16 characters are kept; lines beyond the end of the text are empty.
std::array<std::string, kConfigurationLineCount> ConfigurationLines(std::string_view bytes);

// A line read as one number: leading blanks, an optional sign, digits with an optional
// point (at least one digit before or after it), an optional exponent of E or e with an
// optionally signed integer, and nothing after. The value is rounded to single precision;
// nullopt when the line does not have that form or lies beyond the range of a float.
std::optional<float> ReadFileNumber(std::string_view line);

// Whether the engine can work with `value` in `slot` (18..76): finite and within the fixed
// envelope of the slot's input, and for slots 36 and 76 an index of its table once rounded.
bool LoadedValueUsable(int slot, float value);

// Applies a configuration file's bytes: each line that reads as a usable number replaces
// its slot, and slots 36 and 76 also set the metal and catalogue index. Every other line
// leaves its slot, and the index it mirrors, as they were.
void ApplyConfiguration(std::string_view bytes, Engine& engine);

// Copies the metal and catalogue indexes into slots 36 and 76 before the configuration
// bytes are built.
void PrepareForSave(Engine& engine);

// Writes `bytes` to the file that status.file_index names, leaving kStatusWritten,
// kStatusDiscFull (fewer than kMinFreeClusters free; nothing written) or kStatusDiscError
// (the write failed; the old file is intact and the program goes on).
void SaveFile(FileStatusState& status, FileSystem& file_system, std::string_view bytes);

enum class LoadResult {
    kLoaded,      // status kStatusLoaded; the usable lines were applied
    kNotFound,    // status kStatusNotFound; nothing changed
    kReadFailed,  // status left at kStatusNotFound; nothing changed. The program shell ends
                  // the program as a run-time failure with kReadFailureNumber.
};

// Reads QUARVEN.CFG whole and applies it, whatever status.file_index holds; sets
// status.file_index to 0 so that the message names the configuration file.
LoadResult LoadConfiguration(FileStatusState& status, FileSystem& file_system, Engine& engine);

}  // namespace quarven
