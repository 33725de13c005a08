#!/usr/bin/python3
"""quarven.calculate over 10,000 microstrip widths against scikit-rf's MLine over the same
widths, and the cost of one scalar call beyond its calculation, in one run.

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [--quick]
--quick runs a tenth of the scikit-rf widths and fewer repeats (a check that it runs).
The C++ side of a scalar call is timed by python_core_bench of the same build folder
(build/bench/python_core_bench beside build/python).
"""

import json
import os
import pathlib
import subprocess
import sys
import time
import warnings

import numpy

import quarven

# The microstrip of the comparison: FR-4-like substrate, 1 oz copper, 1 GHz.
H_MM, T_MM, ER, TAND, FREQ_MHZ = 1.5, 0.035, 4.8, 0.01, 1000.0
COPPER_S_PER_M = next(m for m in quarven.metals() if m["name"] == "Copper")["conductivity_s_per_m"]
WIDTHS_MM = numpy.linspace(0.2, 10.0, 10000)


def best_of(repeats, call):
    """The shortest of `repeats` timings of call(), in seconds."""
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        call()
        best = min(best, time.perf_counter() - start)
    return best


def call_seconds(line_type, inputs, calls, repeats):
    """Seconds of one scalar call."""
    return best_of(repeats, lambda: [quarven.calculate(line_type, **inputs)
                                     for _ in range(calls)]) / calls


def core_seconds(quick):
    """Seconds of the C++ side of the scalar calls (python_core_bench), by line type."""
    binary = pathlib.Path(quarven.__file__).resolve().parents[2] / "bench" / "python_core_bench"
    done = subprocess.run([str(binary), "--benchmark_format=json",
                           "--benchmark_filter=BM_OneCalculation",
                           f"--benchmark_min_time={0.02 if quick else 0.2}"],
                          capture_output=True, text=True, check=True)
    seconds = {}
    for run in json.loads(done.stdout)["benchmarks"]:
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3}[run["time_unit"]]
        seconds[run["name"].split("/")[-1]] = run["real_time"] * scale
    return seconds


def quarven_array(jobs=None):
    return quarven.calculate("microstrip", a=WIDTHS_MM, b=H_MM, t=T_MM, er=ER, tand=TAND,
                             freq=FREQ_MHZ, jobs=jobs)


def skrf_lines(widths_mm):
    import skrf
    from skrf.media import MLine

    frequency = skrf.Frequency(FREQ_MHZ, FREQ_MHZ, 1, "MHz")
    zo = []
    for w in widths_mm:
        line = MLine(frequency=frequency, w=w * 1e-3, h=H_MM * 1e-3, t=T_MM * 1e-3, ep_r=ER,
                     tand=TAND, rho=1.0 / COPPER_S_PER_M, rough=0.0)
        zo.append(line.Z0[0].real)
    return numpy.array(zo)


def main():
    quick = "--quick" in sys.argv[1:]
    repeats = 2 if quick else 5
    widths = WIDTHS_MM.size

    # The array calls take milliseconds: the least of many, as a shared machine's other work
    # lengthens some.
    array_s = best_of(repeats * 4, quarven_array)
    one_thread_s = best_of(repeats * 4, lambda: quarven_array(jobs=1))
    result = quarven_array()
    assert not result.refused.any(), result.message[result.refused][0]

    skrf_widths = WIDTHS_MM[:: 10 if quick else 1]
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        skrf_s = best_of(1, lambda: skrf_lines(skrf_widths))
        skrf_zo = skrf_lines(WIDTHS_MM[::1000])

    calls = 2000 if quick else 20000
    # The inputs of python_core_bench's calls, which time the same calculations in C++ alone:
    # the difference is what the Python call itself costs.
    # Timed in turns, the least of each kept, so that both sides see the same load.
    scalar = {"microstrip": dict(a=2.8, b=H_MM, t=T_MM, er=ER, tand=TAND, freq=FREQ_MHZ),
              "coax": dict(er=1.0)}
    calls_s = {name: float("inf") for name in scalar}
    core_s = {name: float("inf") for name in scalar}
    for _ in range(repeats):
        for name, inputs in scalar.items():
            calls_s[name] = min(calls_s[name], call_seconds(name, inputs, calls, 1))
        for name, seconds in core_seconds(quick).items():
            core_s[name] = min(core_s[name], seconds)

    processors = os.cpu_count() or 1
    array_per = array_s / widths
    one_thread_per = one_thread_s / widths
    skrf_per = skrf_s / skrf_widths.size
    zo_difference = numpy.max(numpy.abs(result.zo_ohm[::1000] / skrf_zo - 1.0)) * 100.0
    print(f"microstrip widths: {widths} from {WIDTHS_MM[0]} to {WIDTHS_MM[-1]} mm, "
          f"H {H_MM} mm, t {T_MM} mm, Er {ER}, {FREQ_MHZ:g} MHz")
    print(f"quarven.calculate, array:        {array_per * 1e6:8.3f} us per element "
          f"({array_s * 1e3:.1f} ms for {widths}; calculate()'s default threads, "
          f"{processors} processors)")
    print(f"quarven.calculate, one thread:   {one_thread_per * 1e6:8.3f} us per element")
    print(f"scikit-rf MLine, one per width:  {skrf_per * 1e6:8.1f} us per element "
          f"({skrf_widths.size} widths)")
    print(f"ratio, array against MLine:      {skrf_per / array_per:8.0f} x "
          f"(one thread: {skrf_per / one_thread_per:.0f} x; goal 1000 x)")
    for name, call in calls_s.items():
        print(f"scalar call, {name + ':':22}{call * 1e6:8.2f} us, of which the calculation in "
              f"C++ {core_s[name] * 1e6:.2f} us: overhead {(call - core_s[name]) * 1e6:.2f} us "
              f"(goal < 5 us)")
    print(f"Zo against MLine:                {zo_difference:8.2f} % at most")


if __name__ == "__main__":
    main()
