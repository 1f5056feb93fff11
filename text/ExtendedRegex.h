#pragma once
// A POSIX extended regular expression (as grep -E reads it), compiled once and searched for in
// byte texts from any thread.

#include <memory>
#include <string>
#include <string_view>

namespace text {

class ExtendedRegex
{
public:
    // Compiles sPattern; on failure the result is empty and sError says why.
    static std::unique_ptr<ExtendedRegex> Compile(const std::string& sPattern, std::string& sError);
    ~ExtendedRegex();
    ExtendedRegex(const ExtendedRegex&) = delete;
    ExtendedRegex& operator=(const ExtendedRegex&) = delete;

    // Whether the expression matches somewhere in sText (which may hold NUL bytes).
    bool Search(std::string_view sText) const;

private:
    ExtendedRegex();
    struct Compiled;
    std::unique_ptr<Compiled> mCompiled;
};

} // namespace text
