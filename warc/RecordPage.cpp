/*
 * Sorts an archive record into page, other or damaged, and unpacks the payload of a page. The
 * cheap tests on record type, HTTP head and content type come first, so that only candidates are
 * decoded. Chunks are undone before the content encoding, because chunking is the outer layer. A
 * response without a content type is judged last, since its first bytes can be sniffed only once
 * decoded.
 */
#include "warc/RecordPage.h"

#include "warc/HttpResponse.h"
#include "warc/ResponseBody.h"

#include <array>

namespace warc {

namespace {

bool IsHtmlType(std::string_view sType)
{
    // Compared exactly, so the type has to arrive in lower case and without parameters such as ";
    // charset=utf-8".
    return sType == "text/html" || sType == "application/xhtml+xml";
}

// A prefix test that folds only sBytes: a lower-case letter in sUpper would never match.
bool SameLetters(std::string_view sBytes, std::string_view sUpper)
{
    if (sBytes.size() < sUpper.size())
        return false;
    for (size_t i = 0; i < sUpper.size(); ++i) {
        char c = sBytes[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != sUpper[i])
            return false;
    }
    return true;
}

} // namespace

bool SniffsAsHtml(std::string_view s)
{
    while (!s.empty()
           && (s[0] == ' ' || s[0] == '\t' || s[0] == '\n' || s[0] == '\f' || s[0] == '\r'))
        s.remove_prefix(1);
    static constexpr std::array<std::string_view, 17> kTags = {
        "<!DOCTYPE HTML", "<HTML", "<HEAD",  "<SCRIPT", "<IFRAME", "<H1",   "<DIV", "<FONT",
        "<TABLE",         "<A",    "<STYLE", "<TITLE",  "<B",      "<BODY", "<BR",  "<P",
        "<!--",
    };
    for (std::string_view sTag : kTags) {
        if (!SameLetters(s, sTag))
            continue;
        // The tag ends in a blank or '>' (a comment opening needs nothing after it).
        if (sTag == "<!--")
            return true;
        // A failed ending must not stop the search: "<br>" matches "<B" first, fails on 'r', and
        // is found later as "<BR".
        if (s.size() > sTag.size() && (s[sTag.size()] == ' ' || s[sTag.size()] == '>'))
            return true;
    }
    return false;
}

RecordKind PageOfRecord(const ArchiveRecord& record, std::string& sPayload, std::string& sWhy)
{
    if (record.header.sType != "response")
        return RecordKind::Other;
    const std::optional<HttpResponse> response = ParseResponse(record.block);
    if (!response)
        return RecordKind::Other;
    if (!response->sContentType.empty() && !IsHtmlType(response->sContentType))
        return RecordKind::Other;
    // Declared outside the branch because body may view it until DecodeContent has run.
    std::string sDechunked;
    std::string_view body = response->body;
    if (response->bChunked) {
        if (Dechunk(body, sDechunked) != BodyResult::Ok) {
            sWhy = "HTTP-Chunks beschädigt";
            return RecordKind::Damaged;
        }
        body = sDechunked;
    }
    // sPayload can be left holding bytes when the result is Damaged or Other, and earlier returns
    // don't touch it, so it counts only for Page.
    switch (DecodeContent(response->sContentEncoding, body, sPayload)) {
    case BodyResult::Ok:
        break;
    case BodyResult::TooLarge:
        sWhy = "Inhalt entpackt größer als 64 MiB";
        return RecordKind::Damaged;
    case BodyResult::Damaged:
        sWhy = "Content-Encoding " + response->sContentEncoding + " beschädigt";
        return RecordKind::Damaged;
    case BodyResult::UnknownEncoding:
        sWhy = "Content-Encoding " + response->sContentEncoding + " unbekannt";
        return RecordKind::Damaged;
    case BodyResult::Unavailable:
        sWhy = "Content-Encoding " + response->sContentEncoding
            + " nicht entpackt: " + DecoderUnavailable(response->sContentEncoding);
        return RecordKind::Damaged;
    }
    if (response->sContentType.empty() && !SniffsAsHtml(sPayload))
        return RecordKind::Other;
    return RecordKind::Page;
}

} // namespace warc
