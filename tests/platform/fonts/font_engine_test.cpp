#include "platform/fonts/fake_font_engine.h"
#include "platform/fonts/font_engine.h"
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdio>
#include <sstream>

namespace orvella {
namespace {

std::string fontFile(const char* family)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    std::string path;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

TLogFont logFont(const std::string& face, int32_t height)
{
    TLogFont font;
    font.FaceName = face;
    font.Height = height;
    font.CharSet = SHIFTJIS_CHARSET;
    return font;
}

// FreeType's own reading of the font file, independent of the engine.
class FreeTypeReference : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(FT_Init_FreeType(&library_), 0);
        ASSERT_EQ(FT_New_Face(library_, fontFile("IPAGothic").c_str(), 0, &face_), 0);
        os2_ = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        ASSERT_NE(os2_, nullptr);
    }
    void TearDown() override
    {
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    long scaled(long fontUnits, double em) const { return std::lround(fontUnits * em / face_->units_per_EM); }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    TT_OS2* os2_ = nullptr;
};

TEST_F(FreeTypeReference, MetricsFollowTheWindowsAscentAndDescent)
{
    for (const int32_t height : {-100, -35, -254}) {
        const auto font = FontEngine().CreateFont(logFont("IPAGothic", height));
        const TTextMetric metric = font->TextMetric();
        const double em = -height;
        EXPECT_EQ(metric.Ascent, scaled(os2_->usWinAscent, em)) << height;
        EXPECT_EQ(metric.Descent, scaled(os2_->usWinDescent, em)) << height;
        EXPECT_EQ(metric.Height, metric.Ascent + metric.Descent);
        EXPECT_EQ(metric.InternalLeading, metric.Height + height);
        EXPECT_EQ(metric.AveCharWidth, scaled(os2_->xAvgCharWidth, em));
        EXPECT_EQ(metric.MaxCharWidth, scaled(face_->max_advance_width, em));
        EXPECT_EQ(font->OutlineMetrics().UnderscorePosition, scaled(face_->underline_position, em));
        EXPECT_EQ(font->OutlineMetrics().StrikeoutPosition, scaled(os2_->yStrikeoutPosition, em));
    }
    // A positive height is the cell height, met exactly.
    EXPECT_EQ(FontEngine().CreateFont(logFont("IPAGothic", 100))->TextMetric().Height, 100);
}

TEST_F(FreeTypeReference, AbcWidthsComeFromTheGlyphBox)
{
    const auto font = FontEngine().CreateFont(logFont("IPAGothic", -1000));
    for (const char32_t character : {U'A', U'g', U'あ', U'漢'}) {
        ASSERT_EQ(FT_Load_Char(face_, character, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
        const FT_Glyph_Metrics& m = face_->glyph->metrics;
        const TABC abc = font->CharABC(character);
        EXPECT_NEAR(abc.A, scaled(m.horiBearingX, 1000), 1) << uint32_t(character);
        EXPECT_NEAR(abc.B, scaled(m.width, 1000), 1) << uint32_t(character);
        EXPECT_EQ(abc.Advance(), scaled(m.horiAdvance, 1000)) << uint32_t(character);
    }
    EXPECT_EQ(font->CharABC(U' ').B, 0);
}

// HarfBuzz's own command-line shaper, run on the same file.
std::vector<uint32_t> hbShapeVertical(const std::string& text)
{
    const std::string command = "hb-shape --direction=ttb --language=ja --features=-kern,-liga,-vkrn,-vpal "
                                "--no-glyph-names --no-positions --no-clusters '" +
                                fontFile("IPAGothic") + "' '" + text + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::vector<uint32_t> ids;
    if (!pipe)
        return ids;
    char line[1024] = {};
    if (std::fgets(line, sizeof line, pipe)) {
        std::string output(line);
        for (char& c : output)
            if (c == '[' || c == ']' || c == '|')
                c = ' ';
        std::istringstream words(output);
        uint32_t id;
        while (words >> id)
            ids.push_back(id);
    }
    pclose(pipe);
    return ids;
}

TEST(VerticalFace, UprightCharactersUseTheVerticalForms)
{
    const std::string text = "ー（。ゃッ";
    const auto vertical = FontEngine().CreateFont(logFont("@IPAGothic", -100));
    const auto horizontal = FontEngine().CreateFont(logFont("IPAGothic", -100));
    const auto run = vertical->Layout(text);
    const auto flat = horizontal->Layout(text);
    std::vector<uint32_t> ids;
    for (const TPlacedGlyph& glyph : run->Glyphs) {
        EXPECT_TRUE(glyph.Upright);
        ids.push_back(glyph.GlyphId);
    }
    EXPECT_EQ(ids, hbShapeVertical(text));
    ASSERT_EQ(flat->Glyphs.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_NE(flat->Glyphs[i].GlyphId, ids[i]) << "character " << i << " has no vertical form";
}

TEST(VerticalFace, LatinLiesSidewaysAndKanjiStandsInTheCell)
{
    const auto font = FontEngine().CreateFont(logFont("@ＭＳ ゴシック", -100));
    const auto run = font->Layout("A漢");
    ASSERT_EQ(run->Glyphs.size(), 2u);
    EXPECT_FALSE(run->Glyphs[0].Upright);
    EXPECT_TRUE(run->Glyphs[1].Upright);
    EXPECT_EQ(run->Glyphs[1].X, run->Glyphs[0].Advance);
    // The upright glyph's ink lies across the run within the cell, around its middle.
    QPainterPath kanji;
    font->CharOutline(U'漢').AddTo(kanji);
    const QRectF ink = kanji.boundingRect();
    const TTextMetric metric = font->TextMetric();
    EXPECT_GE(ink.top(), -metric.Ascent);
    EXPECT_LE(ink.bottom(), metric.Descent);
    EXPECT_NEAR(ink.center().y(), (metric.Descent - metric.Ascent) / 2.0, 8);
    EXPECT_GE(ink.left(), 0);
    EXPECT_LE(ink.right(), 100);
}

TEST(EscapementTransform, PlacesEachGlyphAlongTheTurnedRun)
{
    const auto font = FontEngine().CreateFont(logFont("IPAGothic", -100));
    const auto run = font->Layout("ABC");
    struct Case {
        int32_t escapement;
        double dx, dy;  // page direction of the run
    };
    for (const Case& c : {Case{0, 1, 0}, Case{900, 0, -1}, Case{2700, 0, 1}, Case{1800, -1, 0},
                          Case{450, std::sqrt(0.5), -std::sqrt(0.5)}, Case{-900, 0, 1}}) {
        const QTransform transform = RunTransform(c.escapement, 500, 400);
        for (const TPlacedGlyph& glyph : run->Glyphs) {
            const QPointF at = transform.map(QPointF(glyph.X, 0));
            EXPECT_NEAR(at.x(), 500 + glyph.X * c.dx, 1e-9) << c.escapement;
            EXPECT_NEAR(at.y(), 400 + glyph.X * c.dy, 1e-9) << c.escapement;
        }
        // The ascent side of the run lies to the left of its direction.
        const QPointF up = transform.map(QPointF(0, -1)) - QPointF(500, 400);
        EXPECT_NEAR(up.x(), c.dy, 1e-9);
        EXPECT_NEAR(up.y(), -c.dx, 1e-9);
    }
}

// --- bold and italic ---------------------------------------------------------

// A run's glyphs filled black on a white-is-zero coverage image, the run's
// baseline 3/4 of the way down.
QImage inkOf(const TGlyphRun& run, int em)
{
    QImage image(run.Advance + em, 2 * em, QImage::Format_Alpha8);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(em / 2.0, 1.5 * em);
    for (const TPlacedGlyph& glyph : run.Glyphs)
        painter.fillPath(glyph.Path, Qt::black);
    return image;
}

struct Ink {
    double amount = 0;     // the sum of coverage, in full pixels
    double topX = 0;       // the ink's mean x in the top third of its rows
    double bottomX = 0;    // and in the bottom third
};

Ink measureInk(const QImage& image)
{
    int first = image.height(), last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.constScanLine(y)[x] != 0) {
                first = std::min(first, y);
                last = std::max(last, y);
            }
    Ink ink;
    const int third = (last - first + 1) / 3;
    double topSum = 0, topWeight = 0, bottomSum = 0, bottomWeight = 0;
    for (int y = first; y <= last; ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double a = image.constScanLine(y)[x] / 255.0;
            ink.amount += a;
            if (y < first + third) {
                topSum += a * x;
                topWeight += a;
            } else if (y > last - third) {
                bottomSum += a * x;
                bottomWeight += a;
            }
        }
    ink.topX = topWeight > 0 ? topSum / topWeight : 0;
    ink.bottomX = bottomWeight > 0 ? bottomSum / bottomWeight : 0;
    return ink;
}

Ink inkOfText(const std::string& face, const std::string& text, bool bold, bool italic)
{
    constexpr int kEm = 120;
    TLogFont font = logFont(face, -kEm);
    font.Weight = bold ? FW_BOLD : FW_NORMAL;
    font.Italic = italic;
    return measureInk(inkOf(*FontEngine().CreateFont(font)->Layout(text), kEm));
}

// The Japanese families have one regular file each: fontconfig answers a
// bold or italic request with that file, saying only that it is to be
// emboldened or sheared, and the engine must thicken and slant it itself.
class SyntheticStyle : public ::testing::TestWithParam<const char*> {};

TEST_P(SyntheticStyle, RegularJapaneseFilesAreThickenedAndSlanted)
{
    const std::string face = GetParam();
    const Ink regular = inkOfText(face, "日本語", false, false);
    const Ink bold = inkOfText(face, "日本語", true, false);
    const Ink italic = inkOfText(face, "日本語", false, true);
    ASSERT_GT(regular.amount, 1000);
    EXPECT_GT(bold.amount, regular.amount * 1.15);
    // Slanted by about 12 degrees: the top of the ink lies right of its foot
    // by about a fifth of the two thirds of its height between them.
    const double lean = (italic.topX - italic.bottomX) - (regular.topX - regular.bottomX);
    EXPECT_GT(lean, 8);
    EXPECT_NEAR(italic.amount, regular.amount, regular.amount * 0.02);
}

INSTANTIATE_TEST_SUITE_P(Families, SyntheticStyle,
                         ::testing::Values("IPAGothic", "IPAMincho", "IPAexGothic", "IPAexMincho", "ＭＳ Ｐゴシック"));

// A family with real bold and oblique files draws them as they are: its
// widths and ink are the file's own, not thickened or slanted once more.
TEST(RealStyle, BoldAndObliqueFilesAreNotSynthesisedAgain)
{
    struct Case {
        bool bold, italic;
        const char* file;
    };
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const Case& c : {Case{true, false, "DejaVu Sans:bold"}, Case{false, true, "DejaVu Sans:oblique"},
                          Case{true, true, "DejaVu Sans:bold:oblique"}}) {
        SCOPED_TRACE(c.file);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, fontFile(c.file).c_str(), 0, &face), 0);
        TLogFont request = logFont("DejaVu Sans", -face->units_per_EM);
        request.Weight = c.bold ? FW_BOLD : FW_NORMAL;
        request.Italic = c.italic;
        const auto font = FontEngine().CreateFont(request);
        for (const char32_t character : {U'H', U'l', U'o'}) {
            ASSERT_EQ(FT_Load_Char(face, character, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
            const TABC abc = font->CharABC(character);
            EXPECT_EQ(abc.Advance(), face->glyph->metrics.horiAdvance) << uint32_t(character);
            EXPECT_NEAR(abc.B, face->glyph->metrics.width, 1) << uint32_t(character);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

// --- characters the font lacks ---------------------------------------------

// fontconfig's own pick of a file for a character missing from `family`:
// the best match for the family and Japanese among those that have it.
std::string fileHaving(const std::string& family, char32_t character)
{
    char pattern[160];
    std::snprintf(pattern, sizeof pattern, "%s:lang=ja:charset=%x", family.c_str(), unsigned(character));
    return fontFile(pattern);
}

// The character's glyph box straight from a file, in pixels of an em.
QRectF glyphBox(const std::string& file, char32_t character, double em)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    QRectF box;
    if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, file.c_str(), 0, &face) == 0 &&
        FT_Load_Char(face, character, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        const double s = em / face->units_per_EM;
        box = QRectF(m.horiBearingX * s, -m.horiBearingY * s, m.width * s, m.height * s);
    }
    if (face)
        FT_Done_Face(face);
    if (library)
        FT_Done_FreeType(library);
    return box;
}

double advanceIn(const std::string& file, char32_t character, double em)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    double advance = 0;
    if (FT_Init_FreeType(&library) == 0 && FT_New_Face(library, file.c_str(), 0, &face) == 0 &&
        FT_Load_Char(face, character, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
        advance = face->glyph->metrics.horiAdvance * em / face->units_per_EM;
    if (face)
        FT_Done_Face(face);
    if (library)
        FT_Done_FreeType(library);
    return advance;
}

// Japanese in a Latin font, a Latin script in a Japanese font: the missing
// characters come, with their widths, from the file fontconfig picks for
// them, at the font's em; the font's own characters stay its own.
TEST(FallbackFace, MissingCharactersComeFromTheFaceThatHasThem)
{
    struct Case {
        const char* family;
        std::u32string text;
        std::vector<bool> own;  // whether each character is the font's own
    };
    constexpr double kEm = 200;
    for (const Case& c : {Case{"DejaVu Sans", U"A日本語B", {true, false, false, false, true}},
                          Case{"IPAGothic", U"aԱაb", {true, false, false, true}}}) {
        SCOPED_TRACE(c.family);
        const auto font = FontEngine().CreateFont(logFont(c.family, -int32_t(kEm)));
        std::string utf8;
        for (const char32_t character : c.text)
            Utf8Append(utf8, character);
        const auto run = font->Layout(utf8);
        ASSERT_EQ(run->Glyphs.size(), c.text.size());
        double pen = 0;
        for (std::size_t i = 0; i < c.text.size(); ++i) {
            const TPlacedGlyph& glyph = run->Glyphs[i];
            const char32_t character = c.text[i];
            SCOPED_TRACE(uint32_t(character));
            EXPECT_NE(glyph.GlyphId, 0u) << "drawn as the missing-glyph box";
            EXPECT_EQ(glyph.Face == 0, c.own[i]);
            EXPECT_DOUBLE_EQ(glyph.X, pen);
            pen += glyph.Advance;
            const std::string file = c.own[i] ? fontFile(c.family) : fileHaving(c.family, character);
            EXPECT_NEAR(glyph.Advance, advanceIn(file, character, kEm), 0.5);
            const QRectF want = glyphBox(file, character, kEm).translated(glyph.X, 0);
            const QRectF ink = glyph.Path.boundingRect();
            EXPECT_NEAR(ink.left(), want.left(), 0.5);
            EXPECT_NEAR(ink.top(), want.top(), 0.5);
            EXPECT_NEAR(ink.right(), want.right(), 0.5);
            EXPECT_NEAR(ink.bottom(), want.bottom(), 0.5);
            // The single-character answers agree with the run.
            EXPECT_EQ(font->CharABC(character).Advance(), glyph.Advance);
        }
        EXPECT_EQ(run->Advance, int32_t(pen));
    }
}

// The cell of a run holds the faces its characters came from: DejaVu
// Sans reaches higher and lower than the IPA fonts.
TEST(FallbackFace, TheRunsCellGrowsToTheFaceUsed)
{
    const auto font = FontEngine().CreateFont(logFont("IPAGothic", -2048));
    const TTextMetric metric = font->TextMetric();
    const auto own = font->Layout("abc");
    EXPECT_EQ(own->Ascent, metric.Ascent);
    EXPECT_EQ(own->Descent, metric.Descent);

    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, fileHaving("IPAGothic", U'Ա').c_str(), 0, &face), 0);
    const auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    ASSERT_NE(os2, nullptr);
    const auto mixed = font->Layout("aԱ");
    EXPECT_EQ(mixed->Ascent, std::max<long>(metric.Ascent, std::lround(os2->usWinAscent * 2048.0 / face->units_per_EM)));
    EXPECT_EQ(mixed->Descent, std::max<long>(metric.Descent, std::lround(os2->usWinDescent * 2048.0 / face->units_per_EM)));
    EXPECT_GT(mixed->Ascent, metric.Ascent);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// A character no installed face has stays the font's missing-glyph box,
// and the characters beside it stay where they were.
TEST(FallbackFace, ACharacterNobodyHasStaysTheMissingGlyph)
{
    const auto font = FontEngine().CreateFont(logFont("DejaVu Sans", -100));
    const auto run = font->Layout("A\U0010FFFDB");
    ASSERT_EQ(run->Glyphs.size(), 3u);
    EXPECT_EQ(run->Glyphs[1].GlyphId, 0u);
    EXPECT_EQ(run->Glyphs[1].Face, 0u);
    EXPECT_EQ(run->Glyphs[2].X, run->Glyphs[0].Advance + run->Glyphs[1].Advance);
}

// Bold, italic and vertical text in a font without Japanese: the borrowed
// glyphs are thickened, slanted and stood upright like the font's own.
TEST(FallbackFace, BorrowedGlyphsTakeTheTextsStyle)
{
    const Ink regular = inkOfText("DejaVu Sans", "日本語", false, false);
    const Ink bold = inkOfText("DejaVu Sans", "日本語", true, false);
    const Ink italic = inkOfText("DejaVu Sans", "日本語", false, true);
    ASSERT_GT(regular.amount, 1000);
    EXPECT_GT(bold.amount, regular.amount * 1.15);
    EXPECT_GT((italic.topX - italic.bottomX) - (regular.topX - regular.bottomX), 8);

    TLogFont vertical = logFont("@DejaVu Sans", -100);
    vertical.Escapement = 2700;
    const auto run = FontEngine().CreateFont(vertical)->Layout("日ー");
    ASSERT_EQ(run->Glyphs.size(), 2u);
    for (const TPlacedGlyph& glyph : run->Glyphs) {
        EXPECT_TRUE(glyph.Upright);
        EXPECT_NE(glyph.Face, 0u);
        EXPECT_EQ(glyph.Advance, 100);
    }
    // The long vowel mark takes its vertical form from the borrowed face.
    const auto flat = FontEngine().CreateFont(logFont("DejaVu Sans", -100))->Layout("ー");
    EXPECT_NE(run->Glyphs[1].GlyphId, flat->Glyphs[0].GlyphId);
}

struct SubstitutionCase {
    const char* face;
    const char* family;
};

class Substitution : public ::testing::TestWithParam<SubstitutionCase> {};

TEST_P(Substitution, NamesMapToInstalledFamilies)
{
    EXPECT_EQ(FontEngine().CreateFont(logFont(GetParam().face, -24))->FamilyName(), GetParam().family);
}

INSTANTIATE_TEST_SUITE_P(Table, Substitution, ::testing::Values(
    SubstitutionCase{"ＭＳ ゴシック", "IPAGothic"}, SubstitutionCase{"MS Gothic", "IPAGothic"},
    SubstitutionCase{"ＭＳ Ｐゴシック", "IPAPGothic"}, SubstitutionCase{"ms pgothic", "IPAPGothic"},
    SubstitutionCase{"ＭＳ 明朝", "IPAMincho"}, SubstitutionCase{"@ＭＳ Ｐ明朝", "IPAPMincho"},
    SubstitutionCase{"MS UI Gothic", "IPAPGothic"}, SubstitutionCase{"IPAexMincho", "IPAexMincho"},
    SubstitutionCase{"DejaVu Sans", "DejaVu Sans"},
    SubstitutionCase{"No Such Face", "IPAPGothic"},   // falls back to a Japanese font
    SubstitutionCase{"", "IPAPGothic"}));

TEST(FontList, ListsFamiliesWithTheirCharsetsAndVerticalFaces)
{
    const std::vector<TFontFamilyInfo> families = FontEngine().Families();
    auto charsetOf = [&](const std::string& name) -> int {
        for (const TFontFamilyInfo& family : families)
            if (family.Name == name)
                return family.CharSet;
        return -1;
    };
    EXPECT_EQ(charsetOf("IPAGothic"), SHIFTJIS_CHARSET);
    EXPECT_EQ(charsetOf("@IPAGothic"), SHIFTJIS_CHARSET);
    EXPECT_EQ(charsetOf("ＭＳ Ｐゴシック"), SHIFTJIS_CHARSET);
    EXPECT_EQ(charsetOf("@ＭＳ Ｐゴシック"), SHIFTJIS_CHARSET);
    EXPECT_EQ(charsetOf("DejaVu Sans"), ANSI_CHARSET);
    EXPECT_EQ(charsetOf("@DejaVu Sans"), -1);
    EXPECT_TRUE(FontEngine().IsInstalled("@ＭＳ 明朝"));
    EXPECT_FALSE(FontEngine().IsInstalled("No Such Face"));
}

TEST(FontEngineSwap, TestsCanInstallTheFixedMetricsEngine)
{
    SetFontEngine(std::make_shared<TFakeFontEngine>());
    const auto font = FontEngine().CreateFont(logFont("Anything", -20));
    EXPECT_EQ(font->TextMetric().Ascent, 16);
    EXPECT_EQ(font->TextWidth("aあ"), 30);
    EXPECT_EQ(font->CharABC(U'i'), (TABC{0, 2, 8}));
    SetFontEngine(nullptr);
    EXPECT_EQ(FontEngine().CreateFont(logFont("Anything", -20))->FamilyName(), "IPAPGothic");
}

}  // namespace
}  // namespace orvella
