/*
 * Picks the writer for the output format; bEscapeNames reaches the text writer alone.
 */
#include "cli/PageWriter.h"

#include "cli/JsonPageWriter.h"
#include "cli/TextPageWriter.h"

std::unique_ptr<PageWriter> MakePageWriter(OutputFormat format, bool bEscapeNames)
{
    if (format == OutputFormat::Json)
        return std::make_unique<JsonPageWriter>();
    return std::make_unique<TextPageWriter>(bEscapeNames);
}
