#pragma once
// Hostile text in an HTML page: every text a page or a path brings is written so that it stays
// text, whatever it holds. The five characters that could end a text or an attribute value
// (& < > " ') as character references; bytes that would not show (C0 and C1 controls, DEL), that
// are not UTF-8 and the characters that turn the direction of the text around (U+202A to U+202E,
// U+2066 to U+2069) or break lines (U+2028, U+2029) as a backslash and octal digits of each byte,
// as the command's messages show controls ("\033"). Links to files are relative paths with every
// byte but letters, digits, "-._~/" percent-encoded: no scheme (":" becomes %3A) and no host.

#include <string>
#include <string_view>

// sText as HTML text, fit for an element's content and a quoted attribute value.
void AppendHtmlText(std::string& sOut, std::string_view sText);

// At most nMaxBytes of sText (cut before a UTF-8 sequence that does not fit, with "…" after it)
// as AppendHtmlText writes it.
void AppendHtmlTextCut(std::string& sOut, std::string_view sText, size_t nMaxBytes);

// Where a report in sReportFolder links to the file sPath: sPath is relative to sCurrentFolder
// or absolute; both folders are absolute. A path relative to the report's folder when the two
// share their start, else the absolute path; percent-encoded, and starting with "./" or "/".
std::string FileLink(std::string_view sPath, const std::string& sReportFolder,
                     const std::string& sCurrentFolder);
