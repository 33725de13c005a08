// Fuzz target: any bytes as a replay key script (--keys). Invariants: a script either
// parses, with no message, into steps that each hold a usable value, or is refused with a
// message; a script split anywhere into two parts that both parse parses as the steps of
// the first part followed by those of the second; and text without "<" is one key per byte.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/replay.h"
#include "fuzz_check.h"

namespace quarven {
namespace {

bool SameStep(const ScriptStep& a, const ScriptStep& b) {
    return a.kind == b.kind && a.key.code == b.key.code && a.key.scan == b.key.scan &&
           a.ticks == b.ticks && a.name == b.name;
}

bool SameSteps(const std::vector<ScriptStep>& a, const std::vector<ScriptStep>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameStep(a[i], b[i])) return false;
    }
    return true;
}

std::optional<std::vector<ScriptStep>> Parsed(std::string_view script) {
    std::string error;
    auto steps = ParseKeyScript(script, error);
    if (steps) {
        FUZZ_CHECK(error.empty(), "a parsed script left the message '%s'", error.c_str());
        FUZZ_CHECK(steps->size() <= script.size(), "%zu steps from %zu bytes", steps->size(),
                   script.size());
        for (const ScriptStep& step : *steps) {
            switch (step.kind) {
                case ScriptStep::Kind::kWait:
                    FUZZ_CHECK(step.ticks >= 0 && step.ticks <= 1000000, "a wait of %d ticks",
                               step.ticks);
                    break;
                case ScriptStep::Kind::kSnap:
                    // A snapshot name becomes a file name inside the snapshot folder.
                    FUZZ_CHECK(!step.name.empty() && step.name != "." && step.name != ".." &&
                                   step.name.find('/') == std::string::npos &&
                                   step.name.find('>') == std::string::npos,
                               "snapshot name '%s'", step.name.c_str());
                    break;
                case ScriptStep::Kind::kKey:
                case ScriptStep::Kind::kRightShift:
                    break;
            }
        }
    } else {
        FUZZ_CHECK(!error.empty(), "a refused script gave no message");
    }
    return steps;
}

}  // namespace
}  // namespace quarven

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quarven;
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    const auto whole = Parsed(script);

    if (script.find('<') == std::string_view::npos) {
        FUZZ_CHECK(whole && whole->size() == script.size(), "plain text must be one key a byte");
        for (std::size_t i = 0; i < script.size(); ++i) {
            FUZZ_CHECK((*whole)[i].kind == ScriptStep::Kind::kKey &&
                           (*whole)[i].key.code == static_cast<std::uint8_t>(script[i]),
                       "byte %zu", i);
        }
    }

    // The split point comes from the first byte, so that the fuzzer steers it too.
    if (size < 2) return 0;
    const std::size_t split = 1 + data[0] % (size - 1);
    const auto head = Parsed(script.substr(0, split));
    const auto tail = Parsed(script.substr(split));
    if (head && tail) {
        std::vector<ScriptStep> joined = *head;
        joined.insert(joined.end(), tail->begin(), tail->end());
        FUZZ_CHECK(whole, "two parts parse but the script split at %zu does not", split);
        FUZZ_CHECK(SameSteps(*whole, joined), "the script split at %zu parses otherwise", split);
    }
    return 0;
}
