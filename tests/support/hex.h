// Attribute masks and code sets in failure messages, written as the code
// writes them: in hexadecimal ("0x0012"), so a wrong bit is seen at once.
#pragma once

#include <cstdio>
#include <string>

namespace ej::test {

inline std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

}  // namespace ej::test
