# quarven.skrf.media: a scikit-rf DefinedGammaZ0 that follows the line at every frequency.
import numpy
import pytest

skrf = pytest.importorskip("skrf")

import quarven  # noqa: E402
import quarven.skrf  # noqa: E402

FREQUENCY = skrf.Frequency(0.5, 3.0, 6, "GHz")


@pytest.mark.parametrize("line_type, inputs", [
    ("coax", dict(er=2.1, a=1.0)),
    ("microstrip", dict(er=4.8, b=1.5)),
    ("stripline", dict(er=3.5, b=2.0)),
])
@pytest.mark.parametrize("ghz", [0.5, 2.4])
def test_a_lossless_quarter_wave_50_ohm_line_into_100_ohm_reads_25_ohm(line_type, inputs, ghz):
    # scikit-rf reads degrees at the centre of the band: a band of one point.
    frequency = skrf.Frequency(ghz, ghz, 1, "GHz")
    media = quarven.skrf.media(line_type, frequency, lossless=True, zo=50, **inputs)
    line = media.line(90, "deg")
    # The line's ports are at its own Zo; Zin = Zo^2 / ZL for a quarter wave.
    load = 100.0
    zo = media.Z0
    gamma_load = (load - zo) / (load + zo)
    s = line.s
    gamma_in = s[:, 0, 0] + s[:, 0, 1] * s[:, 1, 0] * gamma_load / (1 - s[:, 1, 1] * gamma_load)
    z_in = zo * (1 + gamma_in) / (1 - gamma_in)
    assert numpy.allclose(zo, 50.0, rtol=1e-4)
    assert numpy.allclose(z_in, 25.0, rtol=1e-4)


@pytest.mark.parametrize("line_type, inputs", [
    ("coax", dict(er=2.1, a=1.0, b=3.5)),
    ("microstrip", dict(er=4.8, a=2.8, b=1.5)),
    ("waveguide", dict(wr=90)),
])
def test_s21_phase_and_loss_are_the_lines_electrical_length_and_loss(line_type, inputs):
    frequency = FREQUENCY if line_type != "waveguide" else skrf.Frequency(8.5, 12, 5, "GHz")
    media = quarven.skrf.media(line_type, frequency, **inputs)
    line = media.line(100, "mm")
    expected = quarven.calculate(line_type, freq=frequency.f / 1e6, length=100, **inputs)
    # The phase of S21 lags by the electrical length, modulo a turn.
    lag = numpy.mod(-numpy.angle(line.s[:, 1, 0], deg=True), 360.0)
    assert numpy.allclose(lag, numpy.mod(expected.electrical_length_deg, 360.0), atol=1e-3)
    loss_db = -20 * numpy.log10(numpy.abs(line.s[:, 1, 0]))
    assert numpy.allclose(loss_db, expected.loss_db, rtol=1e-4)
    assert numpy.allclose(media.Z0, expected["waveguide_zo_ohm" if line_type == "waveguide"
                                             else "zo_ohm"], rtol=1e-6)


def test_the_microstrip_media_follows_the_dispersion():
    media = quarven.skrf.media("microstrip", skrf.Frequency(0.1, 10, 5, "GHz"), a=2.8, b=1.5)
    assert numpy.all(numpy.diff(media.Z0.real) > 0)  # Zo rises with frequency


def test_a_refused_frequency_raises_with_the_calculators_message():
    # The coaxial line's test frequency stops at the cut-off of its first higher mode.
    with pytest.raises(ValueError, match="Test Frequency"):
        quarven.skrf.media("coax", skrf.Frequency(1, 30, 3, "GHz"), a=3, b=6.903)
    with pytest.raises(ValueError, match="freq="):
        quarven.skrf.media("coax", FREQUENCY, freq=100)
