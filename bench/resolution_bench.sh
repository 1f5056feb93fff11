#!/usr/bin/env bash
# The check's resolution of references, old build against new, on generated pages:
#   long-base:   a <base href> of 100 KB and 20,000 short references below it (each resolves to
#                a path past the base, so the page's problems pass the output limit)
#   one-url:     300,000 references to one remote URL, with --remote (its port refuses) and
#                without
#   absolute:    100,000 absolute links already in their serialized form and 100,000 spelled
#                otherwise (upper case, ":80", "/./"), without --remote
#   plain:       200,000 plain relative links and "#x" fragments
# Times with hyperfine (old and new alternating in one run) and prints the peak memory of each.
#
#   bench/resolution_bench.sh OLD_PROGRAM [NEW_PROGRAM]
set -euo pipefail
cd "$(dirname "$0")/.."
old=$(realpath "$1")
new=$(realpath "${2:-build/cli/linzor-report}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import os, sys
w = sys.argv[1]
def page(name, text):
    with open(os.path.join(w, name), "w") as f:
        f.write(text)
page("long-base.html", '<base href="%s">' % ("d/" * 50000) + "<a href=x>" * 20000)
page("one-url.html", '<a href="http://127.0.0.1:9/x#f">' * 300000)
page("absolute.html", '<a href="https://example.org/a/b.html?q=1">' * 100000
     + '<a href="HTTPS://Example.org:443/a/./b.html">' * 100000)
page("plain.html", '<a id=x href="../sub/page.html#x">' * 100000 + '<a href="#x">' * 100000)
PY
for name in long-base one-url absolute plain; do
    args=(--check "$work/$name.html")
    [[ $name == one-url ]] && args=(--check --remote --max-time 10 "$work/$name.html")
    hyperfine -N -i --warmup 1 --runs 5 -n "old $name" "$old ${args[*]}" -n "new $name" \
        "$new ${args[*]}" -n "old $name again" "$old ${args[*]}" -n "new $name again" \
        "$new ${args[*]}" 2>&1 | grep -E 'Benchmark|Time'
    for program in "$old" "$new"; do
        /usr/bin/time -f "$name: peak memory %M KB ($program)" "$program" "${args[@]}" \
            >/dev/null 2>"$work/err" || true
        tail -1 "$work/err"
    done
done
