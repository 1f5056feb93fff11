#pragma once
// The output forms of linzor-report (--format), one for every kind of output: reports,
// summaries and the site check's problems. Html and Markdown are for people: a summary and the
// check's problems as one page, or as a CI job's summary.

enum class OutputFormat { Text, Json, Sarif, Html, Markdown };
