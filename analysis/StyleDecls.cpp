// The style declaration URL reader: url(...) values inside a declaration list, counted in mCss.
//
// A url(...) is recognised only as one blank-free word of a declaration's value, and its
// argument must run to the end of that word; so url( a.gif ) or url(a.gif)no-repeat count
// nothing, and url(a),url(b) counts the single text "a),url(b". Intended: the reports rely on it.

#include "analysis/FileAnalysis.h"

#include "analysis/CountingRule.h"
#include "text/Text.h"

#include <vector>

void FileAnalysis::ScanStyleDecls(std::string_view sDecls)
{
    std::vector<std::string> decls;
    std::vector<std::string> words;
    mSplitter.String2Array(decls, ";", std::string(sDecls), -1, false);
    for (const std::string& sDecl : decls) {
        const int32_t c = text::InChr(1, sDecl, ':');
        if (c == 0)
            continue;
        mSplitter.String2Array(words, " ", std::string(text::MidToEnd(sDecl, c + 1)), -1, false);
        for (const std::string& sWord : words) {
            const int32_t u = text::InStrCase(1, sWord, "URL");
            if (u == 0)
                continue;
            const std::string sUrl = UnwrapUrl(text::TrimBlanks(text::MidToEnd(sWord, u + 3)));
            if (!sUrl.empty())
                mCssCounter.Count(sUrl);
        }
    }
}

std::string FileAnalysis::UnwrapUrl(std::string_view sArg)
{
    if (sArg.size() < 2 || sArg.front() != '(' || sArg.back() != ')')
        return {};
    std::string_view inner = text::TrimBlanks(sArg.substr(1, sArg.size() - 2));
    if (inner.size() >= 2 && inner.front() == '\'' && inner.back() == '\'')
        inner = inner.substr(1, inner.size() - 2);
    return std::string(inner);
}
