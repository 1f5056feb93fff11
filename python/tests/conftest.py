"""What the tests of the module share: the command to compare with, the source tree, pages."""

import multiprocessing
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

import pytest

import linzor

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


def _drop_to(uid, gid):
    os.setgroups([])
    os.setgid(gid)
    os.setuid(uid)


def scanned_list(paths, **kwargs):
    """list(linzor.scan_files(paths, **kwargs)), as one call a process pool can make."""
    return list(linzor.scan_files(paths, **kwargs))


@pytest.fixture
def unreadable_page():
    """A page that cannot be read, its path, and how to call a function as a user who cannot
    read it: this user, on a file of mode 000; as root, who reads every file whatever its mode,
    the user nobody, in a process forked for it (its exceptions come back pickled)."""
    # In a folder of its own that every user may enter, so that only the file is closed.
    folder = tempfile.mkdtemp(prefix="linzor-closed-")
    try:
        os.chmod(folder, 0o755)
        path = write(os.path.join(folder, "closed.html"), b'<a href="x.html">')
        os.chmod(path, 0)
        if os.geteuid() != 0:
            yield path, lambda f, *args, **kwargs: f(*args, **kwargs)
            return
        try:
            nobody = pwd.getpwnam("nobody")
        except KeyError:
            pytest.skip("root reads files whatever their mode, and there is no user nobody")
        pool = multiprocessing.get_context("fork").Pool(
            1, initializer=_drop_to, initargs=(nobody.pw_uid, nobody.pw_gid))
        with pool:
            yield path, lambda f, *args, **kwargs: pool.apply(f, args, kwargs)
    finally:
        shutil.rmtree(folder)
