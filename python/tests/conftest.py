"""What the tests of the module share: the command to compare with, the source tree, pages."""

import os
import subprocess
import sys

import pytest

SOURCE_DIR = os.environ.get("LINZOR_SOURCE_DIR",
                            os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
sys.path.insert(0, os.path.dirname(__file__))

# A page whose report would be tens of gigabytes: every URL runs to the one ")" at the end.
HUGE_REPORT_PAGE = b"<STYLE>" + b"@import url(" * 87000 + b")</STYLE>"


@pytest.fixture(scope="session")
def command():
    program = os.environ.get("LINZOR_REPORT")
    if not program:
        pytest.skip("LINZOR_REPORT names no linzor-report to compare with")
    return program


def run_command(program, *args, input=None):
    """linzor-report's exit status and standard output, in the C locale."""
    env = dict(os.environ, LC_ALL="C")
    p = subprocess.run([program, *args], input=input, stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, env=env)
    return p.returncode, p.stdout


def write(path, data):
    """Writes data as the file path (str or bytes), with the folders it needs."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return path
