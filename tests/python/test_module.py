# The module's surface: docstrings on everything public, stubs that name what the module
# has, and the Python values that are no number: True, False and None.
import ast
import inspect
import pathlib

import quarven
import quarven._core
import quarven.skrf


def stub_tree(name):
    return ast.parse(pathlib.Path(quarven.__file__).with_name(name).read_text())


def test_every_public_function_and_property_has_a_docstring():
    for module in (quarven, quarven._core, quarven.skrf):
        assert module.__doc__
    for name in ("calculate", "types", "insulators", "metals", "waveguide_sizes"):
        assert len(getattr(quarven, name).__doc__) > 40, name
    assert "Example" in quarven.calculate.__doc__ and ">>>" in quarven.calculate.__doc__
    assert ">>>" in quarven.skrf.media.__doc__
    # The help names every type and takes its signature from the docstring.
    assert all(f'"{key}"' in quarven.calculate.__doc__ for key in quarven.types())
    assert list(inspect.signature(quarven.calculate).parameters) == \
        ["type", "errors", "jobs", "inputs"]
    for name, member in inspect.getmembers(quarven.Result):
        if isinstance(member, property) or (callable(member) and not name.startswith("_")):
            assert member.__doc__, name


def test_the_stubs_name_what_the_module_has():
    tree = stub_tree("_core.pyi")
    functions = {n.name for n in tree.body if isinstance(n, ast.FunctionDef)}
    public = {n for n, v in vars(quarven._core).items() if callable(v) and not n.startswith("_")}
    assert functions == public - {"Result"}
    result = next(n for n in tree.body if isinstance(n, ast.ClassDef) and n.name == "Result")
    stubbed = {n.name for n in result.body if isinstance(n, ast.FunctionDef)}
    actual = {n for n, v in vars(quarven._core.Result).items()
              if isinstance(v, property) or n == "to_dict"}
    assert actual <= stubbed
    media = next(n for n in stub_tree("skrf.pyi").body if isinstance(n, ast.FunctionDef))
    stub_arguments = [a.arg for a in media.args.args + media.args.kwonlyargs]
    assert stub_arguments == list(inspect.signature(quarven.skrf.media).parameters)[:4]


def test_true_is_a_switch_false_and_none_leave_an_option_out():
    # --json is a switch of the calculator, and an output form: True hands it over.
    try:
        quarven.calculate("coax", json=True)
    except ValueError as error:
        assert "not json=" in str(error)
    else:
        raise AssertionError("json=True was not handed over as a switch")
    plain = quarven.calculate("coax").to_dict()
    assert quarven.calculate("coax", json=False, a=None).to_dict() == plain


def test_an_underscore_names_the_hyphenated_option():
    # --plot-y is the only hyphenated option today; plot_y= reaches it (and is refused here,
    # as it belongs to sweeps), where an unknown name stays unknown.
    try:
        quarven.calculate("coax", plot_y="zo_ohm")
    except ValueError as error:
        assert "plot-y" in str(error)
    else:
        raise AssertionError("plot_y= was not read as --plot-y")


def test_a_result_reads_like_a_mapping_of_its_keys():
    r = quarven.calculate("coax")
    assert "zo_ohm" in r and "wall_mm" not in r
    assert r["zo_ohm"] == r.zo_ohm == r.to_dict()["zo_ohm"]
    assert list(r.to_dict()) == list(r.keys)
    try:
        r["wall_mm"]
    except KeyError:
        pass
    else:
        raise AssertionError("an unknown key read")
    assert not hasattr(r, "wall_mm")


def test_every_kind_of_single_number_is_one_calculation():
    # Python's float and int, numpy's scalars of either kind, a numpy array of no axes and a
    # text: each gives the calculation of the same number, not an array; 1.25 is exact in
    # every binary type.
    import numpy

    plain = quarven.calculate("coax", a=1.25, er=2.0).to_dict()
    for a, er in [(1.25, 2), (numpy.float64(1.25), numpy.int64(2)),
                  (numpy.float32(1.25), numpy.int32(2)), ("1.25", "2"), ("1.25mm", 2.0)]:
        r = quarven.calculate("coax", a=a, er=er)
        assert r.shape == () and r.to_dict() == plain, (type(a), type(er))
    r = quarven.calculate("coax", a=numpy.array(1.25), er=2.0)
    assert r.shape == () and r.zo_ohm.dtype == numpy.float32
    assert r.zo_ohm == numpy.float32(plain["zo_ohm"])
