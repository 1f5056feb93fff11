#pragma once
// The bytes of a report, or of a path, as text to show: each run of bytes that is valid UTF-8
// is read as UTF-8, every other byte as Latin-1 (its value is its code point). So a report
// holding a file name in UTF-8 and a German text in a single-byte code page shows both
// readably, and no byte is lost or replaced.

#include <QByteArray>
#include <QString>

QString DecodeReportBytes(const QByteArray& bytes);
