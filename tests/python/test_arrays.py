# Arrays: broadcasting as numpy does, refused elements as NaN with r.refused, errors="raise",
# and the calculation running without the interpreter's lock.
import os
import select
import signal
import threading
import time

import numpy
import pytest

import quarven

single = numpy.float32


@pytest.mark.parametrize("a, b, shape", [
    (numpy.array([[1.0], [2.0], [3.0]]), numpy.array([2.0, 2.5, 3.0, 3.5]), (3, 4)),
    (1.0, numpy.full((2, 3), 3.0), (2, 3)),
    (numpy.array(1.0), 3.0, ()),
    (numpy.array([1.0, 2.0]), [[3.0, 4.0]] * 5, (5, 2)),
    (numpy.zeros((0,)), 3.0, (0,)),
    ([[[1.0]]], numpy.array([3.0, 4.0]), (1, 1, 2)),
])
def test_inputs_broadcast_to_numpys_shape(a, b, shape):
    r = quarven.calculate("microstrip", a=a, b=b)
    assert r.shape == shape == numpy.broadcast(numpy.asarray(a), numpy.asarray(b)).shape
    for key in r.keys:
        assert r[key].shape == shape and r[key].dtype == numpy.float32
    assert r.refused.shape == shape and r.message.shape == shape
    # Each element is the calculation of its own pair of inputs.
    for index in numpy.ndindex(shape):
        one = quarven.calculate("microstrip", a=float(numpy.broadcast_to(a, shape)[index]),
                                b=float(numpy.broadcast_to(b, shape)[index]))
        assert single(one.zo_ohm) == r.zo_ohm[index]
        assert single(one.loss_db_per_m) == r.loss_db_per_m[index]


@pytest.mark.parametrize("line_type, constant, name, values", [
    # The insulator's figures follow the test frequency: its columns at 1, 100 and 3000 MHz.
    ("coax", dict(insulator="fr4"), "freq", [10, 50, 200, 2000, 5000]),
    ("microstrip", dict(insulator="ptfe", zo=50), "freq", [10, 500, 9000]),
    # Both dimensions of a TEM line: the orders A then B and B then A, one accepted.
    ("coax", dict(a=5.0), "b", [5.5, 8.0, 20.0, 4.0]),
    ("balanced", dict(b=3.0), "a", [1.0, 2.0, 2.9, 3.5]),
    # A design whose dimension is held while the one after it varies.
    ("coax", dict(zo=75, solve="a"), "b", [3.0, 6.903, 12.0]),
    ("stripline", dict(er=3.5, t=0.035), "zo", [20, 50, 100, 150]),
    ("waveguide", dict(wr=90), "freq", [8200, 10000, 12400, 13000]),
    ("waveguide", dict(a=30.0), "b", [10.0, 14.0, 16.0]),
    # The field solution of each element, and none where the element is refused.
    ("coax", dict(b=10.0, field=True, field_tolerance=2), "a", [1.0, 2.0, 9.0, 12.0]),
])
@pytest.mark.parametrize("jobs", [None, 3])
def test_elements_that_share_their_first_entries_equal_lone_calls(line_type, constant, name,
                                                                   values, jobs):
    # The entries before the varying one are made once for the whole array: every element
    # must still be what a call of its own gives, refusals and notes included. On threads the
    # columns are laid out before any element is calculated.
    r = quarven.calculate(line_type, jobs=jobs, **constant,
                          **{name: numpy.array(values, dtype=float)})
    for i, value in enumerate(values):
        one = quarven.calculate(line_type, errors="nan", **constant, **{name: value})
        assert r.keys == one.keys
        assert bool(r.refused[i]) == one.refused and r.message[i] == one.message
        assert list(r.notes[i]) == one.notes
        for key in r.keys:
            assert numpy.array_equal(r[key][i], single(one[key]), equal_nan=True), key


# A microstrip with its inputs given, in the order in which they are entered; each array
# varies one of them, so that the entries made once for all the elements end at each place.
# Zo, entered last, designs the track width, which is then not given.
MICROSTRIP_IN_ORDER = [("er", 4.8, [1.0, 3.3, 10.2]), ("tand", 0.01, [0.0, 0.002, 0.05]),
                       ("freq", 1000.0, [1.0, 2400.0, 40000.0]), ("b", 1.5, [0.2, 0.8, 3.0]),
                       ("a", 2.8, [0.1, 1.0, 9.0]), ("t", 0.035, [0.0, 0.018, 0.5]),
                       ("zo", 50.0, [20.0, 75.0, 140.0])]


@pytest.mark.parametrize("position", range(len(MICROSTRIP_IN_ORDER)))
def test_a_varying_entry_at_each_place_of_the_order_equals_lone_calls(position):
    constant = {name: value for name, value, _ in MICROSTRIP_IN_ORDER}
    name, _, values = MICROSTRIP_IN_ORDER[position]
    del constant[name]
    del constant["a" if name == "zo" else "zo"]
    r = quarven.calculate("microstrip", **constant, **{name: numpy.array(values)})
    for i, value in enumerate(values):
        one = quarven.calculate("microstrip", errors="nan", **constant, **{name: value})
        assert bool(r.refused[i]) == one.refused and r.message[i] == one.message
        assert list(r.notes[i]) == one.notes
        for key in r.keys:
            assert numpy.array_equal(r[key][i], single(one[key]), equal_nan=True), key


def halfway_above(value):
    """The double halfway between the single nearest `value` and the next single up."""
    single = numpy.float32(value)
    return (float(single) + float(numpy.nextafter(single, numpy.float32(numpy.inf)))) / 2.0


def test_widths_between_two_singles_are_entered_as_their_texts_read():
    # A number is entered as its shortest text. Read in extended precision, a text of a
    # double that lies exactly halfway between two singles rounds away from the halfway
    # point, where the double itself rounds to the even single; the doubles beside it
    # round as the double does.
    widths = []
    for value in (1.0, 2.8, 0.3):
        halfway = halfway_above(value)
        widths += [halfway, numpy.nextafter(halfway, 0.0), numpy.nextafter(halfway, 10.0)]
    r = quarven.calculate("microstrip", a=numpy.array(widths), b=1.5)
    for i, width in enumerate(widths):
        assert r.a_mm[i] == numpy.float32(numpy.longdouble(repr(width))), width
        # The width is what was given: no note says it moved.
        assert not r.refused[i] and list(r.notes[i]) == []
        one = quarven.calculate("microstrip", a=width, b=1.5)
        for key in r.keys:
            assert numpy.array_equal(r[key][i], single(one[key])), key
    # The halfway case is one: its text and the double round to different singles.
    assert numpy.float32(numpy.longdouble(repr(widths[0]))) != numpy.float32(widths[0])


def test_shapes_that_do_not_broadcast_raise():
    with pytest.raises(ValueError, match="cannot be broadcast"):
        quarven.calculate("microstrip", a=numpy.ones(3), b=numpy.ones(4) * 1.5)


def test_integer_and_list_inputs_are_arrays_too():
    r = quarven.calculate("coax", a=[1, 2], b=numpy.array([5, 6], dtype=numpy.int32))
    assert r.shape == (2,)
    assert r.a_mm.tolist() == [1.0, 2.0] and r.b_mm.tolist() == [5.0, 6.0]


def test_refused_elements_are_nan_and_marked():
    # Dimension A of the coaxial line must stay below B (6.903 mm by default): 7 and 50 are
    # refused, and so is a NaN given as input.
    a = numpy.array([1.0, 7.0, 2.0, numpy.nan, 50.0])
    r = quarven.calculate("coax", a=a)
    assert r.refused.tolist() == [False, True, False, True, True]
    for key in r.keys:
        assert numpy.isnan(r[key][r.refused]).all()
        assert numpy.isfinite(r[key][~r.refused]).all()
    for i in (1, 3, 4):
        with pytest.raises(ValueError) as raised:
            quarven.calculate("coax", a=float(a[i]))
        assert r.message[i] == str(raised.value)
    assert r.message[0] == "" and r.message[2] == ""
    # The accepted elements are what they would be alone.
    assert r.zo_ohm[2] == single(quarven.calculate("coax", a=2.0).zo_ohm)


def test_numbers_near_and_beyond_the_largest_entry_are_refused_as_their_texts():
    # An element's number is entered as its shortest text; near the largest entry that the
    # line screen takes (3e38), and beyond the singles, the message gives that text as a call
    # of its own does. 1e-300 is accepted as a loss tangent that rounds to a single of zero.
    values = [1e37, 1e38, 1.0000001e38, 2.9999999e38, 3e38, 3.0000001e38, 3.4e38, 1e300,
              -1e300, -0.0, 1e-300]
    r = quarven.calculate("coax", tand=numpy.array(values))
    for i, value in enumerate(values):
        one = quarven.calculate("coax", errors="nan", tand=value)
        assert bool(r.refused[i]) == one.refused and r.message[i] == one.message, value
        for key in r.keys:
            assert numpy.array_equal(r[key][i], single(one[key]), equal_nan=True), key
    assert r.refused[:9].all() and not r.refused[9:].any()
    assert "= 1e+38 is outside" in r.message[1]


def test_errors_raise_stops_at_the_first_refused_element():
    a = numpy.array([[1.0, 2.0], [7.0, 50.0]])
    with pytest.raises(ValueError) as raised:
        quarven.calculate("coax", a=a, errors="raise")
    alone = quarven.calculate("coax", a=7.0, errors="nan")
    assert str(raised.value) == f"element (1, 0): {alone.message}"
    # One calculation asked for NaN gives NaN and says why.
    assert alone.refused is True and numpy.isnan(alone.zo_ohm) and "outside" in alone.message


@pytest.mark.parametrize("jobs", [1, 4, 16])
def test_errors_raise_names_the_lowest_refused_element_on_any_threads(jobs):
    # Threads take the elements in runs and stop at a refused one; the elements before the
    # lowest refused one are all calculated, so it is that one whose message is raised.
    a = numpy.full(6000, 2.0)
    for i in (5999, 4100, 3000, 701, 2500):
        a[i] = 7.0 + i / 1000
    with pytest.raises(ValueError) as raised:
        quarven.calculate("coax", a=a, errors="raise", jobs=jobs)
    alone = quarven.calculate("coax", a=a[701], errors="nan")
    assert str(raised.value) == f"element (701,): {alone.message}"


def test_every_element_refused_still_gives_every_field():
    r = quarven.calculate("coax", a=numpy.array([7.0, 8.0]))
    assert r.refused.all()
    assert r.keys == quarven.calculate("coax").keys
    assert numpy.isnan(r.zo_ohm).all()


def test_options_that_vary_are_read_per_element():
    r = quarven.calculate("coax", metal=numpy.array(["unobtainium", "copper", "gold"]))
    assert r.metal.tolist() == ["", "Copper", "Gold"]
    assert r.refused.tolist() == [True, False, False]
    assert "unknown metal unobtainium" in r.message[0]
    assert r.loss_db_per_m[2] > r.loss_db_per_m[1]
    # With no element that reads, the call is unusable.
    with pytest.raises(ValueError, match="unknown metal"):
        quarven.calculate("coax", metal=["lead", "unobtainium"])


@pytest.mark.parametrize("jobs", [None, 3, 1000])
def test_many_elements_on_several_threads_equal_one_by_one(jobs):
    # Large enough to be shared among threads; every element against its own call. A count
    # of threads beyond the limit is held at it.
    widths = numpy.linspace(0.2, 20.0, 3001)
    r = quarven.calculate("microstrip", a=widths, jobs=jobs)
    picks = [0, 1, 1024, 1500, 2047, 2048, 3000]
    for i in picks:
        assert r.zo_ohm[i] == single(quarven.calculate("microstrip", a=float(widths[i])).zo_ohm)
    assert not r.refused.any()


def test_the_interpreter_runs_other_threads_during_the_array_work():
    # While the worker is inside calculate(), the main thread keeps running Python. Held,
    # the lock would stop it for the whole call: the longest pause would be about the call.
    # 20,000 designs on one thread make a call of a few tenths of a second even on a fast
    # machine, long enough to tell.
    widths = numpy.tile(numpy.linspace(0.5, 5.0, 100), 200)
    span = {}

    def work():
        span["start"] = time.perf_counter()
        quarven.calculate("microstrip", zo=widths * 10 + 20, jobs=1)
        span["end"] = time.perf_counter()

    worker = threading.Thread(target=work)
    ticks = []
    worker.start()
    while worker.is_alive():
        ticks.append(time.perf_counter())
    worker.join()
    inside = [t for t in ticks if span["start"] <= t <= span["end"]]
    duration = span["end"] - span["start"]
    assert duration > 0.02, "too short a call to tell"
    assert len(inside) > 100
    gaps = numpy.diff([span["start"]] + inside + [span["end"]])
    assert gaps.max() < duration / 2


def test_jobs_must_be_a_count():
    with pytest.raises(ValueError, match="jobs="):
        quarven.calculate("coax", a=[1.0, 2.0], jobs=0)


def test_results_are_read_only():
    r = quarven.calculate("coax", a=numpy.array([1.0, 2.0]))
    with pytest.raises(ValueError):
        r.zo_ohm[0] = 1.0
    assert r.zo_ohm is r.zo_ohm


# Arrays of random inputs, some far enough from the defaults to be refused, each against the
# call of its own element. The cases reach the ways an array is calculated: an entry varying
# before shared ones (the microstrip's width before its thickness, given with a unit), the
# insulator's figures following a varying frequency, both orders of a TEM line's dimensions,
# a design (with the cells of its length), a waveguide size, two arrays broadcast together, a
# varying option (read per element), and a PCB line; on one thread, and shared among threads.
@pytest.mark.parametrize("line_type, constant, varying", [
    ("microstrip", dict(b="62mil", t="35um", er=4.8, tand=0.01, freq="1GHz"), dict(a=(0.01, 60.0))),
    ("microstrip", dict(b=1.5, zo=50, insulator="ptfe"), dict(freq=(0.1, 90000.0))),
    ("coax", dict(a=2.0, er=2.1), dict(b=(0.5, 30.0))),
    ("coax", dict(freq=100.0), dict(a=(0.1, 12.0), b=(1.0, 20.0))),
    ("stripline", dict(er=3.5, b=2.0, t=0.035, length=25.0), dict(zo=(2.0, 400.0))),
    ("wire-two", dict(b=10.0), dict(a=(0.05, 15.0), tand=(1e-4, 0.5))),
    ("trough", dict(), dict(er=(0.5, 30.0))),
    ("waveguide", dict(wr=90), dict(freq=(6000.0, 16000.0), wall=(0.01, 3.0))),
    ("balanced", dict(), dict(metal=["copper", "gold", "tin", "lead"], a=(0.5, 8.0))),
    ("cpw", dict(h=1.6, t=0.035), dict(w=(0.002, 300.0), s=(0.001, 200.0))),
])
@pytest.mark.parametrize("jobs", [1, 3])
def test_random_arrays_equal_their_elements_bit_for_bit(line_type, constant, varying, jobs):
    rng = numpy.random.default_rng(sum(map(ord, line_type + str(sorted(varying)))))
    count = 40
    arrays = {}
    for name, spread in varying.items():
        if isinstance(spread, list):
            arrays[name] = numpy.array(spread)[rng.integers(0, len(spread), count)]
        else:
            # Spread evenly over the decades, so that both ends are reached.
            low, high = numpy.log(spread)
            arrays[name] = numpy.exp(rng.uniform(low, high, count))
    # The first varying input as a column and the others as a row where there are two
    # numeric ones, so that they broadcast; the elements are taken from the broadcast inputs.
    numeric = [n for n in arrays if arrays[n].dtype.kind == "f"]
    if len(numeric) == 2 and "metal" not in arrays:
        arrays[numeric[0]] = arrays[numeric[0]][:8].reshape(8, 1)
        arrays[numeric[1]] = arrays[numeric[1]][:5]
    r = quarven.calculate(line_type, jobs=jobs, **constant, **arrays)
    shape = numpy.broadcast_shapes(*(a.shape for a in arrays.values()))
    assert r.shape == shape
    elements = {n: numpy.broadcast_to(a, shape) for n, a in arrays.items()}
    for index in numpy.ndindex(shape):
        inputs = {n: a[index].item() for n, a in elements.items()}
        try:
            one = quarven.calculate(line_type, errors="nan", **constant, **inputs)
        except ValueError as error:
            # An option that does not read refuses one call whatever errors= says, and only
            # its element of an array.
            assert r.refused[index] and r.message[index] == str(error)
            assert all(numpy.isnan(r[key][index]) for key in r.keys)
            continue
        assert bool(r.refused[index]) == one.refused, (index, one.message)
        assert r.message[index] == one.message
        assert list(r.notes[index]) == one.notes
        assert r.metal[index] == one.metal
        assert r.keys == one.keys
        for key in r.keys:
            assert numpy.array_equal(r[key][index], single(one[key]), equal_nan=True), (index, key)
    # Wide enough spreads that both kinds of element are there.
    assert r.refused.any() and not r.refused.all(), line_type


def test_a_forked_child_calculates_arrays_on_threads_of_its_own():
    # The threads that share array work are kept between calls; a child made by fork() has
    # none of them, and must neither wait for them nor fail. The child writes its results to
    # a pipe; one that hangs is killed after the wait below.
    widths = numpy.linspace(0.5, 5.0, 64)
    parent = quarven.calculate("microstrip", a=widths, jobs=4)
    expected = parent.zo_ohm.tobytes()
    reader, writer = os.pipe()
    child = os.fork()
    if child == 0:
        try:
            os.close(reader)
            r = quarven.calculate("microstrip", a=widths, jobs=4)
            os.write(writer, r.zo_ohm.tobytes())
        finally:
            os._exit(0)
    os.close(writer)
    received = b""
    deadline = time.monotonic() + 30
    while len(received) < len(expected) and time.monotonic() < deadline:
        if select.select([reader], [], [], 0.1)[0]:
            chunk = os.read(reader, 65536)
            if not chunk:
                break
            received += chunk
    os.close(reader)
    if len(received) < len(expected):
        os.kill(child, signal.SIGKILL)
    os.waitpid(child, 0)
    assert received == expected
