#pragma once
// The private-profile layer: entries of a settings file of the INI kind, read and written one at
// a time, as IniAccess expects of GetPrivateProfileString, WritePrivateProfileString and
// WritePrivateProfileSection. Our own small layer over the file.
//
// File form (SettingsLines.h, the entry layer's reading): lines end in CR LF when written (LF
// alone is read the same). A line whose content, without blanks at its ends, begins with "[" is
// a section header; the name is what lies between the "[" and the next "]". A line beginning
// with ";" is a comment. Any other line with an "=" is an entry: key before the first "=", value
// after it. Names compare ignoring ASCII case; blanks (code 32) around names and values do not
// count. The first matching section, and within it the first matching entry, is the one read and
// changed. Values are kept as they are: no quotes are removed. Texts are taken whole, byte for
// byte; a NUL inside one is an ordinary byte.
//
// A read costs the file's own size in memory and one pass over it. Writes rebuild the file and
// put it in place through StoreSettingsFile (SettingsFile.h: all or nothing, links of the user's
// written through, the mode kept, no file beyond the read limit), so the file holds either its
// old or its new content. A write that cannot be carried out (the file cannot be read, a name or
// value that would break the line form, a failed write or rename, a result too large) returns an
// error and leaves the file as it was. Lines a write does not touch keep their content byte for
// byte; only their line ends become CR LF.

#include "platform/FileStore.h"
#include "platform/Status.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace settings {

// Copies the value of entry sKey of section sSection, or sDefault when the file, the section or
// the entry is missing or the file cannot be read, into buffer, cut to buffer.size() - 1
// characters and ended by a NUL. Bytes behind the NUL stay as they were. Returns the number of
// characters copied before the NUL (0 for an empty buffer, which receives nothing).
int32_t GetPrivateProfileString(platform::FileStore& disk, std::string_view sSection,
                                std::string_view sKey, std::string_view sDefault,
                                std::span<char> buffer, const std::string& sFile);

// With a key: replaces the value of the entry in place, or appends the entry at the end of its
// section, or appends the section with the entry at the end of the file, creating the file when
// it is missing. Refused when the section name holds "]", the key holds "=" or begins with ";"
// or "[", or any of them holds a CR or LF.
// Without a key (std::nullopt; sValue is then not used): removes the first section of that
// name, its header and every line up to the next header. A missing section or file is no error
// and changes nothing.
platform::Status WritePrivateProfileString(platform::FileStore& disk, std::string_view sSection,
                                           std::optional<std::string_view> sKey,
                                           std::string_view sValue, const std::string& sFile);

// Replaces the entries of the first section of that name by those of sEntries, a sequence of
// NUL-ended "key=value" texts closed by one more NUL (so "\0\0" is the empty list). The header,
// comments and other lines of the section stay. A missing section is appended with the entries
// at the end of the file; with the empty list a missing section changes nothing.
platform::Status WritePrivateProfileSection(platform::FileStore& disk, std::string_view sSection,
                                            std::string_view sEntries, const std::string& sFile);

} // namespace settings
