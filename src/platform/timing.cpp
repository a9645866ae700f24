// Time: the delay that holds a note on the status line.
#include <cerrno>
#include <ctime>

#include "platform/platform.h"
#include "platform/platform_state.h"

namespace ej {

void delay_ms(unsigned milliseconds) {
    con_flush();
    double ms = milliseconds * platform_state.delay_factor;
    if (ms <= 0) return;
    timespec wait;
    wait.tv_sec = static_cast<time_t>(ms / 1000);
    wait.tv_nsec = static_cast<long>((ms - static_cast<double>(wait.tv_sec) * 1000.0) * 1e6);
    timespec left;
    while (nanosleep(&wait, &left) != 0 && errno == EINTR) wait = left;
}

void delay_scale(double factor) {
    platform_state.delay_factor = factor;
}

}  // namespace ej
