// Kept apart: the kernel's termios2 header cannot share a translation unit with <termios.h>.
#include <asm/ioctls.h>
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdint>

namespace kemrul::sim {

std::uint32_t terminalLineSpeed(int fd)
{
    struct termios2 t {};
    if (::ioctl(fd, TCGETS2, &t) != 0)
        return 0;
    // The kernel fills c_ospeed for standard rates as well as for BOTHER.
    return t.c_ospeed;
}

} // namespace kemrul::sim
