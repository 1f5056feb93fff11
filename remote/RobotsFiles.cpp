/*
 * Turns a server's origin text into an index, and the answer to its robots.txt fetch into rules. A
 * cached file makes the origin Known at once; otherwise it stays New until the caller has fetched
 * sAt and handed the final answer to Learn.
 */
#include "remote/RobotsFiles.h"

#include "remote/FailureReason.h"

namespace {

constexpr std::string_view kExcluded = "durch robots.txt ausgeschlossen";

} // namespace

std::string RobotsFiles::RobotsUrlOf(std::string_view sOrigin)
{
    std::string sUrl(sOrigin);
    if ((sUrl.starts_with("http://") && sUrl.ends_with(":80"))
        || (sUrl.starts_with("https://") && sUrl.ends_with(":443")))
        sUrl.erase(sUrl.rfind(':'));
    return sUrl + "/robots.txt";
}

uint32_t RobotsFiles::OriginOf(std::string_view sOrigin)
{
    // The size before the append below is the new element's index. The append can move the
    // elements, so hold no reference from At across this call.
    const auto [it, bNew] = mIndex.try_emplace(std::string(sOrigin), mOrigins.size());
    if (!bNew)
        return it->second;
    Origin& o = mOrigins.emplace_back();
    o.sRobotsUrl = RobotsUrlOf(sOrigin);
    o.sAt = o.sRobotsUrl;
    if (mCache)
        if (std::optional<RobotsRules> rules = mCache->FindRobots(o.sRobotsUrl)) {
            o.rules = std::move(*rules);
            o.sWhy = kExcluded;
            o.state = Origin::State::Known;
        }
    return it->second;
}

void RobotsFiles::Learn(uint32_t nOrigin, const platform::HttpAnswer& a)
{
    Origin& o = mOrigins[nOrigin];
    o.state = Origin::State::Known;
    o.sWhy = kExcluded;
    // This branch and the next return before the cache is written, so a later run asks the server
    // again.
    if (a.failure != platform::HttpFailure::None) {
        o.rules = RobotsRules::DisallowAll();
        o.sWhy += " (robots.txt nicht erreichbar: " + FailureReason(a) + ")";
        return;
    }
    if (a.nStatus >= 500 && a.nStatus <= 599) {
        o.rules = RobotsRules::DisallowAll();
        o.sWhy += " (robots.txt: Status " + std::to_string(a.nStatus) + ")";
        return;
    }
    if (a.nStatus >= 200 && a.nStatus <= 299)
        o.rules = RobotsRules::Parse(a.sBody, kToken);
    else
        o.rules = RobotsRules(); // 4xx, and redirects that lead nowhere: no rules
    if (mCache)
        mCache->StoreRobots(o.sRobotsUrl, a.nStatus, o.rules, mNow);
    o.sAt = {};
}
