// The plain structs that go into and come out of the coplanar and coupled line models:
// the four line types, one cross-section, the figures of one mode and of a whole line.
// Standard library only; never include anything of the engine, screen or ui.
#pragma once

#include <array>
#include <string_view>

namespace quarven::lines {

enum class LineKind { kCpw, kGcpw, kCoupledMicrostrip, kCoupledStripline };
inline constexpr int kLineKindCount = 4;

// The TYPE names of quarven-calc, by LineKind.
inline constexpr std::array<std::string_view, kLineKindCount> kLineKindNames{{
    "cpw",
    "gcpw",
    "coupled-microstrip",
    "coupled-stripline",
}};

constexpr std::string_view LineKindName(LineKind kind) {
    return kLineKindNames[static_cast<std::size_t>(kind)];
}
constexpr bool IsCoupled(LineKind kind) {
    return kind == LineKind::kCoupledMicrostrip || kind == LineKind::kCoupledStripline;
}

// One cross-section. W is the track width (each track of a pair), S the gap to the ground
// strips (coplanar types) or between the two tracks (coupled types), H the substrate height
// or, on the coupled stripline, the spacing b of the two planes.
struct LineInput {
    float w_mm = 1.0f;
    float s_mm = 0.2f;
    float h_mm = 1.0f;
    float t_mm = 0.035f;
    float er = 4.3f;
    float tand = 0.02f;
    float freq_mhz = 1000.0f;
    float conductivity_s_per_m = 5.8e7f;  // copper
};

// One quasi-TEM mode: the single line's own mode, or the even or odd mode of a pair.
struct ModeResult {
    float zo_ohm = 0.0f;
    float effective_er = 0.0f;
    float conductor_loss_db_per_m = 0.0f;  // smooth conductors; 0 for zero-thickness metal
    float dielectric_loss_db_per_m = 0.0f;
};

struct LineResult {
    ModeResult even;         // the single line's mode on the coplanar types
    ModeResult odd;          // the coupled types only
    float zdiff_ohm = 0.0f;  // 2 Zodd
    float zcomm_ohm = 0.0f;  // Zeven / 2
    float coupling = 0.0f;   // (Zeven - Zodd) / (Zeven + Zodd)
};

}  // namespace quarven::lines
