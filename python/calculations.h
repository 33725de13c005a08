// Many calculations of quarven-calc in one call: named inputs, each one value or an array of
// values, broadcast together as numpy broadcasts arrays, and for each key of the calculator's
// JSON one array of results. calc/ and the standard library only, no Python: the work runs
// while the binding has let go of the interpreter's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace quarven::python {

// The lengths of the axes of an array, as numpy gives them; empty for a single value.
using Shape = std::vector<std::size_t>;

std::size_t ElementCount(const Shape& shape);

// One named input: its entry text or its number per element, in C order of its own shape.
// Numbers are written as entry texts only where they are entered, on the worker threads.
struct InputArray {
    std::string name;  // the option's name without "--"
    Shape shape;
    std::vector<std::string> texts;  // ElementCount(shape) of them, or none when numbers
    std::vector<double> numbers;     // ElementCount(shape) of them, or none when texts
    bool is_switch = false;          // an option without a value, given as True
};

// The entry text of element `index` of an input.
std::string TextAt(const InputArray& input, std::size_t index);
// True when the input has no element: an empty array, or a switch.
bool IsEmpty(const InputArray& input);

// The shape that every input broadcasts to (numpy's rule: axes aligned from the right, each
// of one length or of length 1), or nullopt with `error` set.
std::optional<Shape> BroadcastShape(const std::vector<InputArray>& inputs, std::string& error);

// A key of the results, whose values are a column of Calculations::values.
struct FieldColumn {
    std::string key;   // the JSON key ("zo_ohm")
    std::string unit;  // plain unit ("ohm")
};

// What an element says beside its numbers, where it says anything.
struct ElementText {
    std::string message;  // the calculator's refusal message; empty when accepted
    std::vector<std::string> notes;
    std::string caption;  // the waveguide's size ("WR 90", "USER"), else empty
};

// An allocator whose resize() leaves new values unwritten (default-initialised): the threads
// that share an array write every value of their own elements, so that they, not the calling
// thread alone, are the first to touch the pages of a large array.
template <typename T>
struct UnwrittenAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UnwrittenAllocator<U>;
    };
    UnwrittenAllocator() = default;
    template <typename U>
    UnwrittenAllocator(const UnwrittenAllocator<U>&) noexcept {}
    template <typename U>
    void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(place)) U;
    }
    template <typename U, typename... Arguments>
    void construct(U* place, Arguments&&... arguments) {
        ::new (static_cast<void*>(place)) U(std::forward<Arguments>(arguments)...);
    }
};

template <typename T>
using UnwrittenVector = std::vector<T, UnwrittenAllocator<T>>;

struct Calculations {
    Shape shape;
    std::string type;  // the TYPE key ("microstrip")
    std::string line;  // the screen's title ("Microstrip")
    std::string mode;  // "design" or "analysis": whether Zo is given, the same in every element
    std::vector<FieldColumn> fields;
    // The results of each field in every element, field after field (one block for them
    // all); NaN where an element was refused.
    UnwrittenVector<float> values;
    // Of each element, in C order:
    UnwrittenVector<std::uint8_t> refused;     // 1 where refused
    UnwrittenVector<std::int8_t> metal_index;  // into kMetalTable; -1 where refused
    UnwrittenVector<std::int16_t> insulator;   // into kInsulators; -1 where none was chosen
    // The texts of the elements that have a message, a note or a caption, by element.
    std::vector<std::pair<std::size_t, ElementText>> texts;
    std::optional<std::size_t> first_refused;  // the lowest refused element in C order
};

// The texts of an element, empty where it has none.
const ElementText& TextOf(const Calculations& calculations, std::size_t element);
// The names of an element's metal and insulator; empty where it has none.
std::string MetalName(const Calculations& calculations, std::size_t element);
std::string InsulatorName(const Calculations& calculations, std::size_t element);

// The values of field `index` in every element, in C order.
const float* FieldValues(const Calculations& calculations, std::size_t index);

struct CalculationRun {
    std::string usage_error;  // the whole call is unusable: unknown option, bad combination
    Calculations result;
};

// Runs one calculation per element of the broadcast shape, each as quarven-calc runs it.
// `type` is the TYPE argument ("microstrip", or a menu digit). With `stop_at_refusal` the
// elements after the first refused one may be left uncalculated (NaN). `threads` at most
// share the work; 0 chooses by the number of elements and of processors.
CalculationRun CalculateAll(std::string_view type, const std::vector<InputArray>& inputs,
                            bool stop_at_refusal, unsigned threads = 0);

}  // namespace quarven::python
