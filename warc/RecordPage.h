#pragma once
// What a record of an archive is to linzor-report: a page when it is a response whose HTTP
// payload is HTML (by its Content-Type; without one, by its first bytes as the HTML standard's
// sniffing finds HTML), the payload with its transfer and content encodings undone; else a record
// that is only counted.

#include "warc/ArchiveReader.h"

#include <string>

namespace warc {

enum class RecordKind {
    Page, // an HTML response: sPayload holds its bytes
    Other, // any other record: counted
    Damaged, // a response whose payload cannot be decoded: sWhy says why
};

// The record's kind; sPayload (reused) gets the page's bytes, sWhy what was wrong.
RecordKind PageOfRecord(const ArchiveRecord& record, std::string& sPayload, std::string& sWhy);

// True when the bytes begin as the HTML standard's sniffing of text/html has it: after blanks,
// one of its tags or a comment opening.
bool SniffsAsHtml(std::string_view sBytes);

} // namespace warc
