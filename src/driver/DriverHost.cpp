/*
 * Holds the single process-wide DriverMarks, created on first use.
 */
#include "driver/DriverHost.h"

namespace kemrul {

DriverMarks &driverMarks()
{
    static DriverMarks marks;
    return marks;
}

} // namespace kemrul
