// Names as they are typed, and the metals by those names.
#include "calc/typed_names.h"

#include <array>
#include <cctype>

#include "engine/parameters.h"

namespace quarven::calc {
namespace {

// Other spellings of a metal's name: the alias, and the name in kMetalTable it stands for.
struct MetalAlias {
    std::string_view alias;
    std::string_view name;
};
inline constexpr std::array<MetalAlias, 1> kMetalAliases{{
    {"aluminum", "Aluminium"},  // the American spelling
}};

}  // namespace

std::string Folded(std::string_view text) {
    std::string folded;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return folded;
}

std::optional<int> MetalIndexOf(std::string_view name) {
    std::string wanted = Folded(name);
    for (const MetalAlias& alias : kMetalAliases) {
        if (wanted == alias.alias) wanted = Folded(alias.name);
    }
    for (std::size_t i = 0; i < kMetalTable.size(); ++i) {
        if (Folded(kMetalTable[i].name) == wanted) return static_cast<int>(i);
    }
    return std::nullopt;
}

std::string MetalNameList() {
    std::string list;
    for (const Metal& metal : kMetalTable) {
        if (!list.empty()) list += ", ";
        list += Folded(metal.name);
    }
    return list;
}

std::string DefaultMetalName() {
    return Folded(kMetalTable[static_cast<std::size_t>(kDefaultSlots[kMetalSlot])].name);
}

}  // namespace quarven::calc
