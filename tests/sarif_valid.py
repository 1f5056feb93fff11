#!/usr/bin/env python3
"""Checks that a file is one SARIF 2.1.0 log, valid against the schema, with a number of
results. Exit 77 (skipped) when python3-jsonschema or the schema is not there.

Each result's page must be found where the log says (its uriBaseId among the run's
originalUriBaseIds), and a region with an end must hold the reference's text there: the target
as written, or with its character references (as html.unescape reads them).

    sarif_valid.py LOG SCHEMA_DIR [SCHEMA_DIR...] RESULTS
"""
import html
import json
import os
import sys
import urllib.parse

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
run = log["runs"][0]
if run.get("columnKind") != "unicodeCodePoints" or not run["tool"]["driver"].get("version"):
    sys.exit("no columnKind or no version of the tool")
bases = run.get("originalUriBaseIds", {})


def page_of(location):
    uri = location["uri"]
    if "uriBaseId" in location:
        base = bases.get(location["uriBaseId"])
        if base is None:
            sys.exit("unknown uriBaseId: %r" % location)
        uri = urllib.parse.urljoin(base["uri"], uri)
        return urllib.parse.unquote(urllib.parse.urlparse(uri).path)
    return urllib.parse.unquote(uri)


for r in results:
    physical = r["locations"][0]["physicalLocation"]
    path = page_of(physical["artifactLocation"])
    if not os.path.exists(path):
        sys.exit("the page of a result is not where the log says: " + path)
    region = physical["region"]
    if "endLine" not in region:
        continue
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        lines = f.read().splitlines(keepends=True)
    start, end = region["startLine"] - 1, region["endLine"] - 1
    text = "".join(lines[start:end + 1])
    text_end = len(text) - len(lines[end]) + region["endColumn"] - 1
    written = text[region["startColumn"] - 1:text_end]
    target = r["properties"]["target"]
    if target not in (written, html.unescape(written)):
        sys.exit("region %r holds %r, not the target %r" % (region, written, target))
print("valid, %d results" % len(results))
