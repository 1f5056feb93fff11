#pragma once
// The output forms of linzor-report (--format), one for every kind of output: reports,
// summaries and the site check's problems.

enum class OutputFormat { Text, Json, Sarif };
