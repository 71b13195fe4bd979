#include "platform/input_text.h"

#include <gtest/gtest.h>

#include <QString>

namespace orvella {
namespace {

struct TypedCase {
    const char* typed;
    const char* plain;
};

class InputText : public ::testing::TestWithParam<TypedCase> {};

TEST_P(InputText, IsMadePlainAsTheTableSays)
{
    EXPECT_EQ(NormalizeInputText(GetParam().typed), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InputText,
    ::testing::Values(
        TypedCase{"１２．５", "12.5"},
        TypedCase{"－３，０００", "-3,000"},
        TypedCase{"＋０９", "+09"},
        // Both ends of the full-width block, and the characters just outside
        // it: the half-width katakana start at U+FF61, ｟ U+FF5F has no ASCII
        // form, and ￥ U+FFE5 is no backslash.
        TypedCase{"！～", "!~"},
        TypedCase{"｟｡ｱ￥", "｟｡ｱ￥"},
        TypedCase{"Ａ４　ラベル", "A4 ラベル"},
        TypedCase{"山田　太郎", "山田 太郎"},
        TypedCase{"、。〇一二", "、。〇一二"},
        TypedCase{"plain 1.5", "plain 1.5"},
        TypedCase{"", ""},
        // Bytes that form no character stay, and do not swallow what follows.
        TypedCase{"\xFF１\xE3\x80", "\xFF" "1\xE3\x80"}));

// Unicode's compatibility mapping (NFKC, through Qt) is the reference for
// every character the normaliser changes; of the rest of NFKC (①, ², ﾊ)
// it takes nothing, so the count pins that only the 94 full-width ASCII
// characters and the ideographic space change.
TEST(InputText, ChangesExactlyTheFullWidthAsciiAndTheIdeographicSpaceAsUnicodeDoes)
{
    int changed = 0;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const char32_t plain = NormalizeInputChar(c);
        if (plain == c)
            continue;
        ++changed;
        const QString compatible = QString(QChar(char16_t(c))).normalized(QString::NormalizationForm_KC);
        ASSERT_EQ(compatible, QString(QChar(char16_t(plain)))) << std::hex << unsigned(c);
    }
    EXPECT_EQ(changed, 95);
}

}  // namespace
}  // namespace orvella
