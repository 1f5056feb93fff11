#include "remote/RemoteCache.h"

#include "platform/FileStore.h"
#include "platform/ProgramInfo.h"
#include "text/AsciiBytes.h"
#include "text/PathText.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

// The first line of the file: the command's name and the form's number.
const std::string& Header()
{
    static const std::string sHeader
        = std::string(platform::kReportCommandName) + " remote cache 1";
    return sHeader;
}
constexpr int64_t kMaxFileBytes = int64_t(64) << 20;

void AppendEscaped(std::string_view s, std::string& sOut)
{
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\\') {
            sOut += "\\\\";
        } else if (c == '\t') {
            sOut += "\\t";
        } else if (c == '\n') {
            sOut += "\\n";
        } else if (c == '\r') {
            sOut += "\\r";
        } else if (b < 0x20 || b == 0x7f) {
            sOut += "\\x";
            sOut += kHex[b >> 4];
            sOut += kHex[b & 15];
        } else {
            sOut += c;
        }
    }
}

bool Unescape(std::string_view s, std::string& sOut)
{
    sOut.clear();
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            sOut += s[i];
            continue;
        }
        if (++i >= s.size())
            return false;
        switch (s[i]) {
        case '\\':
            sOut += '\\';
            break;
        case 't':
            sOut += '\t';
            break;
        case 'n':
            sOut += '\n';
            break;
        case 'r':
            sOut += '\r';
            break;
        case 'x': {
            int hi, lo;
            if (i + 2 >= s.size() || (hi = text::HexDigitValue(s[i + 1])) < 0
                || (lo = text::HexDigitValue(s[i + 2])) < 0)
                return false;
            sOut += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

template<class Number> bool ReadNumber(std::string_view s, Number& n)
{
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, n);
    return !s.empty() && ec == std::errc() && ptr == end;
}

std::vector<std::string_view> SplitTabs(std::string_view s)
{
    std::vector<std::string_view> fields;
    while (true) {
        const size_t tab = s.find('\t');
        fields.push_back(s.substr(0, tab));
        if (tab == std::string_view::npos)
            return fields;
        s.remove_prefix(tab + 1);
    }
}

} // namespace

platform::Status RemoteCache::Load(platform::FileStore& disk, const std::string& sPath,
                                   int64_t nNow, int64_t nMaxAge)
{
    mDisk = &disk;
    mPath = sPath;
    mEntries.clear();
    if (platform::Status status = disk.CheckOwnFolder(text::DirectoryOf(sPath)); !status.ok())
        return status;
    if (disk.KindOf(sPath) == platform::FileKind::Missing)
        return platform::Status::Ok();
    std::string sText;
    int64_t nLength = 0;
    if (platform::Status status = disk.ReadFile(sPath, kMaxFileBytes, sText, nLength); !status.ok())
        return status;
    ReadText(sText, nNow, nMaxAge); // a file over the limit is left empty: nothing is kept
    return platform::Status::Ok();
}

void RemoteCache::ReadText(std::string_view sText, int64_t nNow, int64_t nMaxAge)
{
    size_t nLineEnd = sText.find('\n');
    if (sText.substr(0, nLineEnd) != Header())
        return;
    while (nLineEnd != std::string_view::npos) {
        sText.remove_prefix(nLineEnd + 1);
        nLineEnd = sText.find('\n');
        const std::vector<std::string_view> fields = SplitTabs(sText.substr(0, nLineEnd));
        if (fields.size() < 4)
            continue;
        Entry entry;
        std::string sUrl;
        // An entry from the future (a clock set back) is as doubtful as an old one; so is a
        // time so far back that its age is past any number.
        int64_t nAge = 0;
        if (!ReadNumber(fields[0], entry.nTime) || entry.nTime > nNow
            || __builtin_sub_overflow(nNow, entry.nTime, &nAge) || nAge > nMaxAge
            || !Unescape(fields[1], sUrl) || sUrl.empty())
            continue;
        if (fields[2] == "robots") {
            ReadRobots(std::move(sUrl), entry.nTime, fields);
            continue;
        }
        RemoteOutcome& o = entry.outcome;
        if (fields[2] == "fine" || fields[2] == "broken") {
            o.kind = fields[2] == "fine" ? RemoteOutcome::Kind::Fine : RemoteOutcome::Kind::Broken;
            if (!ReadNumber(fields[3], o.nStatus))
                continue;
        } else if (fields[2] == "redirect_loop") {
            o.kind = RemoteOutcome::Kind::RedirectLoop;
            if (!Unescape(fields[3], o.sReason))
                continue;
        } else {
            continue;
        }
        // Where permanent redirects led and the fragments belong to a fine answer only, and "*"
        // stands alone.
        bool bRead = fields.size() == 4 || o.kind == RemoteOutcome::Kind::Fine;
        size_t nFirst = 4;
        if (bRead && fields.size() > 4 && fields[4].starts_with('>')) {
            std::string sFinal;
            bRead = Unescape(fields[4].substr(1), sFinal);
            o.permanentTo = std::move(sFinal);
            ++nFirst;
        }
        if (bRead && fields.size() == nFirst + 1 && fields[nFirst] == "*") {
            o.fragments = RemoteOutcome::Fragments::NotHtml;
        } else {
            for (size_t i = nFirst; i < fields.size() && bRead; ++i) {
                const std::string_view f = fields[i];
                std::string sName;
                if (!f.empty() && (f[0] == '+' || f[0] == '-') && Unescape(f.substr(1), sName)) {
                    o.fragments = RemoteOutcome::Fragments::Checked;
                    (f[0] == '+' ? o.foundFragments : o.missingFragments)
                        .push_back(std::move(sName));
                } else {
                    bRead = false;
                }
            }
        }
        if (!bRead)
            continue;
        std::sort(o.foundFragments.begin(), o.foundFragments.end());
        std::sort(o.missingFragments.begin(), o.missingFragments.end());
        mEntries[std::move(sUrl)] = std::move(entry);
    }
}

std::optional<RemoteOutcome> RemoteCache::Find(const std::string& sUrl) const
{
    const auto it = mEntries.find(sUrl);
    if (it == mEntries.end())
        return std::nullopt;
    return it->second.outcome;
}

void RemoteCache::Store(const std::string& sUrl, const RemoteOutcome& outcome, int64_t nNow)
{
    if (outcome.kind == RemoteOutcome::Kind::Unreachable
        || outcome.kind == RemoteOutcome::Kind::NotChecked)
        return;
    mEntries[sUrl] = Entry { nNow, outcome };
}

std::string RemoteCache::Text() const
{
    std::vector<const std::pair<const std::string, Entry>*> sorted;
    sorted.reserve(mEntries.size());
    for (const auto& e : mEntries)
        sorted.push_back(&e);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
    std::string sText(Header());
    sText += '\n';
    for (const auto* e : sorted) {
        const RemoteOutcome& o = e->second.outcome;
        sText += std::to_string(e->second.nTime);
        sText += '\t';
        AppendEscaped(e->first, sText);
        switch (o.kind) {
        case RemoteOutcome::Kind::Fine:
        case RemoteOutcome::Kind::Broken:
            sText += o.kind == RemoteOutcome::Kind::Fine ? "\tfine\t" : "\tbroken\t";
            sText += std::to_string(o.nStatus);
            break;
        case RemoteOutcome::Kind::RedirectLoop:
            sText += "\tredirect_loop\t";
            AppendEscaped(o.sReason, sText);
            break;
        case RemoteOutcome::Kind::Unreachable:
        case RemoteOutcome::Kind::NotChecked:
            break;
        }
        if (o.kind == RemoteOutcome::Kind::Fine && o.permanentTo) {
            sText += "\t>";
            AppendEscaped(*o.permanentTo, sText);
        }
        if (o.kind == RemoteOutcome::Kind::Fine && o.fragments == RemoteOutcome::Fragments::NotHtml)
            sText += "\t*";
        for (const std::string& s : o.foundFragments) {
            sText += "\t+";
            AppendEscaped(s, sText);
        }
        for (const std::string& s : o.missingFragments) {
            sText += "\t-";
            AppendEscaped(s, sText);
        }
        sText += '\n';
    }
    AppendRobots(sText);
    return sText;
}

void RemoteCache::ReadRobots(std::string sUrl, int64_t nTime,
                             const std::vector<std::string_view>& fields)
{
    RobotsEntry entry;
    entry.nTime = nTime;
    if (!ReadNumber(fields[3], entry.nStatus))
        return;
    std::vector<RobotsRules::Rule> rules;
    for (size_t i = 4; i < fields.size(); ++i) {
        const std::string_view f = fields[i];
        RobotsRules::Rule rule;
        if (f.empty() || (f[0] != '+' && f[0] != '-') || !Unescape(f.substr(1), rule.sPattern))
            return;
        rule.bAllow = f[0] == '+';
        rules.push_back(std::move(rule));
    }
    entry.rules = RobotsRules(std::move(rules));
    mRobots[std::move(sUrl)] = std::move(entry);
}

void RemoteCache::AppendRobots(std::string& sText) const
{
    std::vector<const std::pair<const std::string, RobotsEntry>*> sorted;
    sorted.reserve(mRobots.size());
    for (const auto& e : mRobots)
        sorted.push_back(&e);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
    for (const auto* e : sorted) {
        sText += std::to_string(e->second.nTime);
        sText += '\t';
        AppendEscaped(e->first, sText);
        sText += "\trobots\t";
        sText += std::to_string(e->second.nStatus);
        for (const RobotsRules::Rule& rule : e->second.rules.Rules()) {
            sText += rule.bAllow ? "\t+" : "\t-";
            AppendEscaped(rule.sPattern, sText);
        }
        sText += '\n';
    }
}

std::optional<RobotsRules> RemoteCache::FindRobots(const std::string& sUrl) const
{
    const auto it = mRobots.find(sUrl);
    if (it == mRobots.end())
        return std::nullopt;
    return it->second.rules;
}

void RemoteCache::StoreRobots(const std::string& sUrl, int nStatus, const RobotsRules& rules,
                              int64_t nNow)
{
    mRobots[sUrl] = RobotsEntry { nNow, nStatus, rules };
}

platform::Status RemoteCache::Save() const
{
    // Checked again right before writing: the folder may have changed hands during the run.
    if (platform::Status status = mDisk->CheckOwnFolder(text::DirectoryOf(mPath)); !status.ok())
        return status;
    return platform::ReplaceFile(*mDisk, mPath, Text(), 0600);
}
