#!/usr/bin/env bash
# Runs the tokenizer on every html5lib tokenizer test file; skips (77) when they are absent.
#   html5lib_tokenizer_test.sh RUNNER HTML5LIB_TESTS_DIR KNOWN_FAILURES
set -euo pipefail
runner=$1
dir=$2/tokenizer
known=$3
if ! compgen -G "$dir/*.test" >/dev/null; then
    echo "SKIPPED: no html5lib tokenizer tests in $dir (a checkout of html5lib-tests belongs there)"
    exit 77
fi
exec "$runner" --known "$known" "$dir"/*.test
