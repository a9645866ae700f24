// The conjugation against the verb forms worked out by hand in
// bench/corpus/conjugation_forms.tsv: every godan row, ichidan, 来る, する, a
// する-noun, ある and である, in each form the flags of a clause can ask for.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "japanese/japanese.h"
#include "platform/platform.h"

namespace ej {
namespace {

constexpr std::uint16_t CAU = ClauseFlags::causative;
constexpr std::uint16_t PAS = ClauseFlags::passive;
constexpr std::uint16_t NEG = ClauseFlags::negative;
constexpr std::uint16_t POT = ClauseFlags::potential;
constexpr std::uint16_t PER = ClauseFlags::permission;
constexpr std::uint16_t OBL = ClauseFlags::obligation;
constexpr std::uint16_t PAST = ClauseFlags::past;

// A column of the table and the flags that ask for its form. The て-form is
// what stands before はいけない in the prohibition; the progressive and the
// polite forms are no conjugation of one verb here and are not compared.
struct Column {
    const char* name;
    std::uint16_t verb_flags;
    std::uint16_t clause_flags;
    const char* cut;  // a tail to remove from the result, or null
};
const Column columns[] = {
    {"plain", 0, 0, nullptr},
    {"past", 0, PAST, nullptr},
    {"te", NEG | OBL, 0, "はいけない"},
    {"negative", NEG, 0, nullptr},
    {"past_negative", NEG, PAST, nullptr},
    {"potential", POT, 0, nullptr},
    {"potential_negative", POT | NEG, 0, nullptr},
    {"potential_past", POT, PAST, nullptr},
    {"passive", PAS, 0, nullptr},
    {"passive_past", PAS, PAST, nullptr},
    {"causative", CAU, 0, nullptr},
    {"causative_past", CAU, PAST, nullptr},
    {"causative_passive", CAU | PAS, 0, nullptr},
    {"obligation", OBL, 0, nullptr},
    {"prohibition", NEG | OBL, 0, nullptr},
    {"permission", PER, 0, nullptr},
};

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

std::string conjugated(const std::string& stored, const Column& column) {
    ConjugationArea area;
    set_conjugation_input(&area, stored.c_str());
    ClauseFlags flags;
    flags.verb_flags = column.verb_flags;
    flags.clause_flags = column.clause_flags;
    verb_form(&area, &flags);
    std::string result = area.result;
    if (column.cut != nullptr) {
        const std::string cut = column.cut;
        if (result.size() >= cut.size() &&
            result.compare(result.size() - cut.size(), cut.size(), cut) == 0)
            result.resize(result.size() - cut.size());
    }
    return result;
}

TEST(ConjugationForms, EveryVerbOfTheTableInEveryForm) {
    std::ifstream in(std::string(EJ_SOURCE_DIR) + "/bench/corpus/conjugation_forms.tsv");
    ASSERT_TRUE(in.good()) << "bench/corpus/conjugation_forms.tsv is missing";
    std::string line;
    std::vector<std::string> names;  // the column names of the last comment line
    int verbs = 0, compared = 0;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line[0] == '#') {
            if (line.rfind("# stored\t", 0) == 0) names = split_tabs(line.substr(2));
            continue;
        }
        ASSERT_FALSE(names.empty()) << "no column names before the first verb";
        const std::vector<std::string> fields = split_tabs(line);
        ASSERT_EQ(fields.size(), names.size()) << line;
        std::string stored;
        ASSERT_TRUE(utf8_to_sjis(fields[0], &stored)) << line;
        ++verbs;
        for (const Column& column : columns) {
            std::size_t i = 0;
            while (i < names.size() && names[i] != column.name) ++i;
            ASSERT_LT(i, names.size()) << "no column " << column.name;
            if (fields[i] == "-") continue;  // a form the verb does not have
            std::string expected;
            ASSERT_TRUE(utf8_to_sjis(fields[i], &expected)) << fields[i];
            const std::string got = conjugated(stored, column);
            EXPECT_EQ(got, expected) << fields[0] << " " << column.name << ": got "
                                     << sjis_to_utf8(got) << ", want " << fields[i];
            ++compared;
        }
    }
    // Nine godan rows and 行く, two ichidan verbs, 来る, two する verbs, ある, である.
    EXPECT_GE(verbs, 17);
    EXPECT_GE(compared, 200);
}

}  // namespace
}  // namespace ej
