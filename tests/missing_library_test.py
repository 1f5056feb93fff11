"""Each library that linzor-report opens when first needed, missing: the run goes on, and what
needed it fails naming the library. The library's file is hidden in a mount namespace of the
test's own (unshare), under /dev/null, so that opening it fails as it would on a system
without it; skipped where such a namespace cannot be made.

    missing_library_test.py LINZOR_REPORT PYTHON_MODULE_DIR
"""

import ctypes
import gzip
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import warc_archive  # noqa: E402

program, module_dir = sys.argv[1], sys.argv[2]
failures = []


def check(what, ok, detail=""):
    if not ok:
        failures.append("%s %s" % (what, detail))


def library_file(soname):
    """The file the dynamic loader opens for soname, as this process maps it."""
    ctypes.CDLL(soname)
    with open("/proc/self/maps") as f:
        for line in f:
            path = line.split()[-1]
            if os.path.basename(path).startswith(soname):
                return os.path.realpath(path)
    return None


def without(soname, *command, env=None):
    """command run where soname's file reads as empty."""
    hide = 'mount --bind /dev/null "$0" && exec "$@"'
    return subprocess.run(["unshare", "-rm", "sh", "-c", hide, library_file(soname), *command],
                          capture_output=True, env=env)


probe = subprocess.run(["unshare", "-rm", "sh", "-c", "mount --bind /dev/null /dev/null"],
                       capture_output=True)
if probe.returncode != 0:
    print("SKIP: no mount namespace of our own:", probe.stderr.decode().strip())
    sys.exit(77)


def icu_soname():
    """ICU's common library as the loader knows it: "libicuuc.so.72"."""
    cache = subprocess.run(["ldconfig", "-p"], capture_output=True, text=True).stdout
    names = {line.split()[0] for line in cache.splitlines()
             if line.strip().startswith("libicuuc.so.")}
    return min(names, key=len) if names else None

m = warc_archive.member
r = warc_archive.record
resp = warc_archive.response
with tempfile.TemporaryDirectory() as work:
    page = os.path.join(work, "page.html")
    with open(page, "wb") as f:
        f.write(b"<a href='http://b\xc3\xbccher.example/'>b</a> <a href=x.html>x</a>")
    good = subprocess.run([program, "--format", "json", page], capture_output=True)
    check("the page's report", good.returncode == 0, good.stderr)

    member_archive = os.path.join(work, "members.warc.gz")
    with open(member_archive, "wb") as f:
        f.write(m(r("response", "http://h/a", resp(b"<a href=a>a</a>")))
                + m(r("response", "http://h/b", resp(b"<a href=b>b</a>"))))
    # Bodies that only zlib or the brotli decoder undo, in a plain archive.
    bodies = os.path.join(work, "bodies.warc")
    deflated = resp(gzip.compress(b"<a href=z>z</a>"),
                    b"Content-Type: text/html\r\nContent-Encoding: gzip\r\n")
    broken = resp(b"\x0b\x02\x80<a href=br>",  # whether brotli takes it does not matter here
                  b"Content-Type: text/html\r\nContent-Encoding: br\r\n")
    plain = resp(b"<a href=p>p</a>")
    with open(bodies, "wb") as f:
        f.write(r("response", "http://h/gzip", deflated) + r("response", "http://h/br", broken)
                + r("response", "http://h/plain", plain))

    # ICU: a page whose hosts are ASCII runs as before; a host that is not ASCII is no URL,
    # and linzor.resolve says which library was missing.
    icu_name = icu_soname()
    if icu_name is None:
        check("ICU's library found", False)
    else:
        p = without(icu_name, program, "--format", "json", page)
        check("a page without ICU: same report", (p.returncode, p.stdout) ==
              (good.returncode, good.stdout), p.stderr)
        # The check resolves every reference by the URL parser: hosts that are ASCII never
        # need ICU.
        site = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-site")
        args = ["--check", "--format", "json", "--orphans", site]
        with_icu = subprocess.run([program, *args], capture_output=True)
        p = without(icu_name, program, *args)
        check("the check without ICU: same problems",
              (p.returncode, p.stdout, p.stderr)
              == (with_icu.returncode, with_icu.stdout, with_icu.stderr), p.stderr)
        # The remote check names such a URL invalid, with the library, and asks nothing.
        listing = os.path.join(work, "remote.csv")
        p = without(icu_name, program, "--check", "--remote", "--timeout", "5", "--list-remote",
                    listing, page)
        with open(listing, "rb") as f:
            rows = f.read().decode().splitlines()
        check("the remote check without ICU: the URL invalid, the library named",
              len(rows) == 2 and rows[1].startswith("http://b\u00fccher.example/,unreachable,,,"
                                                    "URL ung\u00fcltig: ") and icu_name in rows[1],
              rows)
        env = dict(os.environ, PYTHONPATH=module_dir)
        # The Python module is built only where its headers are (not in every build).
        has_module = subprocess.run([sys.executable, "-c", "import linzor"], env=env,
                                    capture_output=True).returncode == 0
        script = ("import linzor\n"
                  "print(linzor.resolve('http://h/', 'x'))\n"
                  "try:\n"
                  "    linzor.resolve('http://h/', 'http://b\\u00fccher.example/')\n"
                  "except ValueError as e:\n"
                  "    print(e)\n")
        if has_module:
            p = without(icu_name, sys.executable, "-c", script, env=env)
            lines = p.stdout.decode().splitlines()
            check("resolve without ICU: ASCII hosts resolve", lines[:1] == ["http://h/x"], p)
            check("resolve without ICU: the library named",
                  len(lines) == 2 and lines[1].startswith("not a URL against http://h/: ")
                  and icu_name in lines[1], p)

    # ISA-L: the archive of gzip members is named as damaged once, with the library.
    p = without("libisal.so.2", program, "--format", "json", member_archive)
    err = p.stderr.decode()
    check("igzip missing: named once", err.count("gzip-Block nicht entpackt: ") == 1, err)
    check("igzip missing: the library named", "libisal.so.2" in err, err)
    check("igzip missing: no pages", p.stdout == b"", p.stdout)
    check("igzip missing: exit status of damage", p.returncode == 3, p.returncode)
    # ... while a plain archive needs no igzip.
    p = without("libisal.so.2", program, "--format", "json", bodies)
    check("igzip missing: a plain archive is read", b"http://h/plain" in p.stdout, p.stdout)

    # zlib and brotli: the body is named as damaged, with the library; the other records run.
    for soname, encoding in (("libz.so.1", "gzip"), ("libbrotlidec.so.1", "br")):
        p = without(soname, program, "--format", "json", bodies)
        err = p.stderr.decode()
        check("%s missing: the body named with the library" % soname,
              ("Content-Encoding %s nicht entpackt: " % encoding) in err and soname in err, err)
        check("%s missing: the plain record runs" % soname, b"http://h/plain" in p.stdout,
              p.stdout)

for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
