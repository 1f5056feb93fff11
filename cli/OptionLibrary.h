#pragma once
// The option library (CLI11), without the eight standard streams of <iostream>.
//
// The library includes <iostream> for its defaults of App::exit and for its warnings about
// deprecated and retired options, none of which the command uses: it writes through its own byte
// sinks. With the C++ library of GCC 12, every file that includes <iostream> sets up the
// standard streams and the classic locale before main (std::ios_base::Init), a dozen page
// faults at every start of the program even where no option is parsed. So here the library
// reads the standard streams' declarations, as <iostream> makes them, from this file instead:
// it compiles alike, and nothing is set up before main. A call that would write to one of them
// must not be added (App::exit, deprecate_option, retire_option, AutoTimer).

#include <istream>
#include <ostream>
#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#define _GLIBCXX_IOSTREAM 1
namespace std {
extern istream cin;
extern ostream cout;
extern ostream cerr;
extern ostream clog;
} // namespace std
#endif

#include <CLI/CLI.hpp>
