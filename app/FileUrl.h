#pragma once
// File URLs and the file system's names. A name on Linux is a string of bytes, not text: it may
// hold bytes that are not UTF-8 (a folder named in Latin-1, say). A file URL carries such a byte
// percent-encoded ("%E4"), and turning the URL into text first would replace it by U+FFFD, so
// these work on the URL's encoded form and give the bytes back exactly.

#include <QByteArray>
#include <QUrl>

#include <string>

// The file: URL of the absolute path sPath, each byte but the unreserved ones and "/"
// percent-encoded.
QUrl FileUrlOfPath(const std::string& sPath);

// The path a local file: URL names, as bytes; empty for any other URL. Local means no host, or
// the host "localhost".
std::string PathOfFileUrl(const QUrl& url);

// The path of the first local file in a text/uri-list (one URI a line, lines ending in CR LF or
// LF, "#" beginning a comment line), read from its bytes: percent-encoded bytes are decoded and
// any other byte is taken as it is. Empty when the list names no local file.
std::string FirstLocalPathInUriList(const QByteArray& list);
