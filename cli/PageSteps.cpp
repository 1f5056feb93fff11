#include "cli/PageSteps.h"

#include "cli/CommandMessage.h"
#include "forms/PageWriter.h"
#include "inventory/PageSummary.h"
#include "inventory/SiteInventory.h"
#include "platform/ByteSink.h"
#include "platform/OutputFiles.h"
#include "platform/SpillFiles.h"

#include <optional>
#include <string>

namespace {

class OrderedReport final : public FindingsStep
{
public:
    OrderedReport(const PageWriter& writer, const PageWriter& shown, bool bFramed)
        : mWriter(writer), mShown(shown), mFramed(bFramed)
    { }

    const OutputMeasure& Measure() const override { return mWriter.Measure(); }
    // A small report is written here, on the worker, and handed on as lines: with many small
    // pages, writing them all on the one thread that takes the outputs in turn would leave the
    // workers waiting for it. A larger one is handed on as findings, written in its turn
    // straight to the output, so that it is never held twice.
    void Scanned(const PageJob&, PageOutput& page) override
    {
        if (mWriter.Measure().PageBytes(page.findings) > kWrittenOnTheWorker) {
            page.write = PageOutput::Write::Page;
            return;
        }
        platform::StringSink out;
        mShown.WritePage(page.findings, mFramed, out);
        page.sOut = out.Text();
        page.write = PageOutput::Write::Lines;
    }
    // What stands for the page is written in its place.
    void TooRich(const PageJob&, PageOutput& page) override
    {
        page.write = PageOutput::Write::Refused;
    }
    // What stands for it in the form (in JSON its record), in its place; its message says why.
    void Unreadable(const PageJob&, PageOutput& page) override
    {
        page.write = PageOutput::Write::Unreadable;
    }

private:
    static constexpr int64_t kWrittenOnTheWorker = int64_t(256) << 10;
    const PageWriter& mWriter;
    const PageWriter& mShown;
    const bool mFramed;
};

class FileReport final : public FindingsStep
{
public:
    FileReport(const PageWriter& writer, const platform::OutputFolder& folder)
        : mWriter(writer), mFolder(folder)
    { }

    const OutputMeasure& Measure() const override { return mWriter.Measure(); }

    void Scanned(const PageJob& job, PageOutput& page) override
    {
        // Straight from the findings into the file: a report of up to 64 MiB is never held
        // whole beside them.
        const platform::Status status
            = mFolder.WriteFrom(NameOf(job), [&](platform::ByteSink& sink) {
                  return mWriter.WritePage(page.findings, false, sink);
              });
        page.findings = Findings {};
        Written(status, page);
    }

    // The file holds what stands for the page, when its form has anything for it.
    void TooRich(const PageJob& job, PageOutput& page) override
    {
        platform::StringSink refused;
        mWriter.WriteRefused(page.findings, refused);
        page.findings = Findings {};
        if (!refused.Text().empty())
            Written(mFolder.Write(NameOf(job), refused.Text()), page);
    }

    // The file holds what stands for the page, when its form has anything for it (in JSON its
    // record); its message says why.
    void Unreadable(const PageJob& job, PageOutput& page) override
    {
        platform::StringSink unread;
        mWriter.WriteUnreadable(page.findings, page.sReason, unread);
        if (!unread.Text().empty())
            Written(mFolder.Write(NameOf(job), unread.Text()), page);
    }

private:
    std::string NameOf(const PageJob& job) const
    {
        return job.sRelative + std::string(mWriter.FileSuffix());
    }

    static void Written(const platform::Status& status, PageOutput& page)
    {
        if (status.ok())
            return;
        page.sErr += MessageLine({ "Bericht nicht geschrieben: ", status.ToString() });
        page.nExit = kExitFailed;
    }

    const PageWriter& mWriter;
    const platform::OutputFolder& mFolder;
};

class SiteSummary final : public SummaryStep
{
public:
    SiteSummary(const PageWriter& writer, unsigned nWorkers, platform::SpillFiles& spill)
        : mWriter(writer), mInventory(spill, kInventoryBytes, nWorkers)
    {
        if (writer.ShowsLargestPages())
            mInventory.KeepLargestPages();
    }

    // A page is held to what its own entries take in the summary.
    const OutputMeasure& Measure() const override { return mWriter.InventoryMeasure(); }
    void Scanned(const PageJob&, PageOutput& page) override { mInventory.Add(page.findings); }
    // Nothing of it in the summary.
    void TooRich(const PageJob&, PageOutput&) override { }
    void Unreadable(const PageJob&, PageOutput&) override { }

    platform::Status WriteSummary(platform::ByteSink& sink) override
    {
        return mWriter.WriteInventory(mInventory, sink);
    }

private:
    const PageWriter& mWriter;
    SiteInventory mInventory; // one for all workers
};

class SolePageSummary final : public SummaryStep
{
public:
    SolePageSummary(const PageWriter& writer, unsigned nWorkers, platform::SpillFiles& spill)
        : mWriter(writer), mWorkers(nWorkers), mSpill(spill)
    { }

    const OutputMeasure& Measure() const override { return mWriter.InventoryMeasure(); }
    void Scanned(const PageJob&, PageOutput& page) override
    {
        mSolePage = std::move(page.findings);
    }
    // Nothing of it: the summary is that of no page.
    void TooRich(const PageJob&, PageOutput&) override { }
    void Unreadable(const PageJob&, PageOutput&) override { }

    platform::Status WriteSummary(platform::ByteSink& sink) override
    {
        if (mSolePage) {
            PageSummary page(*mSolePage);
            return mWriter.WriteInventory(page, sink);
        }
        SiteInventory none(mSpill, kInventoryBytes, mWorkers);
        return mWriter.WriteInventory(none, sink);
    }

private:
    const PageWriter& mWriter;
    const unsigned mWorkers;
    platform::SpillFiles& mSpill; // for the inventory of no page, which never needs it
    std::optional<Findings> mSolePage; // the findings of the one page, for its summary
};

} // namespace

std::unique_ptr<FindingsStep> MakeOrderedReport(const PageWriter& writer, const PageWriter& shown,
                                                bool bFramed)
{
    return std::make_unique<OrderedReport>(writer, shown, bFramed);
}

std::unique_ptr<FindingsStep> MakeFileReport(const PageWriter& writer,
                                             const platform::OutputFolder& folder)
{
    return std::make_unique<FileReport>(writer, folder);
}

std::unique_ptr<SummaryStep> MakeSiteSummary(const PageWriter& writer, unsigned nWorkers,
                                             platform::SpillFiles& spill)
{
    return std::make_unique<SiteSummary>(writer, nWorkers, spill);
}

std::unique_ptr<SummaryStep> MakeSolePageSummary(const PageWriter& writer, unsigned nWorkers,
                                                 platform::SpillFiles& spill)
{
    return std::make_unique<SolePageSummary>(writer, nWorkers, spill);
}
