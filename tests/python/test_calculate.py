# quarven.calculate against quarven-calc --json: random inputs on every line type, one by one
# and as arrays, refusals with the calculator's own messages, and the unit suffixes.
import functools
import random
import re

import numpy
import pytest

import quarven
import quarven._core
from conftest import run_calc

# Each field is the single the calculator stores: the JSON's shortest decimal reads back to
# it, and so does the module's float.
single = numpy.float32


@functools.lru_cache(maxsize=None)
def default_inputs(line_type):
    """The inputs of a line type as quarven-calc opens it, by option name."""
    status, document, _ = run_calc(line_type, {})
    assert status == 0
    # The option name is the key without its unit: "a_mm" is --a, "er" is --er.
    return {key.rsplit("_", 1)[0] if "_" in key else key: cell["value"]
            for key, cell in document["inputs"].items() if not cell["computed"]}


def defaults(line_type):
    return dict(default_inputs(line_type))


def random_inputs(line_type, rng):
    """Some of a type's inputs, each moved from its default by up to 30 % either way, some
    written with a unit suffix; on a line with Zo, sometimes a design (zo= for Dimension A)."""
    chosen = {}
    for name, value in defaults(line_type).items():
        if name in ("h", "e") or rng.random() < 0.3:
            continue
        moved = value * rng.uniform(0.7, 1.3)
        chosen[name] = float(f"{moved:.5g}")
    if line_type != "waveguide" and rng.random() < 0.4:
        chosen.pop("a", None)
        chosen["zo"] = rng.choice([30, 50, 75, 100, 150])
    if "b" in chosen and rng.random() < 0.3:
        chosen["b"] = f"{chosen['b'] / 0.0254:.4g}mil"
    if "freq" in chosen and rng.random() < 0.3:
        chosen["freq"] = f"{chosen['freq'] / 1000:.4g}GHz"
    return chosen


def assert_same_as_json(result, document, index=()):
    # The parts of the JSON that hold cells: a piece of line and the field solution when
    # asked for.
    parts = [part for part in ("inputs", "data", "length", "field") if part in document]
    for part in parts:
        for key, cell in document[part].items():
            value = result[key] if index == () else result[key][index]
            if cell["value"] is None:
                assert not numpy.isfinite(value), key
            else:
                assert single(value) == single(cell["value"]), (key, value, cell["value"])
    assert set(result.keys) == set().union(*(document[part] for part in parts))
    texts = {"metal": result.metal, "notes": result.notes}
    if index != ():
        texts = {name: value[index] for name, value in texts.items()}
    assert result.mode == document["mode"]
    assert texts["metal"] == document["metal"]
    assert list(texts["notes"]) == document["notes"]
    if "caption" in document:
        caption = result.caption if index == () else result.caption[index]
        assert caption == document["caption"]


# The PCB lines, which follow the nine of the menu in quarven.types(), have inputs and
# designs of their own (--h is the substrate height, height_mm; zdiff= and zcomm= design a
# pair): the random inputs below are those of the nine, and the cases after them the PCB
# lines'.
PCB_LINES = ["cpw", "gcpw", "coupled-microstrip", "coupled-stripline"]
SCREEN_TYPES = [t for t in quarven.types() if t not in PCB_LINES]


def test_the_types_are_the_menus_then_the_pcb_lines():
    assert len(SCREEN_TYPES) == 9
    assert quarven.types()[9:] == PCB_LINES
    assert all(f'"{key}"' in quarven.calculate.__doc__ for key in PCB_LINES)


@pytest.mark.parametrize("line_type", SCREEN_TYPES)
def test_random_inputs_equal_the_calculator(line_type):
    rng = random.Random(f"quarven-{line_type}")
    compared = refused = 0
    for _ in range(12):
        inputs = random_inputs(line_type, rng)
        status, document, stderr = run_calc(line_type, inputs)
        if status == 2:
            # A refusal: the same message, word for word.
            with pytest.raises(ValueError) as raised:
                quarven.calculate(line_type, **inputs)
            assert stderr.strip() == f"quarven-calc: refused: {raised.value}"
            refused += 1
            continue
        assert status == 0, stderr
        assert_same_as_json(quarven.calculate(line_type, **inputs), document)
        compared += 1
    assert compared >= 6, f"only {compared} of 12 random inputs were accepted"


@pytest.mark.parametrize("line_type", SCREEN_TYPES)
def test_arrays_equal_the_calculator_element_by_element(line_type):
    # One input set, a column of random values for each input: one call, then each element
    # against its own quarven-calc run.
    rng = random.Random(f"arrays-{line_type}")
    names = [n for n in defaults(line_type) if n not in ("h", "e", "wavelengths")]
    base = defaults(line_type)
    columns = {n: numpy.array([float(f"{base[n] * rng.uniform(0.8, 1.2):.5g}")
                               for _ in range(6)]) for n in names}
    result = quarven.calculate(line_type, **columns)
    assert result.shape == (6,)
    for i in range(6):
        inputs = {n: repr(float(columns[n][i])) for n in names}
        status, document, stderr = run_calc(line_type, inputs)
        assert bool(result.refused[i]) == (status == 2)
        if status == 2:
            assert all(numpy.isnan(result[key][i]) for key in result.keys)
            assert stderr.strip() == f"quarven-calc: refused: {result.message[i]}"
        else:
            assert_same_as_json(result, document, i)


@pytest.mark.parametrize("line_type, inputs", [
    ("cpw", {}),
    ("cpw", {"w": 0.5, "s": "8mil", "h": 0.8, "t": "1oz", "er": 3.66}),
    # The field solutions are of zero-thickness metal, which the solver meshes quickest.
    ("cpw", {"zo": 50, "s": 0.15, "t": 0, "field": True, "field_tolerance": 2}),
    ("gcpw", {"zo": 50, "solve": "s", "w": 1.2}),
    ("gcpw", {"w": 2, "s": 0.3, "h": "62mil", "metal": "gold", "length": "25mm"}),
    ("coupled-microstrip", {"zdiff": 100, "freq": "5GHz", "h": "4mil", "t": "1oz", "s": "5mil"}),
    ("coupled-microstrip", {"zdiff": 90, "zcomm": 30}),
    ("coupled-microstrip", {"insulator": "ptfe", "degrees": 90, "t": 0, "field": True,
                            "field_tolerance": 2}),
    ("coupled-stripline", {"zdiff": 100, "solve": "s"}),
    ("coupled-stripline", {"w": 0.1, "s": 0.1, "b": 0.5, "t": 0, "field": True}),
    ("cpw", {"w": 100}),
    ("coupled-microstrip", {"zdiff": 900}),
])
def test_the_pcb_lines_equal_the_calculator(line_type, inputs):
    status, document, stderr = run_calc(line_type, inputs)
    if status == 2:
        with pytest.raises(ValueError) as raised:
            quarven.calculate(line_type, **inputs)
        assert stderr.strip() == f"quarven-calc: refused: {raised.value}"
        return
    assert status == 0, stderr
    result = quarven.calculate(line_type, **inputs)
    assert_same_as_json(result, document)
    assert (result.type, result.line) == (document["type"], document["line"])
    assert ("field" in document) == ("field_error_estimate_percent" in result.keys)


def test_pcb_line_arrays_equal_the_calculator_element_by_element():
    # W down a column, S along a row: the 3 x 2 pairs, one call, against one run each; the
    # widest track on the thinnest substrate is beyond the limits and refused.
    widths = numpy.array([[0.05], [0.2], [40.0]])
    spacings = numpy.array([0.1, 0.3])
    result = quarven.calculate("coupled-microstrip", w=widths, s=spacings, h=0.2)
    assert result.shape == (3, 2)
    for i in range(3):
        for j in range(2):
            inputs = {"w": repr(float(widths[i, 0])), "s": repr(float(spacings[j])), "h": 0.2}
            status, document, stderr = run_calc("coupled-microstrip", inputs)
            assert bool(result.refused[i, j]) == (status == 2)
            if status == 2:
                assert stderr.strip() == f"quarven-calc: refused: {result.message[i, j]}"
            else:
                assert_same_as_json(result, document, (i, j))
    assert result.refused.any() and not result.refused.all()


def test_units_in_texts_equal_plain_numbers():
    cases = [
        # (type, with a unit suffix, in the screen's units)
        ("microstrip", {"b": "62mil", "a": "3mm"}, {"b": 1.5748, "a": 3}),
        ("microstrip", {"t": "1oz", "freq": "2.4GHz"}, {"t": 0.035, "freq": 2400}),
        ("stripline", {"a": "1000um", "freq": "500000kHz"}, {"a": 1, "freq": 500}),
        ("coax", {"zo": "75ohm", "b": "0.25in"}, {"zo": 75, "b": 6.35}),
    ]
    for line_type, texts, numbers in cases:
        assert quarven.calculate(line_type, **texts).to_dict() == \
            quarven.calculate(line_type, **numbers).to_dict()
    # Texts in an array are read one by one, as the command line reads them.
    r = quarven.calculate("microstrip", b=numpy.array(["62mil", "0.8mm", "1.6"]))
    assert r.b_mm.tolist() == [single(1.5748), single(0.8), single(1.6)]


def test_a_unit_that_does_not_fit_is_refused_with_the_calculators_message():
    status, _, stderr = run_calc("coax", {"a": "3GHz"})
    assert status == 2
    with pytest.raises(ValueError) as raised:
        quarven.calculate("coax", a="3GHz")
    assert stderr.strip() == f"quarven-calc: refused: {raised.value}"
    assert "has a unit that does not fit" in str(raised.value)


@pytest.mark.parametrize("call, words", [
    (dict(type="nonsense"), "unknown line type nonsense"),
    (dict(type="coax", wall=1), "--wall is not an input of coax"),
    (dict(type="coax", bogus=1), "unknown option --bogus"),
    (dict(type="coax", metal="unobtainium"), "unknown metal unobtainium"),
    (dict(type="coax", zo=50, a=1, b=3), "--zo solves one dimension"),
    (dict(type="coax", sweep="a=1:2:0.5"), "one calculation, not sweep="),
    (dict(type="coax", json=True, batch="x.csv"), "one calculation, not json=, batch="),
    (dict(type="coax", errors="ignore"), "errors= takes"),
])
def test_unusable_calls_raise_value_error(call, words):
    line_type = call.pop("type")
    with pytest.raises(ValueError, match=words):
        quarven.calculate(line_type, **call)


def test_the_type_is_one_argument_given_by_position_or_by_name():
    assert quarven.calculate(type="coax", a=1).to_dict() == quarven.calculate("coax", a=1).to_dict()
    with pytest.raises(TypeError, match="missing required argument 'type'"):
        quarven.calculate(a=1)
    with pytest.raises(TypeError, match="takes 1 positional argument but 2 were given"):
        quarven.calculate("coax", 1)
    with pytest.raises(TypeError, match="multiple values for argument 'type'"):
        quarven.calculate("coax", type="coax")


def test_an_array_of_other_values_is_a_type_error():
    with pytest.raises(TypeError, match="dtype complex"):
        quarven.calculate("coax", a=numpy.array([1 + 1j]))


def test_the_options_beside_the_inputs_take_effect():
    # The metal, the menu digit of a type, the electrical length and the insulator.
    assert quarven.calculate(8, a=3).to_dict() == quarven.calculate("microstrip", a=3).to_dict()
    gold = quarven.calculate("coax", metal="gold")
    copper = quarven.calculate("coax")
    assert gold.metal == "Gold" and copper.metal == "Copper"
    # Skin-effect loss goes as the root of the resistivity: sqrt(58 / 41) with the metals'
    # conductivities of 58 and 41 MS/m.
    ratio = gold.loss_db_per_m / copper.loss_db_per_m
    assert ratio == pytest.approx((58.0 / 41.0) ** 0.5, rel=1e-3)
    quarter = quarven.calculate("coax", degrees=90)
    assert quarter.length_mm == pytest.approx(quarter.line_lambda_mm / 4, rel=1e-6)
    ptfe = quarven.calculate("coax", insulator="ptfe")
    assert ptfe.insulator == "PTFE" and ptfe.er == pytest.approx(2.1)
    assert quarven.calculate("coax").insulator is None


def test_docstring_examples_run():
    import doctest
    finder = doctest.DocTestFinder()
    runner = doctest.DocTestRunner()
    tests = finder.find(quarven) + finder.find(quarven.calculate, "calculate", globs={})
    for test in tests:
        runner.run(test)
    assert runner.failures == 0
    assert runner.tries >= 5


def test_the_bench_timing_reads_the_inputs_as_calculate_does():
    # bench/python_bench.py takes these seconds from a call's: they must be of the same
    # calculation, and a refused one must not pass for a fast one.
    assert quarven._core._calculation_seconds("coax", 3, a="1mm", b=3) > 0.0
    with pytest.raises(ValueError) as raised:
        quarven.calculate("coax", a="3GHz")
    with pytest.raises(ValueError, match=re.escape(str(raised.value))):
        quarven._core._calculation_seconds("coax", 3, a="3GHz")
    with pytest.raises(TypeError):
        quarven._core._calculation_seconds("coax", a=1)
