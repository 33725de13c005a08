// The terminal backend's key decoder: the bytes an xterm-compatible terminal, tmux or the Linux
// console sends, as PC key pairs. Pure: no terminal calls, no clock; the caller says whether the
// wait for the rest of a sequence has run out.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "screen/platform.h"

namespace quarven {

// The keys at the front of the bytes read so far, and how many bytes they took.
struct DecodedKeys {
    std::vector<Key> keys;
    std::size_t used = 0;
};

// A lone Esc and the start of a key sequence look alike, and a character typed as UTF-8 may
// arrive in parts. A trailing part that could still grow into a key is left unused, unless
// `escape_timed_out`: then nothing more is coming, a leading ESC is the Esc key and any other
// broken start is dropped, and every byte is used. Bytes that name no key are used and dropped.
DecodedKeys DecodeTerminalKeys(std::string_view bytes, bool escape_timed_out);

}  // namespace quarven
