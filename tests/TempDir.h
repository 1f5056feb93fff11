#pragma once
// A fresh folder under the system's temporary folder for one test, removed with its content.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

class TempDir
{
public:
    TempDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "linzor-test-XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        mPath = tmpl;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return mPath; }
    std::string File(const std::string& sName) const { return mPath + "/" + sName; }

    // The names in this folder, sorted: shows that no temporary file or backup is left behind.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(mPath))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Writes sContent as the file sName in this folder and returns its path.
    std::string Write(const std::string& sName, const std::string& sContent) const
    {
        std::ofstream(File(sName), std::ios::binary) << sContent;
        return File(sName);
    }

private:
    std::string mPath;
};

// The whole content of a file, or "<missing>" when it cannot be opened.
inline std::string ReadAll(const std::string& sPath)
{
    std::ifstream in(sPath, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace testing_support
