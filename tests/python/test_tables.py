# The program's tables as the module gives them, held against the calculations that use them.
import math

import pytest

import quarven

# The engine's speed of light, 299793 km/s: c / f in mm with f in MHz.
LIGHT_MM_MHZ = 299793.0


def test_every_metal_is_accepted_by_name_and_sets_the_skin_depth():
    metals = quarven.metals()
    assert len(metals) >= 8
    for metal in metals:
        r = quarven.calculate("stripline", metal=metal["name"], freq=1000)
        assert r.metal == metal["name"]
        # Skin depth = 1 / sqrt(pi f mu0 sigma), in micrometres.
        depth_um = 1e6 / math.sqrt(math.pi * 1e9 * 4e-7 * math.pi * metal["conductivity_s_per_m"])
        assert r.skin_depth_um == pytest.approx(depth_um, rel=1e-4)


def test_every_waveguide_size_is_accepted_by_its_wr_number():
    sizes = quarven.waveguide_sizes()
    assert len(sizes) == 25
    for size in sizes:
        middle = (size["lowest_mhz"] + size["highest_mhz"]) / 2
        r = quarven.calculate("waveguide", wr=size["wr"], freq=middle)
        assert r.caption == f"WR {size['wr']}"
        assert (r.a_mm, r.b_mm, r.wall_mm) == pytest.approx(
            (size["a_mm"], size["b_mm"], size["wall_mm"]), rel=1e-6)
        # The TE10 cut-off is where the broad wall is half a wavelength: c / (2 A).
        assert r.cutoff_mhz == pytest.approx(LIGHT_MM_MHZ / (2 * size["a_mm"]), rel=1e-4)
        assert size["lowest_mhz"] > r.cutoff_mhz


def test_every_insulator_sets_er_from_its_nearest_column():
    for insulator in quarven.insulators():
        assert len(insulator["er"]) == len(insulator["freq_mhz"]) == len(insulator["tand"])
        for column, freq in enumerate(insulator["freq_mhz"]):
            if insulator["er"][column] is None:
                continue
            r = quarven.calculate("microstrip", insulator=insulator["name"], freq=max(freq, 10))
            # 10 MHz is the lowest test frequency; the 1 MHz column is still the nearest.
            assert r.insulator == insulator["name"]
            assert r.er == pytest.approx(insulator["er"][column])
            if insulator["tand"][column] is not None:
                assert r.tand == pytest.approx(insulator["tand"][column])
