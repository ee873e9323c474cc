#pragma once

#include <algorithm>

namespace platform {

// The old wildcard rules on a pattern and a name of any character type: "*"
// stands for any run, "?" for any one character, and a pattern ending in ".*"
// also matches a name without a dot. same(patternChar, nameChar) says whether
// two other characters match, so each caller brings its own case rule.
template <typename Char, typename Same>
bool GlobMatch(const Char *p, const Char *pe, const Char *n, const Char *ne, Same same)
{
    // One back-track point for the last "*".
    const Char *starP = nullptr;
    const Char *starN = nullptr;
    while (n < ne) {
        if (p < pe && *p == Char(u'*')) {
            starP = ++p;
            starN = n;
            continue;
        }
        if (p < pe && (*p == Char(u'?') || same(*p, *n))) {
            ++p;
            ++n;
            continue;
        }
        if (!starP)
            return false;
        p = starP;
        n = ++starN;
    }
    while (p < pe && *p == Char(u'*'))
        ++p;
    return p == pe;
}

template <typename Char, typename Same>
bool WildcardMatchOf(const Char *p, const Char *pe, const Char *n, const Char *ne, Same same)
{
    if (GlobMatch(p, pe, n, ne, same))
        return true;
    // "x.*" also matches "x": the dot and the star stand for nothing.
    return pe - p >= 2 && pe[-2] == Char(u'.') && pe[-1] == Char(u'*') && std::find(n, ne, Char(u'.')) == ne
        && GlobMatch(p, pe - 2, n, ne, same);
}

} // namespace platform
