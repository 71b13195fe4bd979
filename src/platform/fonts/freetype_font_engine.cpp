/*
 * Implements the real font engine on fontconfig, FreeType and HarfBuzz. CreateFont resolves a face
 * name through its substitutes, then the fallback families, then fontconfig's Japanese choice. It
 * wraps the matched file in a TFaceChain shared by every size of that file, weight and slant. The
 * chain opens faces through one TFaceCache and picks, character by character, a fallback face from
 * fontconfig's sorted list. TFreeTypeFont scales those font-unit faces to the requested em, splits
 * text into pieces sharing one face and one standing, shapes each piece and caches the runs. The
 * engine keeps the fonts of the last 64 CreateFont calls alive and memoises resolved names.
 */
#include "platform/fonts/freetype_font_engine.h"

#include "platform/fonts/font_substitution.h"
#include "platform/fonts/freetype_face.h"
#include "platform/text_case.h"
#include "platform/utf8.h"
#include "platform/win_math.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <unordered_map>

namespace orvella {

namespace {

struct FamilyMatch {
    std::string file;
    int index = 0;
    std::string family;
};

// Returns an empty string when the object or its n-th value is missing; callers treat empty as the
// end of a list.
std::string fcString(FcPattern* pattern, const char* object, int n = 0)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) == FcResultMatch && value)
        return reinterpret_cast<const char*>(value);
    return {};
}

// The installed face of `family` closest to the weight and slant asked for;
// nothing when fontconfig would only offer some other family.
std::optional<FamilyMatch> matchFamily(const std::string& family, bool bold, bool italic)
{
    // FcFontMatch returns its best candidate, which can belong to another family; the loop below
    // accepts it only when one of its names is the one asked for.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return std::nullopt;

    std::optional<FamilyMatch> found;
    // A family may be listed under several names; each one is compared with SameText until the
    // list runs out.
    for (int n = 0;; ++n) {
        const std::string name = fcString(match, FC_FAMILY, n);
        if (name.empty())
            break;
        if (SameText(name, family)) {
            FamilyMatch m;
            m.file = fcString(match, FC_FILE);
            FcPatternGetInteger(match, FC_INDEX, 0, &m.index);
            // The stored family is the match's first name, which need not be the one that matched.
            m.family = fcString(match, FC_FAMILY, 0);
            found = m;
            break;
        }
    }
    FcPatternDestroy(match);
    return found;
}

// fontconfig's own choice for Japanese text: the last resort.
std::optional<FamilyMatch> matchAnyJapanese()
{
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return std::nullopt;
    FamilyMatch m;
    m.file = fcString(match, FC_FILE);
    FcPatternGetInteger(match, FC_INDEX, 0, &m.index);
    m.family = fcString(match, FC_FAMILY, 0);
    FcPatternDestroy(match);
    // A match without a file path cannot be opened, so it counts as none.
    if (m.file.empty())
        return std::nullopt;
    return m;
}

// The opened font files, shared by every font and fallback chain: a file's
// outlines are read once for all sizes.
class TFaceCache {
public:
    std::shared_ptr<TFreeTypeFace> Face(const std::string& file, int index, bool bold, bool italic)
    {
        // Weight and slant are part of the key because synthesis is decided per TFreeTypeFace: the
        // key for index 0 opened bold italic ends in "\n0bi", and a regular request of the same
        // file gets a separate face.
        const std::string key = file + '\n' + std::to_string(index) + (bold ? "b" : "") + (italic ? "i" : "");
        auto& slot = faces_[key];
        if (!slot)
            slot = std::make_shared<TFreeTypeFace>(file, index, bold, italic);
        return slot;
    }

private:
    std::unordered_map<std::string, std::shared_ptr<TFreeTypeFace>> faces_;
};

// Characters that belong to the character before them (joiners, variation
// selectors, direction marks): they never start a run in another face.
bool followsItsNeighbour(char32_t c)
{
    return c < 0x20 || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
           (c >= 0xE0100 && c <= 0xE01EF);
}

// A face and the faces it falls back on, character by character, as
// fontconfig ranks them for its family, weight, slant and Japanese. The
// ranking is asked for once, at the first missing character; after that a
// character costs a look into a character map or two: the face that served
// its block of 256 code points last is tried before the ranking is walked.
class TFaceChain {
public:
    TFaceChain(std::shared_ptr<TFaceCache> cache, std::shared_ptr<TFreeTypeFace> face, std::string family, bool bold,
               bool italic)
        : cache_(std::move(cache)), family_(std::move(family)), bold_(bold), italic_(italic)
    {
        // Face 0 is the chain's own face. faces_ is only ever appended to, so a number once handed
        // out keeps naming the same face.
        faces_.push_back(std::move(face));
    }
    ~TFaceChain()
    {
        if (ranking_)
            FcFontSetDestroy(ranking_);
    }
    TFaceChain(const TFaceChain&) = delete;
    TFaceChain& operator=(const TFaceChain&) = delete;

    // No bounds check: number must come from FaceFor on this same chain.
    TFreeTypeFace& Face(uint32_t number) const { return *faces_[number]; }

    // The number of the face that draws `character`: 0, the chain's own
    // face, when it has the character or no installed face has it.
    uint32_t FaceFor(char32_t character)
    {
        // The chain's own face wins whenever it has the character, before any cache is consulted.
        if (faces_.front()->HasChar(character))
            return 0;
        // U+3042 and U+3093 both fall in block 0x30, so the face that last served either is tried
        // first for the other.
        const uint32_t block = uint32_t(character) >> 8;
        if (auto last = blockFace_.find(block); last != blockFace_.end() && faces_[last->second]->HasChar(character))
            return last->second;
        // chosen_ also keeps answers of 0, so a character no installed face has is not searched
        // for again.
        if (auto known = chosen_.find(character); known != chosen_.end())
            return known->second;
        const uint32_t number = rankedFaceFor(character);
        chosen_.emplace(character, number);
        // Only real fallbacks are remembered per block; face 0 has already been tried above.
        if (number != 0)
            blockFace_[block] = number;
        return number;
    }

private:
    uint32_t rankedFaceFor(char32_t character)
    {
        // Built once, on the first missing character. If FcFontSort returns null, ranked_ is
        // already set, so it is not asked again and every search returns 0.
        if (!ranked_) {
            ranked_ = true;
            FcPattern* pattern = FcPatternCreate();
            FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family_.c_str()));
            FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
            FcPatternAddInteger(pattern, FC_WEIGHT, bold_ ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
            FcPatternAddInteger(pattern, FC_SLANT, italic_ ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            // Trimmed: a face that adds no character to those ranked above it is left out.
            ranking_ = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
            FcPatternDestroy(pattern);
        }
        for (int i = 0; ranking_ && i < ranking_->nfont; ++i) {
            FcPattern* candidate = ranking_->fonts[i];
            FcCharSet* characters = nullptr;
            // A candidate is skipped unless fontconfig's charset claims the character; below, it
            // is skipped again if the opened file does not map it.
            if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &characters) != FcResultMatch ||
                !FcCharSetHasChar(characters, FcChar32(character)))
                continue;
            const std::string file = fcString(candidate, FC_FILE);
            int index = 0;
            FcPatternGetInteger(candidate, FC_INDEX, 0, &index);
            if (file.empty())
                continue;
            try {
                std::shared_ptr<TFreeTypeFace> face = cache_->Face(file, index, bold_, italic_);
                if (!face->HasChar(character))
                    continue;
                // The face cache hands out one shared face per file, index, weight and slant, so
                // comparing pointers finds a face already in the chain.
                for (uint32_t n = 0; n < faces_.size(); ++n)
                    if (faces_[n] == face)
                        return n;
                faces_.push_back(std::move(face));
                return uint32_t(faces_.size() - 1);
            } catch (const std::runtime_error&) {
                continue;  // a file fontconfig lists but FreeType cannot open
            }
        }
        // No installed face has the character, so the chain's own face shapes it anyway.
        return 0;
    }

    std::shared_ptr<TFaceCache> cache_;
    std::string family_;
    bool bold_;
    bool italic_;
    std::vector<std::shared_ptr<TFreeTypeFace>> faces_;
    bool ranked_ = false;
    FcFontSet* ranking_ = nullptr;
    std::unordered_map<uint32_t, uint32_t> blockFace_;
    std::unordered_map<char32_t, uint32_t> chosen_;
};

class TFreeTypeFont final : public IFont {
public:
    TFreeTypeFont(const TLogFont& logFont, std::shared_ptr<TFaceChain> faces, std::string family)
        : logFont_(logFont), faces_(std::move(faces)), family_(std::move(family))
    {
        const TFaceTables& t = faces_->Face(0).Tables();
        // cell is the Windows ascent plus descent in font units, or the em when both are zero.
        const long double cell = t.winAscent + t.winDescent > 0 ? t.winAscent + t.winDescent : t.unitsPerEm;
        const int32_t cellHeight = logFont.Height == 0 ? 16 : logFont.Height;
        // A zero height means 16. A negative height asks for the em itself. A positive height asks
        // for the whole cell, so the em is scaled down by unitsPerEm / cell: height 20 with
        // unitsPerEm 1000 and a cell of 1250 gives em 16 and scale 0.016.
        const long double em = cellHeight < 0 ? -(long double)cellHeight : cellHeight * t.unitsPerEm / cell;
        em_ = double(em);
        scale_ = double(em / t.unitsPerEm);

        metric_.Ascent = Round(t.winAscent * (long double)scale_);
        // With a cell height the descent is what remains, so ascent plus descent equals the
        // request despite rounding: if the ascent rounds to 14 for height 20, the descent is 6.
        metric_.Descent = cellHeight > 0 ? cellHeight - metric_.Ascent : Round(t.winDescent * (long double)scale_);
        metric_.Height = metric_.Ascent + metric_.Descent;
        // The part of the cell outside the em: 20 - 16 = 4 in the example above.
        metric_.InternalLeading = metric_.Height - Round(em);
        // The hhea line gap, less however much the Windows extent already exceeds the hhea extent;
        // a negative result becomes 0 below.
        const long double gap = t.lineGap - ((t.winAscent + t.winDescent) - (t.hheaAscender - t.hheaDescender));
        metric_.ExternalLeading = std::max(0, Round(gap * (long double)scale_));
        metric_.AveCharWidth = Round(t.averageWidth * (long double)scale_);
        metric_.MaxCharWidth = Round(t.maxAdvance * (long double)scale_);
        metric_.Weight = logFont.Weight;
        metric_.Italic = logFont.Italic;
        metric_.CharSet = logFont.CharSet;

        outline_.EmHeight = Round(em);
        outline_.UnderscorePosition = Round(t.underlinePosition * (long double)scale_);
        // Line thicknesses are never below 1.
        outline_.UnderscoreSize = std::max(1, Round(t.underlineThickness * (long double)scale_));
        outline_.StrikeoutPosition = Round(t.strikeoutPosition * (long double)scale_);
        outline_.StrikeoutSize = std::max(1, Round(t.strikeoutSize * (long double)scale_));
    }

    const TLogFont& LogFont() const override { return logFont_; }
    std::string FamilyName() const override { return family_; }
    TTextMetric TextMetric() const override { return metric_; }
    TOutlineMetrics OutlineMetrics() const override { return outline_; }

    // Measures a character by laying it out alone. A is the ink's left edge from the pen, B its
    // width (at least 1), and C the rest of the advance. A glyph without ink puts its whole
    // advance in C, and an empty run returns a default TABC.
    TABC CharABC(char32_t character) const override
    {
        const auto run = layoutCodePoints(std::u32string(1, character));
        TABC abc;
        if (run->Glyphs.empty())
            return abc;
        const QRectF ink = run->InkBounds();
        const int32_t advance = run->Advance;
        if (ink.isEmpty()) {
            abc.C = advance;
            return abc;
        }
        abc.A = Round((long double)ink.left());
        abc.B = std::max(1, Round((long double)ink.width()));
        abc.C = advance - abc.A - abc.B;
        return abc;
    }

    TGlyphOutline CharOutline(char32_t character) const override
    {
        const auto run = layoutCodePoints(std::u32string(1, character));
        TGlyphOutline result;
        if (!run->Glyphs.empty())
            result = placedOutline(run->Glyphs.front());
        return result;
    }

    std::shared_ptr<const TGlyphRun> Layout(std::string_view text) const override
    {
        std::u32string codePoints;
        codePoints.reserve(text.size());
        // Decoding to code points keeps the cache key and each glyph's CharIndex counted in code
        // points.
        for (std::size_t pos = 0; pos < text.size(); pos += Utf8CharLength(text, pos))
            codePoints += Utf8Decode(text, pos);
        return layoutCodePoints(codePoints);
    }

private:
    // Run coordinates of one glyph's outline: a horizontal glyph sits on the
    // baseline; an upright one is turned against the run so that it stands on
    // the page, centred in the cell.
    TGlyphOutline placedOutline(const TPlacedGlyph& glyph) const
    {
        TFreeTypeFace& face = faces_->Face(glyph.Face);
        // A copy: the face's cached font-unit outline is left untouched.
        TGlyphOutline placed = face.Outline(glyph.GlyphId);
        const double s = scaleOf(face);
        const double originX = glyph.X + glyph.Dx;
        auto map = [&](TOutlinePoint& p) {
            const double fx = p.x;
            const double fy = p.y;
            // Font units have y up and run coordinates y down, so y is negated. An upright glyph
            // is also turned a quarter turn: with s 0.016, the font point (500, 800) lands at x =
            // originX - 12.8, y = Dy - 8.
            if (glyph.Upright) {
                p.x = originX - s * fy;
                p.y = glyph.Dy - s * fx;
            } else {
                p.x = originX + s * fx;
                p.y = glyph.Dy - s * fy;
            }
        };
        for (TContour& contour : placed.Contours) {
            map(contour.Start);
            for (TOutlineSegment& segment : contour.Segments) {
                // Only the points the segment kind uses are mapped: 1 for a line, 2 for a
                // quadratic, 3 for a cubic.
                const int count = segment.Kind == TSegmentKind::Line ? 1 : segment.Kind == TSegmentKind::Quadratic ? 2 : 3;
                for (int i = 0; i < count; ++i)
                    map(segment.Points[i]);
            }
        }
        return placed;
    }

    std::shared_ptr<const TGlyphRun> layoutCodePoints(const std::u32string& text) const
    {
        // The key is the UTF-8 form of the text, so Layout, CharABC and CharOutline share cache
        // entries.
        std::string key;
        for (char32_t c : text)
            Utf8Append(key, c);
        if (auto cached = cache_.find(key); cached != cache_.end())
            return cached->second;

        auto run = std::make_shared<TGlyphRun>();
        run->Ascent = metric_.Ascent;
        run->Descent = metric_.Descent;
        const bool vertical = logFont_.FaceName.starts_with('@');
        // Centres an upright glyph across the cell. With ascent 14 and descent 6 it is (6 - 14) /
        // 2 = -4, which is 4 units above the baseline, since y runs down.
        const double acrossCentre = (metric_.Descent - metric_.Ascent) / 2.0;

        // Each character's face; a piece of the text is shaped at a time, as
        // long as its characters share their face and their standing.
        std::vector<uint32_t> faceOf(text.size(), 0);
        for (std::size_t i = 0; i < text.size(); ++i)
            faceOf[i] = followsItsNeighbour(text[i]) ? (i > 0 ? faceOf[i - 1] : 0) : faces_->FaceFor(text[i]);

        int32_t pen = 0;
        std::size_t start = 0;
        while (start < text.size()) {
            // A piece ends where the face or the standing changes; in horizontal text nothing
            // stands upright, so only the face splits pieces.
            const bool upright = vertical && StandsUprightInVerticalText(text[start]);
            const uint32_t faceNumber = faceOf[start];
            std::size_t end = start + 1;
            while (end < text.size() && (vertical && StandsUprightInVerticalText(text[end])) == upright &&
                   faceOf[end] == faceNumber)
                ++end;
            TFreeTypeFace& face = faces_->Face(faceNumber);
            const double scale = scaleOf(face);
            // A fallback face can grow the run's cell but never shrink it below the font's own.
            if (faceNumber != 0) {
                run->Ascent = std::max(run->Ascent, Round(face.Tables().winAscent * (long double)scale));
                run->Descent = std::max(run->Descent, Round(face.Tables().winDescent * (long double)scale));
            }
            // Only upright pieces are shaped top to bottom; sideways characters of a vertical font
            // are shaped as horizontal text.
            for (const TShapedGlyph& shaped : face.Shape(std::u32string_view(text).substr(start, end - start), upright)) {
                TPlacedGlyph glyph;
                glyph.GlyphId = shaped.glyphId;
                glyph.Face = faceNumber;
                // The cluster counts from the start of the piece, so start is added to index the
                // whole text.
                glyph.CharIndex = uint32_t(start + shaped.cluster);
                glyph.X = pen;
                glyph.Upright = upright;
                // HarfBuzz's vertical advances are negative, since its y runs up, so they are
                // negated to give a length along the run.
                const double advance = upright ? -shaped.yAdvance : shaped.xAdvance;
                // Each advance is rounded before the pen moves, so the run's advance is the sum of
                // the rounded advances.
                glyph.Advance = Round((long double)(advance * scale));
                if (upright) {
                    // For an upright glyph HarfBuzz's y offset runs along the run and its x offset
                    // across it; acrossCentre then puts the glyph in the middle of the cell.
                    glyph.Dx = -shaped.yOffset * scale;
                    glyph.Dy = acrossCentre - shaped.xOffset * scale;
                } else {
                    glyph.Dx = shaped.xOffset * scale;
                    glyph.Dy = -shaped.yOffset * scale;
                }
                pen += glyph.Advance;
                run->Glyphs.push_back(glyph);
            }
            start = end;
        }
        run->Advance = pen;

        for (TPlacedGlyph& glyph : run->Glyphs) {
            placedOutline(glyph).AddTo(glyph.Path);
            // Winding fill keeps overlapping contours filled, where QPainterPath's default
            // odd-even rule would leave their overlap empty.
            glyph.Path.setFillRule(Qt::WindingFill);
        }

        // At 512 runs the cache is emptied whole; runs already handed out stay valid through their
        // shared pointers.
        if (cache_.size() >= kCacheLimit)
            cache_.clear();
        cache_.emplace(std::move(key), run);
        return run;
    }

    // Every face of the font is drawn at the same em: fallback characters
    // match the size of the font's own.
    double scaleOf(const TFreeTypeFace& face) const { return em_ / double(face.Tables().unitsPerEm); }

    static constexpr std::size_t kCacheLimit = 512;

    TLogFont logFont_;
    std::shared_ptr<TFaceChain> faces_;
    std::string family_;
    double em_ = 0;
    double scale_ = 1;
    TTextMetric metric_;
    TOutlineMetrics outline_;
    mutable std::unordered_map<std::string, std::shared_ptr<const TGlyphRun>> cache_;
};

class TFreeTypeFontEngine final : public IFontEngine {
public:
    std::shared_ptr<const IFont> CreateFont(const TLogFont& logFont) override
    {
        // Fonts are cached weakly per logical font: one still held somewhere is reused, and a dead
        // entry is rebuilt and overwritten below.
        FontKey key{logFont};
        if (auto found = fonts_.find(key); found != fonts_.end())
            if (auto font = found->second.lock())
                return keep(std::move(font));

        const bool bold = logFont.Weight >= 600;
        const std::optional<FamilyMatch> match = resolveCached(logFont.FaceName, bold, logFont.Italic);
        // resolve ends with fontconfig's Japanese choice, so this throws only when that also
        // yields no file.
        if (!match)
            throw std::runtime_error("no usable font is installed");
        // The font reports the matched family, which may differ from the face name asked for.
        auto font = std::make_shared<TFreeTypeFont>(logFont, chainFor(*match, bold, logFont.Italic), match->family);
        fonts_[key] = font;
        return keep(std::move(font));
    }

    std::vector<TFontFamilyInfo> Families() override
    {
        // Families are sorted and de-duplicated with CompareText.
        std::map<std::string, uint8_t, bool (*)(const std::string&, const std::string&)> families(
            [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
        FcPattern* pattern = FcPatternCreate();
        // An empty pattern lists every installed face, reporting only family and languages.
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_LANG, static_cast<char*>(nullptr));
        FcFontSet* set = FcFontList(nullptr, pattern, objects);
        for (int i = 0; set && i < set->nfont; ++i) {
            const std::string family = fcString(set->fonts[i], FC_FAMILY, 0);
            if (family.empty())
                continue;
            FcLangSet* languages = nullptr;
            // A language set that holds "ja" for any territory counts as Japanese.
            const bool japanese = FcPatternGetLangSet(set->fonts[i], FC_LANG, 0, &languages) == FcResultMatch &&
                                  FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
            // emplace keeps an existing entry, and charset is only ever raised to Shift-JIS, so
            // one Japanese face marks its whole family.
            uint8_t& charset = families.emplace(family, ANSI_CHARSET).first->second;
            if (japanese)
                charset = SHIFTJIS_CHARSET;
        }
        if (set)
            FcFontSetDestroy(set);
        FcObjectSetDestroy(objects);
        FcPatternDestroy(pattern);

        // The face names documents use are listed as long as one of their
        // substitutes is installed.
        for (const std::string& name : SubstitutedFaceNames())
            if (IsInstalled(name))
                families.emplace(name, SHIFTJIS_CHARSET);

        std::vector<TFontFamilyInfo> list;
        for (const auto& [name, charset] : families)
            list.push_back({name, charset});
        // The "@" names follow all horizontal ones, in the same order, for Japanese families only.
        for (const auto& [name, charset] : families)
            if (charset == SHIFTJIS_CHARSET)
                list.push_back({"@" + name, charset});
        return list;
    }

    bool IsInstalled(std::string_view faceName) override
    {
        // The "@" prefix only selects vertical layout; the family behind it is the same.
        std::string_view name = faceName.starts_with('@') ? faceName.substr(1) : faceName;
        // Only exact family matches at regular weight and roman slant count; the fallback families
        // and fontconfig's Japanese choice do not make a name installed.
        for (const std::string& family : SubstitutesFor(name))
            if (matchFamily(family, false, false))
                return true;
        return false;
    }

private:
    struct FontKey {
        TLogFont logFont;
        bool operator<(const FontKey& other) const
        {
            const TLogFont& a = logFont;
            const TLogFont& b = other.logFont;
            // Two logical fonts that differ only in fields outside these eight share one cache
            // entry.
            return std::tie(a.FaceName, a.Height, a.Escapement, a.Weight, a.Italic, a.Underline, a.StrikeOut, a.CharSet) <
                   std::tie(b.FaceName, b.Height, b.Escapement, b.Weight, b.Italic, b.Underline, b.StrikeOut, b.CharSet);
        }
    };

    // Text is drawn a character at a time, each asking for its font again:
    // the fonts used last stay alive, and face-name answers are kept, so
    // that fontconfig is asked once per face.
    std::shared_ptr<const IFont> keep(std::shared_ptr<const IFont> font)
    {
        // A ring of 64 strong references: each call overwrites the oldest, so a font stays alive
        // for at least the next 63 CreateFont calls even if no caller holds it.
        recent_[recentNext_++ % recent_.size()] = font;
        return font;
    }

    std::optional<FamilyMatch> resolveCached(const std::string& faceName, bool bold, bool italic)
    {
        // Face "Serif" asked bold italic gives the key "Serif\nbi".
        const std::string key = faceName + (bold ? "\nb" : "\n") + (italic ? "i" : "");
        if (auto found = matches_.find(key); found != matches_.end())
            return found->second;
        // A failed resolution is cached too, so a name that resolves to nothing is not searched
        // for again.
        return matches_.emplace(key, resolve(faceName, bold, italic)).first->second;
    }

    std::optional<FamilyMatch> resolve(std::string_view faceName, bool bold, bool italic)
    {
        // A vertical face resolves to the same family as its horizontal one.
        const std::string_view name = faceName.starts_with('@') ? faceName.substr(1) : faceName;
        for (const std::string& family : SubstitutesFor(name))
            if (auto match = matchFamily(family, bold, italic))
                return match;
        for (const std::string& family : FallbackFamilies())
            if (auto match = matchFamily(family, bold, italic))
                return match;
        return matchAnyJapanese();
    }

    // Fonts of every size made from one face share its chain, and with it
    // the fallback decisions made so far.
    std::shared_ptr<TFaceChain> chainFor(const FamilyMatch& match, bool bold, bool italic)
    {
        // Chains are keyed by file, not by family name, so two names that match one file share a
        // chain and its fallback choices.
        const std::string key = match.file + '\n' + std::to_string(match.index) + (bold ? "b" : "") + (italic ? "i" : "");
        auto& slot = chains_[key];
        if (!slot)
            slot = std::make_shared<TFaceChain>(faces_, faces_->Face(match.file, match.index, bold, italic), match.family,
                                                bold, italic);
        return slot;
    }

    std::map<FontKey, std::weak_ptr<const IFont>> fonts_;
    // Shared with every chain, so a fallback file opened for one font serves all of them.
    std::shared_ptr<TFaceCache> faces_ = std::make_shared<TFaceCache>();
    std::unordered_map<std::string, std::shared_ptr<TFaceChain>> chains_;
    std::unordered_map<std::string, std::optional<FamilyMatch>> matches_;
    std::array<std::shared_ptr<const IFont>, 64> recent_;
    std::size_t recentNext_ = 0;
};

}  // namespace

std::shared_ptr<IFontEngine> CreateFreeTypeFontEngine() { return std::make_shared<TFreeTypeFontEngine>(); }

}  // namespace orvella
