// The conversion loop the platform's character-set code shares (internal to
// src/platform).
#pragma once
#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace ej {

// True for the first byte of a two-byte Shift-JIS character.
inline bool is_sjis_lead_byte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Converts all of `in` with the descriptor, appending to `out`. At a sequence
// the descriptor cannot convert, `on_bad(at, left, out)` appends whatever
// stands in for it and returns how many bytes to skip; 0 ends the conversion
// there. Returns false when any sequence could not be converted.
template <typename OnBad>
bool iconv_all(iconv_t cd, const char* in, std::size_t size, std::string* out, OnBad on_bad) {
    bool clean = true;
    char* src = const_cast<char*>(in);
    std::size_t src_left = size;
    char buffer[512];
    while (src_left > 0) {
        char* dst = buffer;
        std::size_t dst_left = sizeof buffer;
        std::size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
        out->append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            clean = false;
            std::size_t skip = on_bad(reinterpret_cast<const unsigned char*>(src), src_left, out);
            if (skip == 0) break;
            src += skip;
            src_left -= skip;
        }
    }
    return clean;
}

}  // namespace ej
