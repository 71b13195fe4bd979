/*
 * Wraps a QR encoder in a rectangular label object that can be turned. TLOQRCode passes each
 * encoder setting to the TQRCode it owns, reports a change only when the encoder's change counter
 * moves, and paints the symbol either plainly or turned by the rotator. Changing the bounds
 * rectangle recentres the rotator on it, and the symbol's bytes are stored as the binary property
 * "QRData". TLOQRStd keeps form contents, rebuilds and encodes the bytes on each real field
 * change, and gives each new object a random GUID stored as "ProfileGuid". Both Assign methods
 * bracket copying with BeginUpdate/EndUpdate and end the update even when copying throws.
 */
#include "objects/lo_qr_code.h"

#include "formats/byte_reader.h"
#include "formats/byte_writer.h"
#include "formats/property_table.h"
#include "graphics/canvas.h"
#include "objects/qr_code.h"
#include "objects/rotated_rect.h"

#include <algorithm>
#include <array>
#include <random>

namespace orvella {

namespace {

// Stream names for the QRType values, in order; the property's default 0 is the first entry.
const std::array<const char*, 3> kQRTypeNames = {"sqtDoCoMo", "sqtVodafone", "sqtAU"};
const std::array<const char*, 3> kQRKindNames = {"sqkTel", "sqkURL", "sqkTEXT"};

TGuid FreshGuid()
{
    // One device shared by every call; a default-constructed distribution spans the full uint32_t
    // range.
    static std::random_device device;
    std::uniform_int_distribution<uint32_t> word;
    TGuid guid;
    guid.D1 = word(device);
    const uint32_t middle = word(device);
    guid.D2 = uint16_t(middle);
    // The low half of middle becomes D2 and its next 12 bits fill D3 under a forced top nibble of
    // 4. For example, middle 0xABCD1234 gives D2 0x1234 and D3 0x4BCD.
    guid.D3 = uint16_t(((middle >> 16) & 0x0FFF) | 0x4000);  // random, version 4
    // Two random words fill the 8 bytes of D4, each lowest byte first: a word 0x11223344 at i = 0
    // gives D4[0..3] = 0x44, 0x33, 0x22, 0x11.
    for (int i = 0; i < 8; i += 4) {
        const uint32_t bytes = word(device);
        for (int k = 0; k < 4; ++k)
            guid.D4[i + k] = uint8_t(bytes >> (8 * k));
    }
    // Forces the top two bits of D4[0] to binary 10, the variant bits of a standard UUID; 0xFF
    // becomes 0xBF.
    guid.D4[0] = uint8_t((guid.D4[0] & 0x3F) | 0x80);
    return guid;
}

}  // namespace

// --- TLOQRCode ---

const TClassInfo& TLOQRCode::StaticClassInfo()
{
    // Built once, on first use. The names are the keys streams read and write, so "Mergin" must
    // keep its spelling; it maps onto the encoder's margin.
    static const TClassInfo info = DeclareClass<TLOQRCode, TLORectBase>("TLOQRCode", {
        IntegerProperty("Angle", &TLOQRCode::GetAngle, &TLOQRCode::SetAngle),
        CharProperty("EncodeMode", &TLOQRCode::EncodeMode, &TLOQRCode::SetEncodeMode),
        BooleanProperty("AutoEncodeMode", &TLOQRCode::AutoEncodeMode, &TLOQRCode::SetAutoEncodeMode),
        IntegerProperty("Version", &TLOQRCode::Version, &TLOQRCode::SetVersion),
        BooleanProperty("AutoVersion", &TLOQRCode::AutoVersion, &TLOQRCode::SetAutoVersion),
        IntegerProperty("MaskNo", &TLOQRCode::MaskNo, &TLOQRCode::SetMaskNo),
        BooleanProperty("AutoMask", &TLOQRCode::AutoMask, &TLOQRCode::SetAutoMask),
        CharProperty("ErrorCorrectLevel", &TLOQRCode::ErrorCorrectLevel, &TLOQRCode::SetErrorCorrectLevel),
        IntegerProperty("Mergin", &TLOQRCode::Mergin, &TLOQRCode::SetMergin),
    });
    return info;
}

// The encoder is created with the object and owned for its whole lifetime, so code_ is never null.
TLOQRCode::TLOQRCode() : code_(std::make_unique<TQRCode>())
{
    // Inside the constructor this call resolves to TLOQRCode::SetBoundsRect, even for a TLOQRStd.
    // When the rectangle changes, it also centres the rotator at (100, 100).
    SetBoundsRect({0, 0, 200, 200});
}

TLOQRCode::~TLOQRCode() = default;

// Reporting comes before repainting; every encoder-input change in both classes funnels through
// here.
void TLOQRCode::CodeChanged()
{
    Changed();
    Invalidate();
}

void TLOQRCode::SetAngle(int32_t degrees)
{
    // Setting an equal angle does nothing. Otherwise UpdateBounds follows, because the turned
    // bounds depend on the angle.
    if (degrees == rotator_.Angle())
        return;
    rotator_.SetAngle(degrees);
    CodeChanged();
    UpdateBounds();
}

// Each setter forwards to the encoder and reports only a real change.
#define ORVELLA_QR_FORWARD(Setter, Type)              \
    void TLOQRCode::Setter(Type value)               \
    {                                                \
        const uint32_t before = code_->Changes();    \
        code_->Setter(value);                        \
        if (code_->Changes() != before)              \
            CodeChanged();                           \
    }

// Each expansion compares TQRCode's change counter before and after the call. A value that leaves
// the counter unchanged reports nothing.
ORVELLA_QR_FORWARD(SetEncodeMode, char)
ORVELLA_QR_FORWARD(SetAutoEncodeMode, bool)
ORVELLA_QR_FORWARD(SetVersion, int32_t)
ORVELLA_QR_FORWARD(SetAutoVersion, bool)
ORVELLA_QR_FORWARD(SetMaskNo, int32_t)
ORVELLA_QR_FORWARD(SetAutoMask, bool)
ORVELLA_QR_FORWARD(SetErrorCorrectLevel, char)
ORVELLA_QR_FORWARD(SetData, const std::string&)
ORVELLA_QR_FORWARD(SetMargin, int32_t)
#undef ORVELLA_QR_FORWARD

void TLOQRCode::SetMergin(int32_t margin)
{
    // Kept under the stored spelling so that streamed values go through the same change check as
    // SetMargin.
    SetMargin(margin);
}

// The getters read the encoder directly; this object caches none of its settings.
char TLOQRCode::EncodeMode() const { return code_->EncodeMode(); }
bool TLOQRCode::AutoEncodeMode() const { return code_->AutoEncodeMode(); }
int32_t TLOQRCode::Version() const { return code_->Version(); }
bool TLOQRCode::AutoVersion() const { return code_->AutoVersion(); }
bool TLOQRCode::AutoMask() const { return code_->AutoMask(); }
char TLOQRCode::ErrorCorrectLevel() const { return code_->ErrorCorrectLevel(); }
int32_t TLOQRCode::Mergin() const { return code_->Margin(); }
const std::string& TLOQRCode::Data() const { return code_->Data(); }

int32_t TLOQRCode::MaskNo() const
{
    // The chosen mask is known only after encoding.
    code_->Update();
    // code_ is a pointer member, so this const method can still run the encoder. With AutoMask
    // set, the mask returned is the one encoding picked for the current data.
    return code_->MaskNo();
}

void TLOQRCode::SetExtent(int32_t width, int32_t height)
{
    // The left-top corner stays fixed. Only the right and bottom move, by the size ExtentForBounds
    // derives from the current rectangle and rotator.
    const TSize size = ExtentForBounds(Rect(), rotator_, width, height);
    SetBoundsRect({Rect().Left, Rect().Top, OffsetCoordinate(Rect().Left, size.cx),
                   OffsetCoordinate(Rect().Top, size.cy)});
}

void TLOQRCode::DrawOutline(TCanvas& canvas)
{
    OutlineRotatedRect(canvas, Rect(), rotator_);
}

void TLOQRCode::SetBoundsRect(const TRect& rect)
{
    const TRect before = Rect();
    TLORectBase::SetBoundsRect(rect);
    // The base may adjust or refuse the rectangle, so the result is compared rather than the
    // argument. An unchanged rectangle skips the recentring and bounds update.
    if (Rect() == before)
        return;
    // Integer middle of the rectangle: {0, 0, 201, 100} gives (100, 50).
    rotator_.SetCentre({(Rect().Left + Rect().Right) / 2, (Rect().Top + Rect().Bottom) / 2});
    UpdateBounds();
}

TRect TLOQRCode::GetLogicalBounds() const
{
    // The logical bounds enclose the turned rectangle, so at 45 degrees they are wider than
    // Rect().
    return RotatedBounds(Rect(), rotator_);
}

bool TLOQRCode::HitTest(TPoint logical)
{
    return HitsRotatedRect(Rect(), rotator_, logical);
}

void TLOQRCode::Paint(TCanvas& canvas)
{
    // Angle 0 takes the plain drawing path; any other angle draws through the rotator.
    if (rotator_.Angle() == 0)
        code_->Draw(canvas, Rect());
    else
        code_->DrawTurned(canvas, Rect(), rotator_);
}

void TLOQRCode::Assign(const TDrawObject& source)
{
    // Self-assignment returns at once. Without this check, code_->Assign would copy the encoder
    // onto itself.
    if (&source == this)
        return;
    BeginUpdate();
    try {
        // If this throws, the catch still ends the update before rethrowing, so the update count
        // stays balanced.
        TLORectBase::Assign(source);
        // Only another QR object brings its angle and encoder. Any other source gives only the
        // base-class state.
        if (const auto* other = dynamic_cast<const TLOQRCode*>(&source)) {
            SetAngle(other->GetAngle());
            code_->Assign(*other->code_);
            // Reported unconditionally, because code_->Assign bypasses the change-counter
            // comparison the setters use.
            CodeChanged();
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

std::string ReadQRDataPayload(TByteReader& reader)
{
    const std::size_t length = reader.ReadLength32();
    // Constructing the string copies the bytes out of the reader's view.
    return std::string(reader.ReadBytes(length));
}

// "AB" is written as a 4-byte length of 2 followed by 'A' and 'B', six bytes in all.
std::string QRDataPayload(const std::string& data)
{
    std::string bytes;
    TByteWriter out(bytes);
    out.WriteU32(uint32_t(data.size()));
    bytes += data;
    return bytes;
}

void TLOQRCode::readData(TByteReader& reader)
{
    // Goes through SetData, so loaded bytes reach the encoder by the same path and change check as
    // any other set.
    SetData(ReadQRDataPayload(reader));
}

void TLOQRCode::DefineProperties(TFiler& filer)
{
    TLORectBase::DefineProperties(filer);
    filer.DefineBinaryProperty(
        "QRData", [this](TByteReader& reader) { readData(reader); },
        [this](std::string& bytes) { bytes += QRDataPayload(code_->Data()); }, true);
}

void* TLOQRCode::QueryInterface(const TGuid& iid)
{
    // The object itself answers for IDORotate; every other interface is left to the base.
    if (iid == IDORotate::IID)
        return Offer<IDORotate>(this);
    return TLORectBase::QueryInterface(iid);
}

// --- TLOQRStd ---

const TClassInfo& TLOQRStd::StaticClassInfo()
{
    // The ID properties default to -1, meaning typed by hand, except the two URL IDs, which have
    // no default. QRText binds to textList_, so a stream fills textList_ rather than the contents
    // directly.
    static const TClassInfo info = DeclareClass<TLOQRStd, TLOQRCode>("TLOQRStd", {
        EnumProperty("QRType", kQRTypeNames, &TLOQRStd::QRType, &TLOQRStd::SetQRType).Default(0),
        BooleanProperty("QRNameCommaDevide", &TLOQRStd::QRNameCommaDevide, &TLOQRStd::SetQRNameCommaDevide)
            .Default(0),
        BooleanProperty("QRFuriganaHankaku", &TLOQRStd::QRFuriganaHankaku, &TLOQRStd::SetQRFuriganaHankaku)
            .Default(1),
        StringProperty("QRName", &TLOQRStd::QRName, &TLOQRStd::SetQRName),
        StringProperty("QRFurigana", &TLOQRStd::QRFurigana, &TLOQRStd::SetQRFurigana),
        StringProperty("QRTel1", &TLOQRStd::QRTel1, &TLOQRStd::SetQRTel1),
        StringProperty("QRTel2", &TLOQRStd::QRTel2, &TLOQRStd::SetQRTel2),
        StringProperty("QREmail1", &TLOQRStd::QREmail1, &TLOQRStd::SetQREmail1),
        StringProperty("QREmail2", &TLOQRStd::QREmail2, &TLOQRStd::SetQREmail2),
        IntegerProperty("QRNameID", &TLOQRStd::QRNameID).Default(-1),
        IntegerProperty("QRFuriganaID", &TLOQRStd::QRFuriganaID).Default(-1),
        IntegerProperty("QRTel1ID", &TLOQRStd::QRTel1ID).Default(-1),
        IntegerProperty("QRTel2ID", &TLOQRStd::QRTel2ID).Default(-1),
        IntegerProperty("QREmail1ID", &TLOQRStd::QREmail1ID).Default(-1),
        IntegerProperty("QREmail2ID", &TLOQRStd::QREmail2ID).Default(-1),
        StringProperty("QRUrlTitle", &TLOQRStd::QRUrlTitle, &TLOQRStd::SetQRUrlTitle),
        StringProperty("QRUrl", &TLOQRStd::QRUrl, &TLOQRStd::SetQRUrl),
        EnumProperty("QRKind", kQRKindNames, &TLOQRStd::QRKind, &TLOQRStd::SetQRKind).Default(0),
        IntegerProperty("QRUrlTitleID", &TLOQRStd::QRUrlTitleID),
        IntegerProperty("QRUrlID", &TLOQRStd::QRUrlID),
        ObjectProperty("QRText", &TLOQRStd::textList_),
    });
    return info;
}

// Each new object gets its own GUID. Assign and reading a stream later overwrite it.
TLOQRStd::TLOQRStd() : ProfileGuid(FreshGuid()) {}

template <class T>
void TLOQRStd::setField(T& field, const T& value)
{
    // An equal value leaves everything alone. Any real change stores the value and re-encodes the
    // whole content.
    if (field == value)
        return;
    field = value;
    regenerate();
}

void TLOQRStd::regenerate()
{
    // The bytes are always rebuilt from the full contents, never patched. Update encodes them
    // straight away.
    Code().SetData(BuildStdQRData(contents_));
    Code().Update();
    // Runs even when SetData found the encoder's data unchanged.
    CodeChanged();
}

void TLOQRStd::SetQRType(TStdQRType type) { setField(contents_.Type, type); }
void TLOQRStd::SetQRNameCommaDevide(bool value) { setField(contents_.NameCommaDevide, value); }
void TLOQRStd::SetQRFuriganaHankaku(bool value) { setField(contents_.FuriganaHankaku, value); }
void TLOQRStd::SetQRName(const std::string& value) { setField(contents_.Name, value); }
void TLOQRStd::SetQRFurigana(const std::string& value) { setField(contents_.Furigana, value); }
void TLOQRStd::SetQRTel1(const std::string& value) { setField(contents_.Tel1, value); }
void TLOQRStd::SetQRTel2(const std::string& value) { setField(contents_.Tel2, value); }
void TLOQRStd::SetQREmail1(const std::string& value) { setField(contents_.Email1, value); }
void TLOQRStd::SetQREmail2(const std::string& value) { setField(contents_.Email2, value); }
void TLOQRStd::SetQRUrlTitle(const std::string& value) { setField(contents_.UrlTitle, value); }
void TLOQRStd::SetQRUrl(const std::string& value) { setField(contents_.Url, value); }
void TLOQRStd::SetQRKind(TStdQRKind kind) { setField(contents_.Kind, kind); }

void TLOQRStd::SetQRText(const std::vector<std::string>& lines)
{
    // Updated first, so the stream-side copy matches even when setField finds the lines equal and
    // returns early.
    textList_.Lines = lines;
    setField(contents_.Text, lines);
}

void TLOQRStd::Loaded()
{
    // The base class finishes loading first. Copying the lines without regenerate keeps the stored
    // QRData bytes as read.
    TLOQRCode::Loaded();
    // The reader fills the lines in place. The stored bytes, read after
    // every property, are what the symbol carries, so nothing is rebuilt.
    contents_.Text = textList_.Lines;
}

void TLOQRStd::Assign(const TDrawObject& source)
{
    if (&source == this)
        return;
    BeginUpdate();
    try {
        // The base copies angle and encoder, data bytes included, so the copy shows the source's
        // symbol without a rebuild.
        TLOQRCode::Assign(source);
        if (const auto* other = dynamic_cast<const TLOQRStd*>(&source)) {
            // Assigned directly rather than through setField, so nothing is re-encoded here.
            contents_ = other->contents_;
            textList_.Lines = other->textList_.Lines;
            QRNameID = other->QRNameID;
            QRFuriganaID = other->QRFuriganaID;
            QRTel1ID = other->QRTel1ID;
            QRTel2ID = other->QRTel2ID;
            QREmail1ID = other->QREmail1ID;
            QREmail2ID = other->QREmail2ID;
            QRUrlTitleID = other->QRUrlTitleID;
            QRUrlID = other->QRUrlID;
            ProfileGuid = other->ProfileGuid;
            Changed();
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TLOQRStd::DefineProperties(TFiler& filer)
{
    TLOQRCode::DefineProperties(filer);
    filer.DefineBinaryProperty(
        "ProfileGuid",
        [this](TByteReader& reader) {
            TGuid guid;
            // Read in field order: D1 in 4 bytes, D2 and D3 in 2 each, then D4 in 8, for 16 bytes
            // in all.
            guid.D1 = reader.ReadU32();
            guid.D2 = reader.ReadU16();
            guid.D3 = reader.ReadU16();
            const std::string_view rest = reader.ReadBytes(8);
            std::copy(rest.begin(), rest.end(), guid.D4);
            ProfileGuid = guid;
        },
        [this](std::string& bytes) {
            TByteWriter out(bytes);
            out.WriteU32(ProfileGuid.D1);
            out.WriteU16(ProfileGuid.D2);
            out.WriteU16(ProfileGuid.D3);
            // D4 is appended as raw bytes in array order, matching the reader's copy.
            bytes.append(reinterpret_cast<const char*>(ProfileGuid.D4), 8);
        },
        true);
}

}  // namespace orvella
