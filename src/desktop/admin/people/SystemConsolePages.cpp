#include "desktop/admin/AdminConsolePages.h"
#include "desktop/admin/AdminConsoleScreen.h"

namespace Vantrel::Desktop {

void addSystemConsolePages(AdminConsoleRegistry& registry, AdminConsoleScreen& console)
{
    (void)registry;
    (void)console;
}

} // namespace Vantrel::Desktop
