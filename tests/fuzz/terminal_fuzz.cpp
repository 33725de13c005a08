// Fuzz target: any bytes as terminal input to the key decoder, whole and cut at every byte
// as reads from a terminal may cut them. Invariants: a decode without the Esc timeout leaves
// unused only a tail that could still grow into a key; with the timeout every byte is used; no key
// comes from nothing; and the keys do not depend on where the bytes were cut, fed a byte at a time
// or in two parts, as long as the wait for the rest of a sequence does not run out in between.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backends/terminal/terminal_keys.h"
#include "fuzz_check.h"

namespace quarven {
namespace {

bool SameKeys(const std::vector<Key>& a, const std::vector<Key>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].code != b[i].code || a[i].scan != b[i].scan) return false;
    }
    return true;
}

// Feeds the parts as the terminal backend does: each read is appended to what is pending and
// decoded without the timeout; the unused rest waits for the next read. At the end the wait
// runs out.
std::vector<Key> Fed(const std::vector<std::string_view>& parts) {
    std::string pending;
    std::vector<Key> keys;
    for (const std::string_view part : parts) {
        pending += part;
        const DecodedKeys decoded = DecodeTerminalKeys(pending, false);
        FUZZ_CHECK(decoded.used <= pending.size(), "used %zu of %zu bytes", decoded.used,
                   pending.size());
        keys.insert(keys.end(), decoded.keys.begin(), decoded.keys.end());
        pending.erase(0, decoded.used);
    }
    const DecodedKeys rest = DecodeTerminalKeys(pending, true);
    FUZZ_CHECK(rest.used == pending.size(), "the timeout left %zu of %zu bytes", rest.used,
               pending.size());
    keys.insert(keys.end(), rest.keys.begin(), rest.keys.end());
    return keys;
}

// A run of parameter bytes longer than any key sequence is dropped when it arrives without
// its final byte, so its keys depend on where it was cut; such input names no key anyway.
bool HasOverlongParameters(std::string_view bytes) {
    std::size_t run = 0;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        run = b >= 0x20 && b <= 0x3F ? run + 1 : 0;
        if (run > 24) return true;
    }
    return false;
}

}  // namespace
}  // namespace quarven

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarven;
    if (size > 256) return 0;  // the cuts cost size squared; longer input says nothing new
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const DecodedKeys waiting = DecodeTerminalKeys(bytes, false);
    FUZZ_CHECK(waiting.used <= size, "used %zu of %zu bytes", waiting.used, size);
    FUZZ_CHECK(waiting.keys.size() <= waiting.used, "%zu keys from %zu bytes", waiting.keys.size(),
               waiting.used);
    if (waiting.used < size) {
        // What is left starts a key: an ESC or a UTF-8 lead byte.
        const auto first = static_cast<unsigned char>(bytes[waiting.used]);
        FUZZ_CHECK(first == 0x1B || first >= 0xC0, "left a tail starting with %#x", first);
    }
    const DecodedKeys timed_out = DecodeTerminalKeys(bytes, true);
    FUZZ_CHECK(timed_out.used == size, "the timeout left %zu of %zu bytes", size - timed_out.used,
               size);
    FUZZ_CHECK(timed_out.keys.size() <= size, "%zu keys from %zu bytes", timed_out.keys.size(),
               size);
    const std::vector<Key> whole = Fed({bytes});
    FUZZ_CHECK(SameKeys(whole, timed_out.keys), "pending bytes decode otherwise after the wait");

    if (HasOverlongParameters(bytes)) return 0;
    std::vector<std::string_view> single_bytes;
    for (std::size_t i = 0; i < size; ++i)
        single_bytes.push_back(bytes.substr(i, 1));
    FUZZ_CHECK(SameKeys(Fed(single_bytes), whole), "a byte at a time decodes otherwise");
    for (std::size_t cut = 1; cut < size; ++cut) {
        FUZZ_CHECK(SameKeys(Fed({bytes.substr(0, cut), bytes.substr(cut)}), whole),
                   "cut after byte %zu decodes otherwise", cut);
    }
    return 0;
}
