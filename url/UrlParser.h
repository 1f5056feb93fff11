#pragma once
// The machine behind url::Parse: it reads the input one byte at a time through a set of
// states, each of which may step back to read a byte again in the next state, or, once, start
// over from the beginning (a text taken for a scheme that is not one). The states are split by
// what they read: the scheme and the relative forms (SchemeStates.cpp), the authority with its
// user, host and port (AuthorityStates.cpp), file addresses (FileStates.cpp), and the path,
// query and fragment (PathStates.cpp).
//
// Every state reads only ASCII bytes for what they are; a byte of a UTF-8 sequence is copied
// or percent-encoded like any other, which for UTF-8 is the same as encoding its code point.
// Each byte is read at most three times (the authority is read again as the host), so the
// work is linear in the input and the base.

#include "url/Url.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace url {

class UrlParser
{
public:
    // sInput already without its surrounding spaces and controls, its tabs and line breaks,
    // and valid UTF-8.
    UrlParser(std::string_view sInput, const UrlParts* pBase);

    // The address, or nothing when the input is not one.
    std::optional<UrlParts> Run();
    // After Run gave nothing: the library that was missing to read the host, or empty when the
    // input itself is no address.
    const std::string& Why() const { return msWhy; }

private:
    enum class State {
        SchemeStart,
        Scheme,
        NoScheme,
        SpecialRelativeOrAuthority,
        PathOrAuthority,
        Relative,
        RelativeSlash,
        SpecialAuthoritySlashes,
        SpecialAuthorityIgnoreSlashes,
        Authority,
        Host,
        Port,
        File,
        FileSlash,
        FileHost,
        PathStart,
        Path,
        OpaquePath,
        Query,
        Fragment,
    };
    static constexpr int kEof = -1;

    // One step in the current state on c (a byte, or kEof); false when the input is no address.
    bool Step(int c);

    bool SchemeStart(int c);
    bool Scheme(int c);
    bool NoScheme(int c);
    bool SpecialRelativeOrAuthority(int c);
    bool PathOrAuthority(int c);
    bool Relative(int c);
    bool RelativeSlash(int c);
    bool SpecialAuthoritySlashes(int c);
    bool SpecialAuthorityIgnoreSlashes(int c);
    bool Authority(int c);
    bool HostState(int c);
    bool Port(int c);
    bool File(int c);
    bool FileSlash(int c);
    bool FileHost(int c);
    bool PathStart(int c);
    bool Path(int c);
    bool OpaquePath(int c);
    bool Query(int c);
    bool Fragment(int c);

    // The byte after the current one, or kEof.
    int Next() const;
    // The input from the current byte on.
    std::string_view Remaining() const;
    // Whether c ends the authority or the host: the end, "/", "?", "#", or "\" for a
    // special scheme.
    bool EndsAuthority(int c) const;
    bool IsSlash(int c) const { return c == '/' || (mbSpecial && c == '\\'); }
    void SetScheme(std::string sScheme);
    void StartQuery();
    void StartFragment();
    // Copies the parts of the base that a relative reference keeps.
    void TakeBaseAuthority();

    std::string_view msInput;
    const UrlParts* mpBase;
    UrlParts mUrl;
    bool mbSpecial = false; // whether mUrl's scheme is special
    State mState = State::SchemeStart;
    std::ptrdiff_t mnPointer = 0; // may stand at -1 (start over) or at the end (kEof)
    std::string msBuffer;
    bool mbAtSignSeen = false;
    bool mbInsideBrackets = false;
    std::string msWhy;
    bool mbPasswordTokenSeen = false;
};

} // namespace url
