#include "app/FileUrl.h"

namespace {

// The path of one URI of a list, empty when it is no local file: URI.
std::string PathOfFileUri(QByteArray uri)
{
    uri = uri.trimmed();
    if (uri.size() < 5 || qstrnicmp(uri.constData(), "file:", 5) != 0)
        return {};
    QByteArray rest = uri.mid(5);
    // The query and the fragment are no part of the path; an encoder writes "?" and "#" of a
    // name as "%3F" and "%23".
    if (const qsizetype nEnd = rest.indexOf('?'); nEnd >= 0)
        rest.truncate(nEnd);
    if (const qsizetype nEnd = rest.indexOf('#'); nEnd >= 0)
        rest.truncate(nEnd);
    if (rest.startsWith("//")) {
        const qsizetype nPath = rest.indexOf('/', 2);
        const QByteArray host = rest.mid(2, nPath < 0 ? -1 : nPath - 2);
        // A file of another machine is not one of ours, whatever its path says here.
        if (!host.isEmpty() && host.compare("localhost", Qt::CaseInsensitive) != 0)
            return {};
        rest = nPath < 0 ? QByteArray() : rest.mid(nPath);
    }
    if (!rest.startsWith('/'))
        return {};
    return QByteArray::fromPercentEncoding(rest).toStdString();
}

} // namespace

QUrl FileUrlOfPath(const std::string& sPath)
{
    return QUrl::fromEncoded("file://" + QByteArray::fromStdString(sPath).toPercentEncoding("/"),
                             QUrl::StrictMode);
}

std::string PathOfFileUrl(const QUrl& url)
{
    return PathOfFileUri(url.toEncoded());
}

std::string FirstLocalPathInUriList(const QByteArray& list)
{
    // Line by line up to the first local file: a drag source offers the list again on every
    // move of the pointer, and it may name any number of files.
    for (qsizetype nStart = 0; nStart < list.size();) {
        qsizetype nEnd = list.indexOf('\n', nStart);
        if (nEnd < 0)
            nEnd = list.size();
        const QByteArray line = list.sliced(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (line.startsWith('#'))
            continue;
        if (std::string sPath = PathOfFileUri(line); !sPath.empty())
            return sPath;
    }
    return {};
}
