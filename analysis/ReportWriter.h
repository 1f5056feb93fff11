#pragma once
// The fixed pieces of the report "log.txt": lines end in CR LF, and the report never ends with
// one. Texts taken from the page are copied byte for byte; the report's own German texts are
// UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CountedTarget;
struct Findings;

namespace report {

// The whole report of a page from its findings: exactly the bytes "log.txt" holds.
void WriteReport(const Findings& findings, std::string& sOut);

inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::string_view kRuleEquals = "========================================"; // 40
inline constexpr std::string_view kRuleDashes = "--------------------"; // 20

// "== Linzor v1.01 Logfile ==", CR LF, an empty line, "Datei: " and the path, CR LF.
void WriteHead(std::string& sOut, std::string_view sInFile);

// One counted section: rule, title and count, and, when the list is not empty, a rule of
// dashes and one line per entry in list order with the counts right-aligned.
void WriteCountedSection(std::string& sOut, const std::vector<CountedTarget>& list,
                         std::string_view sTitle);

// At least the length of the counted section of a list of nEntries entries whose texts are
// nTextBytes long together, when each tag is a count of at most 10 digits and the title at
// most 32 bytes long: room to reserve before the section is written.
size_t CountedSectionRoom(int32_t nEntries, size_t nTextBytes);

} // namespace report
