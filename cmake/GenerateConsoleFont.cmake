# Build-time step: unpacks the 8 x 16 console font (PSF1, code page 437 order) and writes its
# 256 glyphs and its unicode table as C++ source. Never run at configure time; needs only gzip.
# Inputs: -DGZIP=<gzip> -DFONT_GZ=<font .psf.gz> -DWORK=<unpacked .psf> -DOUTPUT=<.cpp>

foreach(var GZIP FONT_GZ WORK OUTPUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "GenerateConsoleFont: ${var} not given")
    endif()
endforeach()

execute_process(COMMAND "${GZIP}" -dc "${FONT_GZ}" OUTPUT_FILE "${WORK}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "GenerateConsoleFont: gzip -dc ${FONT_GZ} failed (${rc})")
endif()

# PSF1 header: magic 36 04, mode 02 (256 glyphs with a unicode table), 16 bytes per glyph.
file(READ "${WORK}" header OFFSET 0 LIMIT 4 HEX)
if(NOT header STREQUAL "36040210")
    message(FATAL_ERROR "GenerateConsoleFont: ${FONT_GZ} is not a 256-glyph 8x16 PSF1 font with "
                        "a unicode table (header ${header}, expected 36040210)")
endif()

file(READ "${WORK}" glyphs OFFSET 4 LIMIT 4096 HEX)
string(LENGTH "${glyphs}" glyph_hex_length)
if(NOT glyph_hex_length EQUAL 8192)
    message(FATAL_ERROR "GenerateConsoleFont: ${FONT_GZ} is too short for 256 glyphs")
endif()
file(READ "${WORK}" table OFFSET 4100 HEX)
string(LENGTH "${table}" table_hex_length)
math(EXPR table_bytes "${table_hex_length} / 2")
if(table_bytes EQUAL 0)
    message(FATAL_ERROR "GenerateConsoleFont: ${FONT_GZ} has no unicode table")
endif()

# One glyph (32 hex digits) per line, then every byte as 0xNN.
string(REPEAT "[0-9a-f]" 32 sixteen_bytes)
string(REGEX REPLACE "(${sixteen_bytes})" "    \\1\n" glyphs "${glyphs}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " glyphs "${glyphs}")
string(REGEX REPLACE "(${sixteen_bytes})" "    \\1\n" table "${table}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " table "${table}")

file(WRITE "${OUTPUT}.tmp" "// Generated at build time from ${FONT_GZ}; not part of the sources.
#include \"screen/console_font.h\"

namespace quarven {

const std::array<std::uint8_t, kFontTableBytes> kConsoleFont{{
${glyphs}}};

namespace {
const std::uint8_t kUnicodeTable[${table_bytes}] = {
${table}
};
}  // namespace

std::span<const std::uint8_t> ConsoleFontUnicodeTable() { return kUnicodeTable; }

}  // namespace quarven
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
