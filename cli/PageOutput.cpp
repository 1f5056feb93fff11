/*
 * Estimates the memory a waiting page takes, counting its strings by size, not capacity, beside
 * the structs themselves.
 */
#include "cli/PageOutput.h"

size_t BytesOf(const PageOutput& page)
{
    size_t n = sizeof page + page.sOut.size() + page.sErr.size() + page.sReason.size()
        + page.findings.sFile.size() + page.findings.ListBytes();
    for (const RemoteReference& r : page.remote)
        n += sizeof r + r.sPage.size() + r.sTarget.size() + r.sUrl.size();
    return n;
}
