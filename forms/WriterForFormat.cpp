#include "forms/WriterForFormat.h"

#include "forms/CheckWriters.h"
#include "forms/HtmlPageWriter.h"
#include "forms/HtmlProblemWriter.h"
#include "forms/JsonPageWriter.h"
#include "forms/MarkdownWriters.h"
#include "forms/TextPageWriter.h"

std::unique_ptr<PageWriter> MakePageWriter(OutputFormat format, bool bForTerminal,
                                           const ReportContext& context)
{
    if (format == OutputFormat::Json)
        return std::make_unique<JsonPageWriter>();
    if (format == OutputFormat::Html)
        return std::make_unique<HtmlPageWriter>(context);
    if (format == OutputFormat::Markdown)
        return std::make_unique<MarkdownPageWriter>(context);
    return std::make_unique<TextPageWriter>(bForTerminal);
}

std::unique_ptr<ProblemWriter> MakeProblemWriter(OutputFormat format, bool bRemote,
                                                 std::vector<ProblemKind> remoteRules,
                                                 const ReportContext& context)
{
    switch (format) {
    case OutputFormat::Html:
        return std::make_unique<HtmlProblemWriter>(context);
    case OutputFormat::Markdown:
        return std::make_unique<MarkdownProblemWriter>(context);
    case OutputFormat::Json:
        return std::make_unique<JsonProblemWriter>();
    case OutputFormat::Sarif:
        return std::make_unique<SarifProblemWriter>(bRemote, std::move(remoteRules), context.roots);
    case OutputFormat::Text:
        break;
    }
    return std::make_unique<TextProblemWriter>();
}
