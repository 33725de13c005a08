// The elements of a broadcast call, each entered as quarven-calc enters its options, and
// their sheets gathered key by key. The options are read once where only the inputs of the
// line's rows vary from element to element, and again for each element otherwise.
#include "python/calculations.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <iterator>
#include <mutex>
#include <thread>

#include "calc/calculation.h"
#include "calc/insulator_lookup.h"
#include "calc/line_keys.h"
#include "calc/lines_command.h"
#include "calc/lines_outcome.h"
#include "calc/option_names.h"
#include "calc/request.h"
#include "calc/sheet.h"
#include "python/columns.h"
#include "python/workers.h"

namespace quarven::python {
namespace {

// Below this many elements a call runs on the calling thread alone: waking the kept threads
// and waiting for the last of them costs about as much as a hundred calculations.
constexpr std::size_t kElementsPerThread = 512;
// The threads take the elements in runs of at most this many, each the next run not yet
// taken: a thread that the system holds back (another program wanting the processor) then
// delays one run, not a whole share of the call. Fewer elements take shorter runs, eight
// for each thread at least, so that the last runs, which some threads finish alone, stay
// short beside the call even where an element takes milliseconds (a field solution). Longer
// runs are fewer ends of runs, where the columns of two threads' elements share cache lines:
// 10,000 microstrip widths on 15 threads took 4 % less in runs of 83 than of 41.
constexpr std::size_t kElementsPerTake = 128;
constexpr std::size_t kTakesPerThread = 8;
// The most that a caller may ask for, and that a call takes of the processors.
constexpr unsigned kMostThreads = 64;

// The options of one element, as the calculator's option table reads them: the line type,
// then each input's name with its text, or a switch's name alone.
std::vector<calc::OptionValue> Options(std::string_view type, const std::vector<InputArray>& inputs,
                                       const std::vector<std::size_t>& at) {
    std::vector<calc::OptionValue> options{{"type", std::string(type)}};
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const InputArray& input = inputs[i];
        if (input.is_switch) {
            options.push_back({input.name, std::nullopt});
        } else if (!IsEmpty(input)) {
            options.push_back({input.name, TextAt(input, at[i])});
        }
    }
    return options;
}

// What a Request holds that one calculation has no use for: output forms, sweeps, batches.
bool IsOneCalculation(const calc::Request& r) {
    return !r.help && !r.list_insulators && !r.batch && !r.sweep && !r.plot && !r.ascii &&
           r.format == calc::OutputFormat::kText;
}

// Why a call is not one calculation: it names an option of the output part of the table.
std::string NotOneCalculation(const std::vector<InputArray>& inputs) {
    std::string names;
    for (const InputArray& input : inputs) {
        const calc::Option* option = calc::FindOption(input.name);
        if (option == nullptr || option->section != calc::HelpSection::kOutput) continue;
        names += (names.empty() ? "" : ", ") + input.name + "=";
    }
    return "calculate() takes the options of one calculation, not " +
           (names.empty() ? std::string("those of an output form") : names) +
           " (arrays of values take the place of sweeps and batches)";
}

calc::ParsedArguments Parse(std::string_view type, const std::vector<InputArray>& inputs,
                            const std::vector<std::size_t>& at) {
    calc::ParsedArguments parsed = calc::ParseOptions(Options(type, inputs, at));
    if (parsed.error.empty() && !IsOneCalculation(parsed.request))
        parsed.error = NotOneCalculation(inputs);
    return parsed;
}

calc::ParsedLines ParseLine(lines::LineKind, std::string_view type,
                            const std::vector<InputArray>& inputs,
                            const std::vector<std::size_t>& at) {
    const calc::ParsedArguments parsed = Parse(type, inputs, at);
    if (!parsed.error.empty()) return {{}, parsed.error};
    return {calc::LinesRequestOf(parsed.request), {}};
}

// The element of each input that broadcasts to element `flat` of `shape`.
struct Indexer {
    Shape shape;
    std::size_t inputs = 0;
    std::vector<std::size_t> strides;  // per axis of `shape`, per input; none for one value

    Indexer(const Shape& broadcast, const std::vector<InputArray>& given)
        : shape(broadcast), inputs(given.size()), strides(shape.size() * given.size(), 0) {
        for (std::size_t i = 0; i < given.size(); ++i) {
            const Shape& own = given[i].shape;
            std::size_t stride = 1;
            const std::size_t lead = shape.size() - own.size();
            for (std::size_t axis = own.size(); axis-- > 0;) {
                if (own[axis] != 1) strides[(lead + axis) * inputs + i] = stride;
                stride *= own[axis];
            }
        }
    }

    void At(std::size_t flat, std::vector<std::size_t>& at) const {
        std::fill(at.begin(), at.end(), 0);
        for (std::size_t axis = shape.size(); axis-- > 0;) {
            const std::size_t position = flat % shape[axis];
            flat /= shape[axis];
            for (std::size_t i = 0; i < inputs; ++i)
                at[i] += position * strides[axis * inputs + i];
        }
    }
};

struct Job {
    std::string_view type;
    const std::vector<InputArray>& inputs;
    const Indexer& indexer;
    const calc::Request& shared;  // the request of element 0
    // Where only entries vary: the entries of every element, and the inputs that vary with
    // their menu rows, whose texts are written for each element.
    calc::Entries entries;
    std::vector<std::pair<std::size_t, int>> varying_entries;
    bool parse_each = false;  // an input other than an entry varies
    bool stop_at_refusal = false;
    // Where only entries vary: the entries before the first varying one, made once.
    const calc::SharedCalculation* shared_steps = nullptr;
    // A PCB line (calc/lines_command), whose options are read for each element.
    std::optional<lines::LineKind> kind = std::nullopt;
    // Held while a range hands its texts over.
    std::mutex* texts_lock = nullptr;
};

// What a range of elements writes: their values and bytes into the call's Calculations,
// each element's own, and their texts into a list of the range's own, which it hands over
// when it ends.
struct Range {
    Calculations& out;
    std::vector<std::pair<std::size_t, ElementText>> texts;

    // The texts of `element`, made where it has none yet; the elements come in order.
    ElementText& Text(std::size_t element) {
        if (texts.empty() || texts.back().first != element)
            texts.emplace_back(element, ElementText{});
        return texts.back().second;
    }
};

// A refused element: its message, and NaN in the columns made so far.
void Refuse(std::size_t element, std::string message, Range& range) {
    range.out.refused[element] = 1;
    range.Text(element).message = std::move(message);
    ClearValues(element, range.out);
}

// One element of a PCB line into `out`; false when refused.
bool RunLine(const Job& job, const std::vector<std::size_t>& at, std::size_t element,
             Range& range) {
    Calculations& out = range.out;
    const calc::ParsedLines parsed = ParseLine(*job.kind, job.type, job.inputs, at);
    if (!parsed.error.empty()) {
        Refuse(element, parsed.error, range);
        return false;
    }
    const calc::LinesRequest& request = parsed.request;
    if (request.insulator_index)
        out.insulator[element] = static_cast<std::int16_t>(*request.insulator_index);
    calc::LineOutcome outcome = calc::CalculateLine(request, request.goal, request.input);
    if (outcome.refused) {
        Refuse(element, outcome.message, range);
        return false;
    }
    out.metal_index[element] = static_cast<std::int8_t>(request.metal_index);
    Gather(calc::AllCells(request, outcome), element, out);
    if (!outcome.notes.empty()) range.Text(element).notes = std::move(outcome.notes);
    return true;
}

// The entries of an element that its inputs give as numbers, by row.
calc::EntryNumbers NumbersOf(const Job& job, const calc::Request& request,
                             const std::vector<std::size_t>& at) {
    calc::EntryNumbers numbers;
    for (std::size_t i = 0; i < job.inputs.size(); ++i) {
        const InputArray& input = job.inputs[i];
        if (input.numbers.empty()) continue;
        if (const int row = calc::InputRow(request.line_type, input.name); row != 0)
            numbers[static_cast<std::size_t>(row - kFirstRow)] = input.numbers[at[i]];
    }
    return numbers;
}

// Elements [begin, end) into `out`, whose vectors are sized already. Its columns may be
// empty, and are then made from the first accepted element; where they are not, several
// ranges may be run at once, as each writes only its own elements. False where the range
// stopped at a refused element (stop_at_refusal).
bool RunElements(const Job& job, std::size_t begin, std::size_t end, Range& range) {
    Calculations& out = range.out;
    std::vector<std::size_t> at(job.inputs.size(), 0);
    calc::Entries entries = job.entries;
    // The varying entries given as numbers.
    calc::EntryNumbers numbers;
    // Where every element has the request of element 0, every sheet lists the same keys in
    // the same order: once an element's cells are each found in the column of their own
    // position, and they are as many as the columns, the values of the others go by position
    // alone.
    bool keys_in_place = false;
    for (std::size_t element = begin; element < end; ++element) {
        job.indexer.At(element, at);
        out.refused[element] = 0;
        out.metal_index[element] = -1;
        out.insulator[element] = -1;
        if (job.kind) {
            if (!RunLine(job, at, element, range) && job.stop_at_refusal) return false;
            continue;
        }
        calc::ParsedArguments own;
        const calc::Request* request = &job.shared;
        if (job.parse_each) {
            own = Parse(job.type, job.inputs, at);
            if (!own.error.empty()) {
                Refuse(element, own.error, range);
                if (job.stop_at_refusal) return false;
                continue;
            }
            request = &own.request;
        }
        // The varying entries of an element: its texts, and its numbers, which the shared
        // steps enter without writing them as texts (the entries keep element 0's there).
        if (!job.parse_each) {
            for (const auto& [input, row] : job.varying_entries) {
                const InputArray& given = job.inputs[input];
                if (!given.numbers.empty() && job.shared_steps) {
                    numbers[static_cast<std::size_t>(row - kFirstRow)] = given.numbers[at[input]];
                } else {
                    calc::EntryAt(entries, row) = TextAt(given, at[input]);
                }
            }
        }
        const calc::Entries& given = job.parse_each ? request->entries : entries;
        // Made where it is returned: an engine made and then assigned costs a calculation's
        // tenth.
        calc::Outcome outcome = [&] {
            if (job.shared_steps) return job.shared_steps->Calculate(given, &numbers);
            // A calculation of its own reads the numbers on its rows without their texts.
            const calc::EntryNumbers own_numbers = NumbersOf(job, *request, at);
            return calc::Calculate(*request, given, &own_numbers);
        }();
        if (request->insulator_index)
            out.insulator[element] = static_cast<std::int16_t>(*request->insulator_index);
        if (outcome.refusal) {
            Refuse(element, calc::RefusalMessage(*outcome.refusal, false), range);
            if (job.stop_at_refusal) return false;
            continue;
        }
        if (IsWaveguide(request->line_type)) range.Text(element).caption = outcome.caption;
        out.metal_index[element] = static_cast<std::int8_t>(outcome.engine.metal_index);
        // The columns come from the first accepted element's sheet; after it, the values alone.
        if (out.fields.empty()) {
            Gather(calc::MakeSheet(*request, outcome, false), element, out);
        } else if (keys_in_place) {
            calc::WriteValues(*request, outcome, out.values.data() + element, out.refused.size());
        } else {
            ClearValues(element, out);
            bool in_place = true;
            std::size_t cells = 0;
            calc::ForEachValue(*request, outcome,
                               [&](std::size_t c, std::string_view key, float value) {
                                   in_place = GatherValue(c, key, value, element, out) && in_place;
                                   ++cells;
                               });
            keys_in_place = in_place && cells == out.fields.size() && !job.parse_each;
        }
        if (!outcome.notes.empty()) range.Text(element).notes = std::move(outcome.notes);
    }
    return true;
}

// Elements [begin, end) into `out`, as RunElements, and then their texts.
bool RunRange(const Job& job, std::size_t begin, std::size_t end, Calculations& out) {
    Range range{out, {}};
    const bool done = RunElements(job, begin, end, range);
    if (!range.texts.empty()) {
        const std::lock_guard<std::mutex> hold(*job.texts_lock);
        std::move(range.texts.begin(), range.texts.end(), std::back_inserter(out.texts));
    }
    return done;
}

unsigned ThreadCount(std::size_t count, unsigned asked) {
    if (asked != 0) {
        const std::size_t most = std::min<std::size_t>(count, kMostThreads);
        return static_cast<unsigned>(std::clamp<std::size_t>(asked, 1, most));
    }
    const std::size_t by_size = std::max<std::size_t>(1, count / kElementsPerThread);
    if (by_size == 1) return 1;
    // Asking the system costs a file read: once.
    static const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::size_t>({by_size, processors, kMostThreads}));
}

}  // namespace

std::size_t ElementCount(const Shape& shape) {
    std::size_t count = 1;
    for (const std::size_t length : shape)
        count *= length;
    return count;
}

std::optional<Shape> BroadcastShape(const std::vector<InputArray>& inputs, std::string& error) {
    Shape shape;
    for (const InputArray& input : inputs) {
        if (input.shape.size() > shape.size())
            shape.insert(shape.begin(), input.shape.size() - shape.size(), 1);
        const std::size_t lead = shape.size() - input.shape.size();
        for (std::size_t axis = 0; axis < input.shape.size(); ++axis) {
            std::size_t& length = shape[lead + axis];
            const std::size_t other = input.shape[axis];
            if (length == other || other == 1) continue;
            if (length != 1) {
                error = "the inputs cannot be broadcast together: " + input.name + "= has length " +
                        std::to_string(other) + " on an axis of length " + std::to_string(length);
                return std::nullopt;
            }
            length = other;
        }
    }
    return shape;
}

const float* FieldValues(const Calculations& calculations, std::size_t index) {
    return calculations.values.data() + index * calculations.refused.size();
}

const ElementText& TextOf(const Calculations& calculations, std::size_t element) {
    static const ElementText kNone;
    const auto& texts = calculations.texts;
    const auto found =
        std::lower_bound(texts.begin(), texts.end(), element,
                         [](const auto& text, std::size_t e) { return text.first < e; });
    return found != texts.end() && found->first == element ? found->second : kNone;
}

std::string MetalName(const Calculations& calculations, std::size_t element) {
    const int metal = calculations.metal_index[element];
    if (metal < 0) return {};
    return calc::Trimmed(kMetalTable[static_cast<std::size_t>(metal)].name);
}

std::string InsulatorName(const Calculations& calculations, std::size_t element) {
    const int insulator = calculations.insulator[element];
    return insulator < 0 ? std::string() : calc::InsulatorName(insulator);
}

std::string TextAt(const InputArray& input, std::size_t index) {
    return input.numbers.empty() ? input.texts[index] : calc::NumberText(input.numbers[index]);
}

bool IsEmpty(const InputArray& input) {
    return input.texts.empty() && input.numbers.empty();
}

CalculationRun CalculateAll(std::string_view type, const std::vector<InputArray>& inputs,
                            bool stop_at_refusal, unsigned threads) {
    CalculationRun run;
    std::optional<Shape> shape = BroadcastShape(inputs, run.usage_error);
    if (!shape) return run;
    Calculations& out = run.result;
    out.shape = *shape;
    const std::size_t count = ElementCount(out.shape);

    // The options are read on the first element; an empty array has none, and then only the
    // other inputs are read. Where options other than inputs vary (metal=[...]), the first
    // element that reads is taken instead, and the others are refused one by one.
    // The PCB lines, which have no line screen, read their options by the type's own rules.
    const std::optional<lines::LineKind> kind = calc::LineKindOf(type);
    calc::ParsedArguments first;
    calc::ParsedLines first_line;
    auto read = [&](const std::vector<std::size_t>& at) {
        if (kind) {
            first_line = ParseLine(*kind, type, inputs, at);
            return first_line.error;
        }
        first = Parse(type, inputs, at);
        return first.error;
    };
    std::vector<std::size_t> at(inputs.size(), 0);
    std::string error = read(at);
    const bool options_vary = std::any_of(inputs.begin(), inputs.end(), [](const InputArray& i) {
        const calc::Option* option = calc::FindOption(i.name);
        return ElementCount(i.shape) > 1 && (!option || option->kind != calc::OptionKind::kInput);
    });
    if (!error.empty() && options_vary) {
        const Indexer scan(out.shape, inputs);
        for (std::size_t element = 1; element < count; ++element) {
            scan.At(element, at);
            if (read(at).empty()) {
                error.clear();
                break;
            }
        }
    }
    if (!error.empty()) {
        run.usage_error = error;
        return run;
    }
    const calc::Request& request = first.request;
    if (kind) {
        const calc::LinesRequest& line = first_line.request;
        out.type = std::string(lines::LineKindName(*kind));
        out.line = std::string(calc::kLineTitles[static_cast<std::size_t>(*kind)]);
        const bool design = lines::IsCoupled(*kind) ? line.goal.zdiff_ohm.has_value()
                                                    : line.goal.zo_ohm.has_value();
        out.mode = design ? "design" : "analysis";
    } else {
        out.type = std::string(calc::kTypeKeys[Index(request.line_type)]);
        out.line = std::string(LineTypeName(request.line_type));
        out.mode = std::string(calc::ModeName(request));
    }

    const Indexer indexer(out.shape, inputs);
    Job job{type, inputs, indexer, request, {}, {}, kind.has_value(), stop_at_refusal};
    job.kind = kind;
    std::vector<int> varying_rows;
    // The request of element 0 holds its entries; each element writes its own varying ones.
    job.entries = request.entries;
    for (std::size_t i = 0; i < inputs.size() && !kind; ++i) {
        const InputArray& input = inputs[i];
        if (ElementCount(input.shape) <= 1) continue;
        const int row = input.is_switch ? 0 : calc::InputRow(request.line_type, input.name);
        if (row == 0) job.parse_each = true;
        job.varying_entries.emplace_back(i, row);
        varying_rows.push_back(row);
    }
    std::optional<calc::SharedCalculation> shared_steps;
    if (!job.parse_each && !kind && count > 1) {
        shared_steps.emplace(request, request.entries, varying_rows);
        job.shared_steps = &*shared_steps;
    }

    // The columns of the line's layout: those of every element, as the layout follows the
    // request alone.
    const auto layout = [&](Values start) {
        if (kind) {
            MakeColumns(
                calc::AllCells(first_line.request, calc::LineLayoutOf(first_line.request, {})),
                start, out);
        } else {
            MakeColumns(calc::AllCells(calc::LayoutOf(request, {})), start, out);
        }
    };
    // The bytes of each element are written by the range that takes it, so they start
    // unwritten; but where a call stops at a refusal, the elements after it are left undone,
    // and start accepted, of no metal and no insulator.
    if (stop_at_refusal) {
        out.refused.assign(count, 0);
        out.metal_index.assign(count, -1);
        out.insulator.assign(count, -1);
    } else {
        out.refused.resize(count);
        out.metal_index.resize(count);
        out.insulator.resize(count);
    }
    std::mutex texts_lock;
    job.texts_lock = &texts_lock;
    const unsigned used = count == 0 ? 1 : ThreadCount(count, threads);
    if (used == 1) {
        RunRange(job, 0, count, out);
    } else {
        // The columns are made before the ranges run, and each writes its elements into
        // them: no copies afterwards. Each range writes every value of its elements, so the
        // values start unwritten, but where the ranges after a refusal are left undone.
        layout(stop_at_refusal ? Values::kNaN : Values::kUnwritten);
        // A failure in a range (out of memory) is carried to the caller once all have ended.
        std::vector<std::exception_ptr> failures(used);
        const std::size_t take =
            std::clamp<std::size_t>(count / (used * kTakesPerThread), 1, kElementsPerTake);
        std::atomic<std::size_t> next{0};
        // Set at a refused element where the call stops at one: the runs after it are left.
        std::atomic<bool> stopped{false};
        SharedWorkerPool().Run(used, [&](unsigned t) {
            try {
                while (!stopped.load(std::memory_order_relaxed)) {
                    const std::size_t begin = next.fetch_add(take);
                    if (begin >= count) break;
                    if (!RunRange(job, begin, std::min(count, begin + take), out))
                        stopped.store(true, std::memory_order_relaxed);
                }
            } catch (...) {
                failures[t] = std::current_exception();
            }
        });
        for (const std::exception_ptr& failure : failures) {
            if (failure) std::rethrow_exception(failure);
        }
    }
    // Every element refused, or none there.
    if (out.fields.empty()) layout(Values::kNaN);
    std::sort(out.texts.begin(), out.texts.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto refused = std::find(out.refused.begin(), out.refused.end(), std::uint8_t{1});
    if (refused != out.refused.end())
        out.first_refused = static_cast<std::size_t>(refused - out.refused.begin());
    return run;
}

}  // namespace quarven::python
