// Conversion between the program's Shift-JIS and the host's UTF-8.
#include <iconv.h>

#include <string>

#include "platform/iconv_all.h"
#include "platform/platform.h"

namespace ej {
namespace {

// Converts with iconv; on an unconvertible sequence either skips one byte
// (writing the replacement) or gives up. Returns false when it gave up or
// replaced anything.
bool convert(const char* to, const char* from, const std::string& in, std::string* out,
             const char* replacement) {
    out->clear();
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    bool clean = iconv_all(cd, in.data(), in.size(), out,
                           [replacement](const unsigned char*, std::size_t, std::string* text) {
                               if (replacement == nullptr) return std::size_t{0};
                               text->append(replacement);
                               return std::size_t{1};
                           });
    iconv_close(cd);
    return clean;
}

}  // namespace

std::string sjis_to_utf8(const std::string& sjis) {
    std::string out;
    convert("UTF-8", "CP932", sjis, &out, "?");
    return out;
}

bool utf8_to_sjis(const std::string& utf8, std::string* sjis) {
    return convert("CP932", "UTF-8", utf8, sjis, nullptr);
}

}  // namespace ej
