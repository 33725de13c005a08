"""A scikit-rf media of a Quarven line: its Zo, velocity and loss at each frequency point.

Needs scikit-rf (Debian: python3-scikit-rf).

    >>> import skrf, quarven.skrf
    >>> f = skrf.Frequency(1, 3, 3, "GHz")
    >>> line = quarven.skrf.media("microstrip", f, er=4.8, b=1.5, zo=50).line(90, "deg")
"""

import math
import warnings

import numpy

try:
    from skrf.media import DefinedGammaZ0
except ImportError as error:  # pragma: no cover - depends on the machine
    raise ImportError(
        "quarven.skrf needs scikit-rf (Debian: apt install python3-scikit-rf)"
    ) from error

import quarven

__all__ = ["media"]

# A loss of 1 dB is ln(10) / 20 nepers.
_NEPERS_PER_DB = math.log(10.0) / 20.0


def _first_key(result, keys):
    for key in keys:
        if key in result.keys:
            return key
    raise ValueError(f"{result.type} has none of the fields {', '.join(keys)}")


def media(type, frequency, *, lossless=False, z0=None, **inputs):
    """A skrf.media.DefinedGammaZ0 of the line at each point of `frequency`.

    type and inputs are those of quarven.calculate(), without freq: the line is calculated
    at every point of `frequency` (a skrf.Frequency), and each input takes one value. The
    media's characteristic impedance Z0 is the line's Zo (on the waveguide its Waveguide
    Zo); its propagation constant gamma = alpha + j beta has alpha from the line's loss
    (nepers per metre, 0 with lossless=True) and beta = 2 pi / lambda from the wavelength on
    the line (on the waveguide the guide wavelength), so that its velocity is the line's.
    z0 sets the port impedance, which is Z0 unless given.

    A frequency point that the calculator refuses raises ValueError with its message; a
    point at which the calculator changed an input warns with its note.

    Example: a quarter-wave 50 ohm microstrip at 1 GHz.

        >>> import skrf, quarven.skrf
        >>> f = skrf.Frequency(1, 1, 1, "GHz")
        >>> m = quarven.skrf.media("microstrip", f, er=4.8, b=1.5, zo=50)
        >>> quarter_wave = m.line(90, "deg")
    """
    if "freq" in inputs:
        raise ValueError("media() takes the frequencies from `frequency`, not freq=")
    points = numpy.asarray(frequency.f, dtype=float)
    result = quarven.calculate(type, freq=points / 1e6, errors="raise", **inputs)
    if result.shape != points.shape:
        raise ValueError(
            f"media() takes one value of each input: the inputs broadcast to {result.shape}"
            f" over {points.size} frequency points"
        )
    for notes in result.notes:
        for note in notes:
            warnings.warn(f"quarven: {note}", stacklevel=2)
    zo = numpy.asarray(result[_first_key(result, ("waveguide_zo_ohm", "zo_ohm"))], dtype=float)
    lambda_m = numpy.asarray(
        result[_first_key(result, ("guide_lambda_mm", "line_lambda_mm"))], dtype=float
    ) / 1000.0
    beta = 2.0 * math.pi / lambda_m
    alpha = numpy.zeros_like(beta)
    if not lossless:
        alpha = numpy.asarray(result.loss_db_per_m, dtype=float) * _NEPERS_PER_DB
    return DefinedGammaZ0(frequency=frequency, z0=z0, gamma=alpha + 1j * beta, Z0=zo)
