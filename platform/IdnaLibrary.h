#pragma once
// The functions of ICU that turn host names into ASCII, opened at run time rather than linked:
// ICU's libraries and the C++ runtime they need cost every start of the command more than a
// small page's report, and most hosts are ASCII and never need them.
//
// ICU gives each of its functions and its library the number of its version
// ("uidna_openUTS46_72" in "libicuuc.so.72"); both names are taken from the headers the
// program is built with, so the library loaded is the one of those headers.

#include <unicode/uchar.h>
#include <unicode/uidna.h>
#include <unicode/uvernum.h>

#include <string>

namespace platform {

// Each name below is a macro of ICU's headers that gives the versioned name.
#define LINZOR_IDNA_FUNCTIONS(X)                                                                   \
    X(uidna_openUTS46)                                                                             \
    X(uidna_nameToASCII_UTF8)                                                                      \
    X(uidna_nameToUnicodeUTF8)                                                                     \
    X(u_charDirection)

struct IdnaApi
{
#define LINZOR_IDNA_POINTER(name) decltype(&::name) name = nullptr;
    LINZOR_IDNA_FUNCTIONS(LINZOR_IDNA_POINTER)
#undef LINZOR_IDNA_POINTER
};

// The library's file name, "libicuuc.so.72".
const char* IdnaLibraryName();

// The functions, loaded once per process and kept to its end; nullptr with sError when the
// library or one of them is missing.
const IdnaApi* LoadIdna(std::string& sError);

} // namespace platform
