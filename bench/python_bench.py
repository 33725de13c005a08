#!/usr/bin/python3
"""quarven.calculate over 10,000 microstrip widths against scikit-rf's MLine over the same
widths, and the cost of one scalar call beyond its calculation, in one run.

Usage: PYTHONPATH=build/python /usr/bin/python3 bench/python_bench.py [--quick]
--quick runs a tenth of the scikit-rf widths and fewer repeats (a check that it runs).
Each comparison is timed in turns, the least of each side kept, so that both sides see the
same load of the machine: scikit-rf's widths in slices between the array calls, and the
scalar calls between timings of the same calculations in C++ alone (by the module's
_calculation_seconds, which python_core_bench's BM_OneCalculation times as well).
"""

import os
import sys
import time
import warnings

import numpy

import quarven
from quarven import _core

# The microstrip of the comparison: FR-4-like substrate, 1 oz copper, 1 GHz.
H_MM, T_MM, ER, TAND, FREQ_MHZ = 1.5, 0.035, 4.8, 0.01, 1000.0
COPPER_S_PER_M = next(m for m in quarven.metals() if m["name"] == "Copper")["conductivity_s_per_m"]
WIDTHS_MM = numpy.linspace(0.2, 10.0, 10000)


def cpu_times():
    """The processors' time so far that ran or wanted to run (all but idle and I/O wait) and
    the part of it that the host took for other machines (steal), in ticks; None where
    /proc/stat is not there."""
    try:
        with open("/proc/stat") as stat:
            user, nice, system, _idle, _iowait, irq, softirq, steal = (
                int(v) for v in stat.readline().split()[1:9])
    except (OSError, ValueError):
        return None
    return user + nice + system + irq + softirq + steal, steal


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
    start_times = cpu_times()

    # The array calls take milliseconds, scikit-rf's widths a quarter of a second a thousand:
    # its widths are timed in slices, each slice spread over the whole range, with the array
    # calls between them, the least of many of those kept, as a shared machine's other work
    # lengthens some.
    skrf_widths = WIDTHS_MM[:: 10 if quick else 1]
    slices = 4 if quick else 10
    skrf_per = array_s = one_thread_s = float("inf")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        for k in range(slices):
            part = skrf_widths[k::slices]
            skrf_per = min(skrf_per, best_of(1, lambda: skrf_lines(part)) / part.size)
            array_s = min(array_s, best_of(repeats, quarven_array))
            one_thread_s = min(one_thread_s, best_of(repeats, lambda: quarven_array(jobs=1)))
        skrf_zo = skrf_lines(WIDTHS_MM[::1000])
    result = quarven_array()
    assert not result.refused.any(), result.message[result.refused][0]

    calls = 1000 if quick else 5000
    # A scalar call against the same calculation in C++ alone: the difference is what the
    # Python call itself costs.
    scalar = {"microstrip": dict(a=2.8, b=H_MM, t=T_MM, er=ER, tand=TAND, freq=FREQ_MHZ),
              "coax": dict(er=1.0)}
    calls_s = {name: float("inf") for name in scalar}
    core_s = {name: float("inf") for name in scalar}
    for _ in range(repeats * 4):
        for name, inputs in scalar.items():
            calls_s[name] = min(calls_s[name], call_seconds(name, inputs, calls, 1))
            core_s[name] = min(core_s[name], _core._calculation_seconds(name, calls, **inputs))

    processors = os.cpu_count() or 1
    array_per = array_s / widths
    one_thread_per = one_thread_s / widths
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
    # On a virtual machine the host may run other machines on the same processors: the part of
    # the time this one wanted to run that it took instead, which slows the threads of the
    # array path the most.
    end_times = cpu_times()
    if start_times and end_times and end_times[0] > start_times[0]:
        steal = (end_times[1] - start_times[1]) / (end_times[0] - start_times[0]) * 100.0
        print(f"processor time the host took:    {steal:8.1f} % of what the run wanted")


if __name__ == "__main__":
    main()
