#include "text/Pattern.h"

#include <bitset>
#include <vector>

namespace text {

namespace {

// One element of a pattern: a star, or a test for one character.
struct Element
{
    bool bStar = false;
    std::bitset<256> accepts; // the characters a non-star element matches
};

bool Parse(std::string_view sPattern, std::vector<Element>& elements)
{
    elements.reserve(sPattern.size());
    for (size_t i = 0; i < sPattern.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(sPattern[i]);
        Element e;
        switch (c) {
        case '*':
            // Consecutive stars match what one star matches.
            if (!elements.empty() && elements.back().bStar)
                continue;
            e.bStar = true;
            break;
        case '?':
            e.accepts.set();
            break;
        case '#':
            for (int d = '0'; d <= '9'; ++d)
                e.accepts.set(d);
            break;
        case '[': {
            size_t close = sPattern.find(']', i + 1);
            if (close == std::string_view::npos)
                return false;
            std::string_view list = sPattern.substr(i + 1, close - i - 1);
            bool negate = !list.empty() && list[0] == '!';
            if (negate)
                list.remove_prefix(1);
            for (size_t k = 0; k < list.size(); ++k) {
                unsigned char lo = static_cast<unsigned char>(list[k]);
                // A hyphen between two characters makes a range; at either edge it is itself.
                if (k + 2 < list.size() && list[k + 1] == '-') {
                    unsigned char hi = static_cast<unsigned char>(list[k + 2]);
                    for (int x = lo; x <= hi; ++x) // a descending range adds nothing
                        e.accepts.set(x);
                    k += 2;
                } else {
                    e.accepts.set(lo);
                }
            }
            if (negate)
                e.accepts.flip();
            i = close;
            break;
        }
        default:
            e.accepts.set(c);
        }
        elements.push_back(e);
    }
    return true;
}

} // namespace

PatternResult MatchPattern(std::string_view sText, std::string_view sPattern)
{
    std::vector<Element> p;
    if (!Parse(sPattern, p))
        return PatternResult::Invalid;

    // Greedy match that falls back to the last star: every element but the star takes exactly
    // one character, so the last star alone needs to be retried.
    size_t t = 0, k = 0;
    size_t star = std::string_view::npos, mark = 0;
    while (t < sText.size()) {
        if (k < p.size() && !p[k].bStar
            && p[k].accepts.test(static_cast<unsigned char>(sText[t]))) {
            ++t;
            ++k;
        } else if (k < p.size() && p[k].bStar) {
            star = k++;
            mark = t;
        } else if (star != std::string_view::npos) {
            k = star + 1;
            t = ++mark;
        } else {
            return PatternResult::NoMatch;
        }
    }
    while (k < p.size() && p[k].bStar)
        ++k;
    return k == p.size() ? PatternResult::Match : PatternResult::NoMatch;
}

} // namespace text
