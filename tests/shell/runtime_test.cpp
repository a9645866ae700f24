/*
 * Checks that append_text builds up a heap string from null, empty and double-byte pieces, which
 * the caller releases with free.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "shell/shell.h"

namespace ej {
namespace {

TEST(AppendText, EmptyToNullGivesFreshEmptyString) {
    char* s = append_text(nullptr, "");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s, "");
    std::free(s);
}

TEST(AppendText, GrowsOwnedStringPieceByPiece) {
    char* s = append_text(nullptr, "ab");
    // A null piece adds nothing, so the text stays "ab".
    s = append_text(s, nullptr);
    s = append_text(s, "日本");
    EXPECT_STREQ(s, "ab日本");
    EXPECT_EQ(std::strlen(s), 6u);  // two double-byte characters in Shift-JIS
    std::free(s);
}

}  // namespace
}  // namespace ej
