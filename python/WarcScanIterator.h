#pragma once
// The iterator of scan_warc(): the pages of one WARC archive, in the records' order, each as
// (uri, findings dict), the dict as linzor-report's JSON record of it (with its "record"). The
// archive is read by one reader; its pages are scanned in batches on jobs threads (the GIL let
// go), bounded by bytes as the command's. Damage in the archive, with errors="raise", raises
// OSError when its turn comes (naming the offset), and the iterator goes on after it; "skip"
// leaves it out, as the command leaves out its records.

#include "platform/SequentialFiles.h"
#include "warc/ArchiveReader.h"

#include <pybind11/pybind11.h>

#include <deque>
#include <memory>
#include <string>

namespace linzor_python {

class WarcScanIterator
{
public:
    WarcScanIterator(std::unique_ptr<platform::SequentialFile> file, std::string sPath,
                     unsigned nWorkers, bool bRaise);

    pybind11::tuple Next();

private:
    struct Item;
    void ReadBatch();

    std::unique_ptr<platform::SequentialFile> mFile;
    std::string mPath;
    unsigned mWorkers;
    bool mRaise;
    warc::ArchiveReader mReader;
    bool mEnd = false;
    std::deque<std::shared_ptr<Item>> mReady;
};

} // namespace linzor_python
