/*
 * Wraps one font file. The constructor opens it with a process-wide FreeType library, copies its
 * metric tables as font-unit values, decides whether bold or italic must be synthesised, and
 * builds a HarfBuzz font scaled to one unit per font unit. Outline loads glyphs unscaled and
 * unhinted, applies the synthetic emboldening and shear, and turns FreeType's decomposition
 * callbacks into contours cached per glyph id. Shape reuses one HarfBuzz buffer held by the face,
 * so two calls on one face must not overlap.
 */
#include "platform/fonts/freetype_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <stdexcept>

namespace orvella {

namespace {

FT_Library freetype()
{
    // The library is created on first use and kept for the life of the process; if initialisation
    // throws, the next call tries again.
    static FT_Library library = [] {
        FT_Library created = nullptr;
        if (FT_Init_FreeType(&created) != 0)
            throw std::runtime_error("FreeType cannot be initialised");
        return created;
    }();
    return library;
}

// Passed as the user pointer through FT_Outline_Decompose to each callback below.
struct DecomposeState {
    TGlyphOutline* outline;
};

TOutlinePoint point(const FT_Vector* v) { return {double(v->x), double(v->y)}; }

// Each move opens a new contour; the segment callbacks append to the last one.
int moveTo(const FT_Vector* to, void* user)
{
    auto* state = static_cast<DecomposeState*>(user);
    state->outline->Contours.push_back(TContour{point(to), {}});
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    auto* state = static_cast<DecomposeState*>(user);
    // A nonzero return aborts the decomposition; a segment arriving before any move has no contour
    // to join.
    if (state->outline->Contours.empty())
        return 1;
    TOutlineSegment segment;
    segment.Kind = TSegmentKind::Line;
    segment.Points[0] = point(to);
    state->outline->Contours.back().Segments.push_back(segment);
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* state = static_cast<DecomposeState*>(user);
    if (state->outline->Contours.empty())
        return 1;
    TOutlineSegment segment;
    segment.Kind = TSegmentKind::Quadratic;
    segment.Points[0] = point(control);
    segment.Points[1] = point(to);
    state->outline->Contours.back().Segments.push_back(segment);
    return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    auto* state = static_cast<DecomposeState*>(user);
    if (state->outline->Contours.empty())
        return 1;
    TOutlineSegment segment;
    segment.Kind = TSegmentKind::Cubic;
    segment.Points[0] = point(control1);
    segment.Points[1] = point(control2);
    segment.Points[2] = point(to);
    state->outline->Contours.back().Segments.push_back(segment);
    return 0;
}

// Shift and delta are 0, so the callbacks receive coordinates in font units unchanged.
const FT_Outline_Funcs kDecompose = {moveTo, lineTo, conicTo, cubicTo, 0, 0};

// Kerning and ligatures stay off, as the program lays out character by
// character from their widths.
const std::vector<hb_feature_t>& shapingFeatures()
{
    static const std::vector<hb_feature_t> features = [] {
        std::vector<hb_feature_t> list;
        // A feature string HarfBuzz cannot parse is dropped rather than failing the whole list.
        for (const char* text : {"-kern", "-liga", "-clig", "-calt", "-palt", "-vkrn", "-vpal"}) {
            hb_feature_t feature;
            if (hb_feature_from_string(text, -1, &feature))
                list.push_back(feature);
        }
        return list;
    }();
    return features;
}

// The file's own weight and slant. fontconfig's answer cannot tell them: when
// it offers a regular face for a bold or italic request, its configuration
// rewrites the match's weight and slant to what was asked and leaves only a
// hint (embolden, a shear matrix) that the face must be made so.
bool fileIsBold(FT_Face face, const TT_OS2* os2)
{
    // A weight class of 600 or more counts as bold; a zero weight class falls back on FreeType's
    // style flag.
    if (os2 && os2->usWeightClass != 0)
        return os2->usWeightClass >= 600;
    return (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

bool fileIsSlanted(FT_Face face, const TT_OS2* os2)
{
    // Bit 9 of the OS/2 fsSelection field is the oblique flag.
    constexpr FT_UShort kObliqueBit = 1u << 9;
    return (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 || (os2 && (os2->fsSelection & kObliqueBit) != 0);
}

}  // namespace

struct TFreeTypeFace::Handles {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
    // Released in reverse order of creation, since the HarfBuzz font refers to the FreeType face.
    ~Handles()
    {
        if (buffer)
            hb_buffer_destroy(buffer);
        if (font)
            hb_font_destroy(font);
        if (face)
            FT_Done_Face(face);
    }
};

TFreeTypeFace::TFreeTypeFace(const std::string& file, int index, bool bold, bool italic)
    : handles_(std::make_unique<Handles>())
{
    if (FT_New_Face(freetype(), file.c_str(), index, &handles_->face) != 0)
        throw std::runtime_error("cannot open the font file " + file);
    FT_Face face = handles_->face;
    // A zero units-per-em is taken as 1000, so scaling by it never divides by zero.
    tables_.unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    tables_.hheaAscender = face->ascender;
    tables_.hheaDescender = face->descender;
    tables_.maxAdvance = face->max_advance_width;
    tables_.underlinePosition = face->underline_position;
    tables_.underlineThickness = face->underline_thickness;
    if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA)))
        tables_.lineGap = hhea->Line_Gap;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // An OS/2 table of version 0xFFFF is treated as absent.
    if (os2 && os2->version == 0xFFFF)
        os2 = nullptr;
    if (os2) {
        tables_.winAscent = os2->usWinAscent;
        tables_.winDescent = os2->usWinDescent;
        tables_.averageWidth = os2->xAvgCharWidth;
        tables_.strikeoutPosition = os2->yStrikeoutPosition;
        tables_.strikeoutSize = os2->yStrikeoutSize;
    } else {
        // Without OS/2 the hhea values are used instead; the descender is negative below the
        // baseline, so it is negated to give a positive winDescent.
        tables_.winAscent = face->ascender;
        tables_.winDescent = -face->descender;
        tables_.averageWidth = face->max_advance_width / 2.0L;
        // Strikeout position then defaults to 30% of the em.
        tables_.strikeoutPosition = tables_.unitsPerEm * 0.3L;
        tables_.strikeoutSize = face->underline_thickness;
    }
    // Synthesis covers only what the file lacks: a bold request of a bold file draws its outlines
    // unchanged.
    syntheticBold_ = bold && !fileIsBold(face, os2);
    syntheticItalic_ = italic && !fileIsSlanted(face, os2);
    // For 2048 units per em the strength is 64 units; it thickens the outlines and widens each
    // horizontal advance in Shape.
    boldStrength_ = syntheticBold_ ? double(tables_.unitsPerEm) / 32 : 0;

    // hb_font_create takes its own reference to the face, so the local handle is released straight
    // away.
    hb_face_t* hbFace = hb_ft_face_create_referenced(face);
    handles_->font = hb_font_create(hbFace);
    hb_face_destroy(hbFace);
    // Setting the scale to units per em makes HarfBuzz report positions in font units, matching
    // the unscaled outlines.
    hb_font_set_scale(handles_->font, int(tables_.unitsPerEm), int(tables_.unitsPerEm));
    handles_->buffer = hb_buffer_create();
}

TFreeTypeFace::~TFreeTypeFace() = default;

bool TFreeTypeFace::HasChar(char32_t character) const { return FT_Get_Char_Index(handles_->face, character) != 0; }

const TGlyphOutline& TFreeTypeFace::Outline(uint32_t glyphId)
{
    if (auto found = outlines_.find(glyphId); found != outlines_.end())
        return found->second;
    // The entry is made before loading, so a glyph that fails to load is cached as empty and not
    // tried again. References into an unordered_map stay valid as it grows, so the returned
    // reference outlives later insertions.
    TGlyphOutline& outline = outlines_[glyphId];
    FT_Face face = handles_->face;
    if (FT_Load_Glyph(face, glyphId, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return outline;  // a glyph without an outline draws nothing
    FT_Outline* ftOutline = &face->glyph->outline;
    if (syntheticBold_)
        FT_Outline_EmboldenXY(ftOutline, FT_Pos(boldStrength_), 0);
    if (syntheticItalic_) {
        // 0x0366A / 0x10000 is about 0.2126, so each point's x gains 0.21 times its y.
        FT_Matrix shear = {0x10000, 0x0366A, 0, 0x10000};  // slant by about 12 degrees
        FT_Outline_Transform(ftOutline, &shear);
    }
    DecomposeState state{&outline};
    if (FT_Outline_Decompose(ftOutline, &kDecompose, &state) != 0)
        outline.Contours.clear();
    return outline;
}

std::vector<TShapedGlyph> TFreeTypeFace::Shape(std::u32string_view text, bool vertical)
{
    hb_buffer_t* buffer = handles_->buffer;
    // Clearing the contents also resets the segment properties that are set again below.
    hb_buffer_clear_contents(buffer);
    // The whole text is both context and item, so each glyph's cluster is the index of its
    // character within text.
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(text.data()), int(text.size()), 0, int(text.size()));
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    hb_buffer_guess_segment_properties(buffer);
    // Set after the guess so that it overrides the guessed direction.
    hb_buffer_set_direction(buffer, vertical ? HB_DIRECTION_TTB : HB_DIRECTION_LTR);
    hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
    const auto& features = shapingFeatures();
    hb_shape(handles_->font, buffer, features.data(), unsigned(features.size()));

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<TShapedGlyph> glyphs(count);
    for (unsigned i = 0; i < count; ++i) {
        TShapedGlyph& glyph = glyphs[i];
        glyph.glyphId = infos[i].codepoint;
        glyph.cluster = infos[i].cluster;
        // Synthetic bold widens each horizontal advance by the emboldening strength; vertical
        // advances are left as shaped.
        glyph.xAdvance = positions[i].x_advance + (vertical ? 0 : boldStrength_);
        glyph.yAdvance = positions[i].y_advance;
        glyph.xOffset = positions[i].x_offset;
        glyph.yOffset = positions[i].y_offset;
    }
    return glyphs;
}

}  // namespace orvella
