#!/usr/bin/env bash
# Runs the URL parser on one file of the web-platform-tests URL data; skips (77) when it is
# absent.
#   wpt_url_test.sh RUNNER DATA_FILE KNOWN_FAILURES
set -euo pipefail
runner=$1
data=$2
known=$3
if [[ ! -f $data ]]; then
    echo "SKIPPED: no $data (a copy of the web-platform-tests URL data belongs there)"
    exit 77
fi
exec "$runner" --known "$known" "$data"
