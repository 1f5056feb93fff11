#pragma once
// Hostile text in GitHub-flavoured Markdown, for a cell of a table: the characters that could
// end the cell or start markup in it escaped with a backslash ("|", "*", "_", "[", "`", "~",
// "!", ">", "$", the ":" and "@" of autolinks, the backslash itself), "<" and "&" as character
// references (no HTML can begin), and controls, bytes that are
// not UTF-8 and the characters that turn the text around or break lines shown by their bytes'
// octal digits after a backslash ("\033"), as in the command's messages.

#include <string>
#include <string_view>

void AppendMarkdownText(std::string& sOut, std::string_view sText);
