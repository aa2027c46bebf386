/*
 * Joins the localised name of a failed section and the text AppError derives from the thrown
 * exception into one line, which runFullLoad collects per list.
 */
#include "client/presentation/shared/CursorPagedLists.h"

#include "architecture/presentation/LocalizedStringResource.h"
#include "client/text/LocalizedText.h"

namespace Vantrel::CursorPagedLists {

std::string failureLine(std::string_view sectionName, const std::exception_ptr& failure)
{
    return LocalizedText::resolved(Architecture::LocalizedStringResource(std::string(sectionName))) + ": " +
           Architecture::AppError(failure).description();
}

} // namespace Vantrel::CursorPagedLists
