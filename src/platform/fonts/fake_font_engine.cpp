/*
 * Supplies a font engine with fixed metrics derived from the requested size, for tests of layout
 * code. Every font reports the family "Fake", and each character with a positive B width is drawn
 * as a rectangle of that width. Advances depend only on whether a character stands upright in
 * vertical text (a full em) or not (half an em). Layout walks UTF-8 text one code point at a time
 * and places these boxes end to end along a pen position.
 */
#include "platform/fonts/fake_font_engine.h"

#include "platform/utf8.h"

#include <cstdlib>

namespace orvella {

namespace {

class TFakeFont final : public IFont {
public:
    explicit TFakeFont(const TLogFont& logFont) : logFont_(logFont)
    {
        // A zero height means 16; positive and negative heights are treated alike by taking the
        // magnitude.
        em_ = logFont.Height == 0 ? 16 : std::abs(logFont.Height);
    }

    const TLogFont& LogFont() const override { return logFont_; }
    std::string FamilyName() const override { return "Fake"; }

    TTextMetric TextMetric() const override
    {
        TTextMetric metric;
        // For em 20: ascent 16, descent 4, height 20, average width 10.
        metric.Ascent = em_ * 4 / 5;
        metric.Descent = em_ - metric.Ascent;
        metric.Height = em_;
        metric.AveCharWidth = em_ / 2;
        metric.MaxCharWidth = em_;
        metric.Weight = logFont_.Weight;
        metric.Italic = logFont_.Italic;
        metric.CharSet = logFont_.CharSet;
        return metric;
    }

    TOutlineMetrics OutlineMetrics() const override
    {
        // For em 20 these come to 20, -2, 1, 5, 1; the two thicknesses are never below 1.
        return {em_, -em_ / 10, std::max(1, em_ / 20), em_ / 4, std::max(1, em_ / 20)};
    }

    TABC CharABC(char32_t character) const override
    {
        const int32_t advance = advanceOf(character);
        // A space has no ink, only its advance.
        if (character == U' ')
            return {0, 0, advance};
        if (character == U'i')
            return {0, advance / 4, advance - advance / 4};
        // W overhangs its advance by one unit on each side: for em 16 the advance is 8, giving A
        // -1, B 10, C -1.
        if (character == U'W')
            return {-1, advance + 2, -1};
        // Other characters sit inset by a tenth of an em on both sides: em 20 and a half-width
        // advance of 10 give A 2, B 6, C 2.
        const int32_t inset = em_ / 10;
        return {inset, advance - 2 * inset, inset};
    }

    TGlyphOutline CharOutline(char32_t character) const override { return boxOutline(character, 0); }

    std::shared_ptr<const TGlyphRun> Layout(std::string_view text) const override
    {
        auto run = std::make_shared<TGlyphRun>();
        int32_t pen = 0;
        uint32_t index = 0;
        // index counts code points, not bytes, as CharIndex requires.
        for (std::size_t pos = 0; pos < text.size(); pos += Utf8CharLength(text, pos), ++index) {
            const char32_t character = Utf8Decode(text, pos);
            TPlacedGlyph glyph;
            glyph.GlyphId = uint32_t(character);
            glyph.CharIndex = index;
            glyph.X = pen;
            glyph.Advance = advanceOf(character);
            glyph.Upright = IsVertical() && StandsUprightInVerticalText(character);
            boxOutline(character, pen).AddTo(glyph.Path);
            run->Glyphs.push_back(glyph);
            pen += glyph.Advance;
        }
        run->Advance = pen;
        run->Ascent = TextMetric().Ascent;
        run->Descent = TextMetric().Descent;
        return run;
    }

private:
    int32_t advanceOf(char32_t character) const { return StandsUprightInVerticalText(character) ? em_ : em_ / 2; }

    TGlyphOutline boxOutline(char32_t character, int32_t pen) const
    {
        TGlyphOutline outline;
        const TABC abc = CharABC(character);
        // A character with no ink width, such as the space, gets an empty outline.
        if (abc.B <= 0)
            return outline;
        const double left = pen + abc.A;
        const double right = left + abc.B;
        // y runs downward in run coordinates, so the box spans from minus the ascent up top down
        // to the baseline.
        const double top = -TextMetric().Ascent;
        const double bottom = 0;
        TContour box{{left, top}, {}};
        for (TOutlinePoint corner : {TOutlinePoint{right, top}, TOutlinePoint{right, bottom}, TOutlinePoint{left, bottom}}) {
            TOutlineSegment segment;
            segment.Points[0] = corner;
            box.Segments.push_back(segment);
        }
        outline.Contours.push_back(box);
        return outline;
    }

    TLogFont logFont_;
    int32_t em_;
};

}  // namespace

std::shared_ptr<const IFont> TFakeFontEngine::CreateFont(const TLogFont& logFont)
{
    // Each call builds a new font; nothing is cached.
    return std::make_shared<TFakeFont>(logFont);
}

std::vector<TFontFamilyInfo> TFakeFontEngine::Families()
{
    // Both faces report the Shift-JIS charset; the "@" name makes IsVertical true.
    return {{"Fake", SHIFTJIS_CHARSET}, {"@Fake", SHIFTJIS_CHARSET}};
}

bool TFakeFontEngine::IsInstalled(std::string_view faceName) { return faceName == "Fake" || faceName == "@Fake"; }

}  // namespace orvella
