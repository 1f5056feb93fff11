#include "forms/WriterForFormat.h"

#include "forms/CheckWriters.h"
#include "forms/JsonPageWriter.h"
#include "forms/TextPageWriter.h"

std::unique_ptr<PageWriter> MakePageWriter(OutputFormat format, bool bForTerminal)
{
    if (format == OutputFormat::Json)
        return std::make_unique<JsonPageWriter>();
    return std::make_unique<TextPageWriter>(bForTerminal);
}

std::unique_ptr<ProblemWriter> MakeProblemWriter(OutputFormat format, bool bRemote,
                                                 std::vector<ProblemKind> remoteRules,
                                                 const std::vector<std::string>& roots)
{
    switch (format) {
    case OutputFormat::Json:
        return std::make_unique<JsonProblemWriter>();
    case OutputFormat::Sarif:
        return std::make_unique<SarifProblemWriter>(bRemote, std::move(remoteRules), roots);
    case OutputFormat::Text:
        break;
    }
    return std::make_unique<TextProblemWriter>();
}
