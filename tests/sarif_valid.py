#!/usr/bin/env python3
"""Checks that a file is one SARIF 2.1.0 log, valid against the schema, with a number of
results. Exit 77 (skipped) when python3-jsonschema or the schema is not there.

    sarif_valid.py LOG SCHEMA_DIR [SCHEMA_DIR...] RESULTS
"""
import json
import os
import sys

log_path, folders, want = sys.argv[1], sys.argv[2:-1], int(sys.argv[-1])
try:
    import jsonschema
except ImportError:
    print("SKIPPED: python3-jsonschema is not installed")
    sys.exit(77)
schemas = [os.path.join(f, "sarif-schema-2.1.0.json") for f in folders]
schemas = [s for s in schemas if os.path.exists(s)]
if not schemas:
    print("SKIPPED: no sarif-schema-2.1.0.json in " + ", ".join(folders))
    sys.exit(77)
with open(schemas[0], encoding="utf-8") as f:
    schema = json.load(f)
with open(log_path, encoding="utf-8") as f:
    log = json.load(f)
jsonschema.validate(log, schema)
results = log["runs"][0]["results"]
rules = {r["id"] for r in log["runs"][0]["tool"]["driver"]["rules"]}
if len(results) != want:
    sys.exit("expected %d results, got %d" % (want, len(results)))
for r in results:
    if r["ruleId"] not in rules:
        sys.exit("result of an unknown rule: " + r["ruleId"])
    region = r["locations"][0]["physicalLocation"]["region"]
    if region["startLine"] < 1 or region["startColumn"] < 1:
        sys.exit("region out of the page: %r" % region)
print("valid, %d results" % len(results))
