# The Python tests run against the build folder's package (PYTHONPATH=build/python) and
# compare it with the quarven-calc that the same build made (QUARVEN_CALC).
import json
import os
import subprocess

import pytest


def calc_binary():
    path = os.environ.get("QUARVEN_CALC")
    if not path:
        pytest.fail("QUARVEN_CALC names no quarven-calc (CTest sets it)")
    return path


def run_calc(line_type, inputs):
    """quarven-calc TYPE --name=value ... --json: (exit status, JSON or None, stderr). An
    underscore of a keyword is the option's hyphen; True is a switch, given alone."""
    words = [calc_binary(), str(line_type)]
    for name, value in inputs.items():
        option = "--" + name.replace("_", "-")
        words.append(option if value is True else f"{option}={value}")
    done = subprocess.run(words + ["--json"], capture_output=True, text=True, check=False)
    document = json.loads(done.stdout) if done.returncode == 0 else None
    return done.returncode, document, done.stderr


@pytest.fixture
def calc():
    return run_calc
