#include "cli/PathListInput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Standard input, read to its end as a file of the disk would be: it is the command's own
// stream, not a path of the disk.
class StandardInput final : public platform::SequentialFile
{
public:
    platform::Status Read(char* p, size_t nMax, size_t& nRead) override
    {
        nRead = std::fread(p, 1, nMax, stdin);
        if (nRead == 0 && std::ferror(stdin))
            return platform::Status::FromErrno(errno ? errno : EIO, "read", "-");
        return platform::Status::Ok();
    }
};

} // namespace

size_t SplitPathList(std::string_view sList, bool bNulSeparated, std::vector<std::string>& paths)
{
    const char separator = bNulSeparated ? '\0' : '\n';
    if (!bNulSeparated) {
        // A NUL byte would cut the path where the disk reads it: refuse the list before any of
        // it is taken.
        const size_t nul = sList.find('\0');
        if (nul != std::string_view::npos)
            return 1 + static_cast<size_t>(std::count(sList.begin(), sList.begin() + nul, '\n'));
    }
    while (!sList.empty()) {
        const size_t end = sList.find(separator);
        const std::string_view sPath = sList.substr(0, end);
        if (!sPath.empty())
            paths.emplace_back(sPath);
        if (end == std::string_view::npos)
            break;
        sList.remove_prefix(end + 1);
    }
    return 0;
}

platform::Status ReadPathList(platform::SequentialFiles& files, const std::string& sFile,
                              bool bNulSeparated, std::vector<std::string>& paths,
                              size_t& nNulEntry)
{
    // Read as a stream, not by its length: a pipe or a terminal has none.
    StandardInput standardInput;
    std::unique_ptr<platform::SequentialFile> opened;
    if (sFile != "-")
        if (platform::Status status = files.OpenSequential(sFile, opened); !status.ok())
            return status;
    platform::SequentialFile& file = opened ? *opened : standardInput;
    std::string sList;
    char buffer[1 << 16];
    for (;;) {
        size_t n = 0;
        if (platform::Status status = file.Read(buffer, sizeof buffer, n); !status.ok())
            return status;
        if (n == 0)
            break;
        sList.append(buffer, n);
    }
    nNulEntry = SplitPathList(sList, bNulSeparated, paths);
    return platform::Status::Ok();
}

PathListReader::PathListReader(std::unique_ptr<platform::SequentialFile> file, bool bNulSeparated)
    : mFile(std::move(file)), mSeparator(bNulSeparated ? '\0' : '\n'), mNulSeparated(bNulSeparated)
{
    if (!mFile)
        mFile = platform::StandardInput();
}

PathListReader::~PathListReader() = default;

platform::Status PathListReader::Open(platform::SequentialFiles& files, const std::string& sFile,
                                      bool bNulSeparated, std::unique_ptr<PathListReader>& reader)
{
    std::unique_ptr<platform::SequentialFile> opened;
    if (sFile != "-")
        if (platform::Status status = files.OpenSequential(sFile, opened); !status.ok())
            return status;
    reader = std::make_unique<PathListReader>(std::move(opened), bNulSeparated);
    return platform::Status::Ok();
}

bool PathListReader::Fill(std::string& sWhy)
{
    if (mEnded)
        return false;
    // What was taken goes, so that the buffer holds the entry being read and one block.
    if (mStart > 0) {
        mBuffer.erase(0, mStart);
        mStart = 0;
    }
    constexpr size_t kBlock = size_t(1) << 16;
    const size_t nOld = mBuffer.size();
    mBuffer.resize(nOld + kBlock);
    size_t n = 0;
    const platform::Status status = mFile->Read(mBuffer.data() + nOld, kBlock, n);
    mBuffer.resize(nOld + n);
    if (!status.ok()) {
        sWhy = "Pfadliste nicht lesbar: " + status.ToString();
        mEnded = true;
        return false;
    }
    if (n == 0)
        mEnded = true;
    return n > 0;
}

PathListReader::Step PathListReader::Next(std::string& sPath, std::string& sWhy)
{
    sWhy.clear();
    for (;;) {
        // The entry from mStart: its first mChecked bytes are known to hold no separator (and,
        // in a list of lines, no NUL byte); the rest is looked at once.
        const size_t nFrom = mStart + mChecked;
        const size_t nSep = mBuffer.find(mSeparator, nFrom);
        const size_t nUpTo = nSep == std::string::npos ? mBuffer.size() : nSep;
        if (!mNulSeparated && !mPassing
            && std::memchr(mBuffer.data() + nFrom, '\0', nUpTo - nFrom)) {
            // A NUL byte would cut the path where the disk reads it: the list ends here.
            sWhy = "Pfadliste: Eintrag " + std::to_string(mEntry + 1)
                + " enthält ein NUL-Byte (mit -0 lesen?)";
            End();
            return Step::Failed;
        }
        mChecked = nUpTo - mStart;
        if (mChecked > kMaxListEntryBytes && !mPassing) {
            // Too long to name a page: passed over to its separator, without being kept.
            mPassing = true;
        }
        if (mPassing && nSep == std::string::npos) {
            mBuffer.clear();
            mStart = 0;
            mChecked = 0;
        }
        if (nSep != std::string::npos || (mEnded && mChecked > 0) || (mEnded && mPassing)) {
            ++mEntry;
            const std::string_view sEntry(mBuffer.data() + mStart, mChecked);
            mStart = nSep == std::string::npos ? mBuffer.size() : nSep + 1;
            mChecked = 0;
            if (mPassing) {
                mPassing = false;
                mGap = 0;
                sWhy = "Pfadliste: Eintrag " + std::to_string(mEntry) + " länger als "
                    + std::to_string(kMaxListEntryBytes >> 20) + " MiB, übergangen";
                return Step::Passed;
            }
            if (!sEntry.empty()) {
                mGap = 0;
                sPath.assign(sEntry);
                return Step::Path;
            }
            if (++mGap > kMaxListGapBytes) {
                sWhy = "Pfadliste: " + std::to_string(kMaxListGapBytes >> 20)
                    + " MiB ohne einen Pfad, nicht weiter gelesen";
                End();
                return Step::Failed;
            }
            continue;
        }
        if (mEnded)
            return Step::End;
        if (!Fill(sWhy) && !sWhy.empty())
            return Step::Failed;
    }
}

void PathListReader::End()
{
    mEnded = true;
    mBuffer.clear();
    mStart = 0;
    mChecked = 0;
    mPassing = false;
}
