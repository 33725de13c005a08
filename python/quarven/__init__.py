"""Quarven's transmission-line calculations from Python and numpy.

quarven.calculate(type, **inputs) takes the inputs of quarven-calc and gives a Result whose
fields carry the keys of quarven-calc --json; any input may be a numpy array. The tables of
the program are read by quarven.metals(), quarven.insulators() and quarven.waveguide_sizes();
quarven.skrf.media() gives a scikit-rf media of a line.

    >>> import quarven
    >>> r = quarven.calculate("coax", a=1, b="3.5mm", er=2.1)
    >>> r.zo_ohm
    51.869316
"""

from quarven._core import (
    Result,
    __version__,
    calculate,
    insulators,
    metals,
    types,
    waveguide_sizes,
)

__all__ = [
    "Result",
    "calculate",
    "insulators",
    "metals",
    "skrf",
    "types",
    "waveguide_sizes",
]


def __getattr__(name):
    # quarven.skrf imports scikit-rf, which is optional and slow to import: only on first use.
    if name == "skrf":
        import importlib

        return importlib.import_module("quarven.skrf")
    raise AttributeError(f"module 'quarven' has no attribute {name!r}")
