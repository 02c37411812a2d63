// kemrulctl support-bundle FILE.zip: what an operator sends when asking for help, without windows.
#include "app/SupportBundle.h"
#include "ctl/Ctl.h"

namespace kemrul::ctl {

int runSupportBundle(const Invocation &call)
{
    if (call.args.size() != 1 || call.args[0].isEmpty())
        return usageError(call, QStringLiteral("expected: support-bundle FILE.zip"));
    // A failure to write throws; the program's top tells it and exits 1.
    const QStringList names = WriteSupportBundle(call.args[0], QStringLiteral("kemrulctl"));
    printTo(stdout, QStringLiteral("support bundle: %1 (%2)\n").arg(call.args[0], names.join(QStringLiteral(", "))));
    return Answered;
}

} // namespace kemrul::ctl
