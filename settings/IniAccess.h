#pragma once
// IniAccess: the settings accessor. It converts between one delimited text and a list of texts
// (String2Array, Array2String), and reads and writes entries and sections of one settings file
// of the INI kind, named by IniFile.
//
// Failures: reads and writes of entries report nothing (a write that cannot be carried out is
// lost and the file keeps its old content); the listing operations return what they found;
// RemNumSection either completes or leaves the file as it was. Array2String, and CutNumSections
// on a suffix number beyond the 32-bit range, throw standard exceptions that name the cause.
// One accessor serves one thread.

#include "platform/FileStore.h"

#include <cstdint>
#include <string>
#include <vector>

class IniAccess
{
public:
    // The settings file is read from and written to disk.
    explicit IniAccess(platform::FileStore& disk);

    const std::string& IniFile() const;
    void IniFile(std::string sFile);

    std::string ReadEntry(std::string Section, std::string Key, std::string Default);
    void WriteEntry(std::string Section, std::string Key, std::string Value);
    void ClearSection(std::string Section);

    void CutNumSections(std::string sHead, int32_t nStart);
    void RemNumSection(std::string sHead, int32_t nNum);

    // Joins ss with sep; with txtLim >= 0 every element that is not numeric is enclosed in the
    // character txtLim & 255. Throws std::length_error for more than 32,767 elements and
    // std::out_of_range for an empty list.
    std::string Array2String(const std::vector<std::string>& ss, std::string sep, int16_t txtLim);
    // Splits s at sep into trimmed pieces (at least one); with txtLim >= 0 a stretch enclosed in
    // the character txtLim & 255 is not split, and its enclosing pair is removed unless
    // bPreserveQuotes.
    void String2Array(std::vector<std::string>& ss, std::string sep, std::string s, int16_t txtLim,
                      bool bPreserveQuotes);

    int32_t GetSections(std::string pattern, std::vector<std::string>& secname);
    int32_t GetKeys(std::string secname, std::vector<std::string>& keyname);

private:
    static std::string TrimWhite(std::string s);

    platform::FileStore& mDisk;
    std::string mIniFile;
    std::string mBuffer;
};
