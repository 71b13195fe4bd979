/*
 * Tests check how BuildStdQRData turns a TStdQRContents into the text a QR symbol carries,
 * comparing it with tables of CP932 bytes. They cover the MECARD, MEMORY, bookmark, bare URL and
 * text-line formats. They then check the TLOQRStd and TLOQRCode objects: defaults, change notices,
 * the stored form round-tripped through a Free Pascal oracle, geometry when turned, and painted
 * symbols that external readers decode back. Object tests rely on RegisterObjectClasses running
 * before any component is read by class name; tests needing the oracle or a decoder tool skip when
 * it is absent.
 */
#include "formats/byte_reader.h"
#include "formats/component_stream.h"
#include "formats/object_text.h"
#include "formats/stream_format.h"
#include "graphics/bitmap.h"
#include "graphics/canvas.h"
#include "objects/lo_qr_code.h"
#include "objects/object_classes.h"
#include "objects/qr_code.h"
#include "objects/qr_contents.h"
#include "platform/cp932.h"

#include "code_readers.h"
#include "support/oracle.h"

#include <gtest/gtest.h>

namespace orvella {
namespace {

// Expected strings are written in UTF-8 and turned into CP932 here, because the table shows that
// BuildStdQRData returns CP932 bytes for non-ASCII text.
std::string sjis(const char* utf8) { return EncodeCp932(utf8); }

// --- contents ---

struct ContentsCase {
    // Printed with a failing case, so each row can be told apart.
    const char* what;
    TStdQRContents contents;
    std::string want;  // CP932 bytes
};

// Kind keeps its default, which the table shows gives the phone-book formats; split asks for the
// name to be divided into family and given parts.
TStdQRContents phoneBook(TStdQRType type, const char* name, bool split = false)
{
    TStdQRContents c;
    c.Type = type;
    c.Name = name;
    c.NameCommaDevide = split;
    return c;
}

// Only the title and address are set; the type picks MEBKM for DoCoMo or a bare URL for Vodafone.
TStdQRContents web(TStdQRType type, const char* title, const char* url)
{
    TStdQRContents c;
    c.Type = type;
    c.Kind = TStdQRKind::sqkURL;
    c.UrlTitle = title;
    c.Url = url;
    return c;
}

// The reading is hiragana, so hankaku decides whether it is converted: true gives "ﾔﾏﾀﾞ,ﾀﾛｳ" in
// DoCoMo, and false keeps it as typed. The second mail address holds a ';' to show it escaped in
// MECARD but raw in MEMORY.
TStdQRContents everyField(TStdQRType type, bool hankaku)
{
    TStdQRContents c = phoneBook(type, "山田 太郎", true);
    c.Furigana = "やまだ たろう";
    c.FuriganaHankaku = hankaku;
    c.Tel1 = "03-1234-5678";
    c.Tel2 = "090-1111-2222";
    c.Email1 = "taro@example.jp";
    c.Email2 = "t;y@example.jp";
    return c;
}

class StdQRContents : public ::testing::TestWithParam<ContentsCase> {};

TEST_P(StdQRContents, BuildTheCarrierFormat)
{
    const ContentsCase& c = GetParam();
    // The case's label goes into the failure message.
    EXPECT_EQ(BuildStdQRData(c.contents), c.want) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, StdQRContents,
    ::testing::Values(
        ContentsCase{"split name", phoneBook(TStdQRType::sqtDoCoMo, "Yamada Taro", true), "MECARD:N:Yamada,Taro;;"},
        ContentsCase{"unsplit name", phoneBook(TStdQRType::sqtDoCoMo, "Yamada Taro"), "MECARD:N:Yamada Taro;;"},
        ContentsCase{"spaces count once, more words join",
                     phoneBook(TStdQRType::sqtDoCoMo, "  de   la Cruz  ", true), "MECARD:N:de,la Cruz;;"},
        ContentsCase{"one word does not split", phoneBook(TStdQRType::sqtDoCoMo, "Taro", true),
                     "MECARD:N:Taro;;"},
        ContentsCase{"ideographic spaces split and trim, full-width letters stay",
                     phoneBook(TStdQRType::sqtDoCoMo, "　ＡＢＣ　 商店　", true), sjis("MECARD:N:ＡＢＣ,商店;;")},
        ContentsCase{"a reading kept as typed splits at its ideographic space", [] {
                         // With FuriganaHankaku false, the hiragana reading is not converted and
                         // still splits at its ideographic space, just as the name does.
                         TStdQRContents c = phoneBook(TStdQRType::sqtDoCoMo, "山田　太郎", true);
                         c.Furigana = "やまだ　たろう";
                         c.FuriganaHankaku = false;
                         return c;
                     }(),
                     sjis("MECARD:N:山田,太郎;SOUND:やまだ,たろう;;")},
        ContentsCase{"unsplit, the ideographic space stays", phoneBook(TStdQRType::sqtDoCoMo, "山田　太郎"),
                     sjis("MECARD:N:山田　太郎;;")},
        ContentsCase{"escaped in MECARD", phoneBook(TStdQRType::sqtDoCoMo, "a;b,c:d\\e"),
                     "MECARD:N:a\\;b\\,c\\:d\\\\e;;"},
        ContentsCase{"unescaped in MEMORY", phoneBook(TStdQRType::sqtVodafone, "a;b"),
                     "MEMORY:\r\nNAME1:a;b\r\n"},
        ContentsCase{"every DoCoMo field", everyField(TStdQRType::sqtDoCoMo, true),
                     sjis("MECARD:N:山田,太郎;SOUND:ﾔﾏﾀﾞ,ﾀﾛｳ;TEL:03-1234-5678;TEL:090-1111-2222;"
                          "EMAIL:taro@example.jp;EMAIL:t\\;y@example.jp;;")},
        ContentsCase{"every Vodafone field, reading as typed", everyField(TStdQRType::sqtVodafone, false),
                     sjis("MEMORY:\r\nNAME1:山田 太郎\r\nNAME2:やまだ たろう\r\nTEL1:03-1234-5678\r\n"
                          "TEL2:090-1111-2222\r\nMAIL1:taro@example.jp\r\nMAIL2:t;y@example.jp\r\n")},
        ContentsCase{"empty phone book", phoneBook(TStdQRType::sqtDoCoMo, ""), ""},
        ContentsCase{"empty Vodafone phone book", phoneBook(TStdQRType::sqtVodafone, ""), ""},
        ContentsCase{"bookmark", web(TStdQRType::sqtDoCoMo, "Orvella", "http://example.jp/"),
                     "MEBKM:TITLE:Orvella;URL:http\\://example.jp/;;"},
        ContentsCase{"bookmark without title", web(TStdQRType::sqtDoCoMo, "", "x"), "MEBKM:URL:x;;"},
        ContentsCase{"empty bookmark", web(TStdQRType::sqtDoCoMo, "", ""), ""},
        ContentsCase{"address gets a scheme", web(TStdQRType::sqtVodafone, "T", "example.jp"),
                     "http://example.jp"},
        ContentsCase{"HTTPS in any case passes", web(TStdQRType::sqtVodafone, "", "HttpS://example.jp"),
                     "HttpS://example.jp"},
        ContentsCase{"full-width address is made half-width", web(TStdQRType::sqtVodafone, "", "ｈｔｔｐ：／／ａ．ｊｐ"),
                     "http://a.jp"},
        ContentsCase{"text lines", [] {
                         // Each line, the empty one included, ends in CR LF.
                         TStdQRContents c;
                         c.Kind = TStdQRKind::sqkTEXT;
                         c.Text = {"一行目", "", "line 3"};
                         return c;
                     }(),
                     sjis("一行目\r\n\r\nline 3\r\n")}));

// The au type has no format of its own; its phones read the DoCoMo one.
// A stored object of that type keeps the bytes it was read with, and its
// fields change the symbol once they are edited.
TEST(StdQRContents, TheAUTypeBuildsTheDoCoMoFormatAndItsFieldsChangeTheSymbol)
{
    // c is taken by value because its Type is overwritten inside the loop.
    for (TStdQRContents c : {phoneBook(TStdQRType::sqtAU, "Yamada Taro", true),
                             web(TStdQRType::sqtAU, "Orvella", "http://example.jp/")}) {
        const std::string au = BuildStdQRData(c);
        c.Type = TStdQRType::sqtDoCoMo;
        // Changing only the type from au to DoCoMo must leave the built bytes unchanged.
        EXPECT_EQ(au, BuildStdQRData(c));
    }

    // Registration must come first so ReadComponent can create the object named in the text.
    RegisterObjectClasses();
    TLOQRStd stored;
    // QRData holds a length of three followed by the three bytes the next check expects, not a
    // MECARD.
    ReadComponent(ObjectTextToBinary("object TLOQRStd\n"
                                     "  QRType = sqtAU\n"
                                     "  QRName = 'Taro'\n"
                                     "  QRData = {03000000616263}\n"
                                     "end\n"),
                  stored);
    EXPECT_EQ(stored.QRType(), TStdQRType::sqtAU);
    EXPECT_EQ(stored.Data(), "abc") << "the stored bytes are what the symbol carries";
    // Editing a field rebuilds the data in the DoCoMo format, while the au type is kept.
    stored.SetQRName("Jiro");
    EXPECT_EQ(stored.Data(), "MECARD:N:Jiro;;");
    EXPECT_EQ(stored.QRType(), TStdQRType::sqtAU);
}

TEST(ZenToHan, IsTheReverseOfTheDisplayConversion)
{
    // Voiced kana become the base kana plus a separate ﾞ or ﾟ. Kanji, ヰ and ヱ, and text already
    // half-width come back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"ヴ", "ｳﾞ"},         {"ガギグ", "ｶﾞｷﾞｸﾞ"}, {"パピ", "ﾊﾟﾋﾟ"}, {"アイウ", "ｱｲｳ"}, {"ー。「」", "ｰ｡｢｣"},
        {"ＡＢｃ１２", "ABc12"}, {"！＃＄", "!#$"}, {"漢字", "漢字"}, {"ヰヱ", "ヰヱ"}, {"ﾊﾝｶｸ", "ﾊﾝｶｸ"},
    };
    for (auto [full, half] : cases)
        EXPECT_EQ(ZenToHanConvert(QString::fromUtf8(full)), QString::fromUtf8(half)) << full;
    // Hiragana is left alone by default; the true argument turns it into half-width katakana and
    // keeps the ASCII space, as the next line shows.
    EXPECT_EQ(ZenToHanConvert(QString::fromUtf8("ひらがな")), QString::fromUtf8("ひらがな"));
    EXPECT_EQ(ZenToHanConvert(QString::fromUtf8("ひらがな ゔ"), true), QString::fromUtf8("ﾋﾗｶﾞﾅ ｳﾞ"));
}

// --- the objects ---

class QRObjects : public ::testing::Test {
protected:
    // Runs before each object test, so every test can read components by class name.
    void SetUp() override { RegisterObjectClasses(); }
};

TEST_F(QRObjects, NewObjectsAreTwentyMillimetresSquareWithFreshProfiles)
{
    TLOQRStd first;
    TLOQRStd second;
    // The 200 units match the twenty millimetres of the test name.
    EXPECT_EQ(first.Rect(), (TRect{0, 0, 200, 200}));
    EXPECT_EQ(first.QRType(), TStdQRType::sqtDoCoMo);
    EXPECT_EQ(first.QRKind(), TStdQRKind::sqkTel);
    EXPECT_TRUE(first.QRFuriganaHankaku());
    EXPECT_EQ(first.QRUrlID, -1);
    // Each new object draws its own profile GUID, so two objects never share one.
    EXPECT_FALSE(first.ProfileGuid == second.ProfileGuid);
    EXPECT_EQ(first.Mergin(), 4);
    EXPECT_EQ(first.ErrorCorrectLevel(), 'M');
}

TEST_F(QRObjects, SettersReportOnlyRealChanges)
{
    TLOQRStd object;
    int changes = 0;
    // Counts the OnModify calls; the total shows which setters actually changed something.
    object.OnModify = [&](TDrawObject&) { ++changes; };
    object.SetQRName("Taro");
    object.SetQRName("Taro");
    object.SetErrorCorrectLevel('H');
    object.SetErrorCorrectLevel('H');
    object.SetErrorCorrectLevel('X');
    object.SetMergin(-3);
    object.SetAngle(0);
    // Only the first "Taro" and the first 'H' count. The repeats match current values, 'X' and -3
    // are refused, and angle 0 is already set.
    EXPECT_EQ(changes, 2);
}

TEST_F(QRObjects, StoredFormReadsAndWritesThroughFreePascal)
{
    // Skips the test when the Free Pascal oracle is not available.
    ORVELLA_REQUIRE_ORACLES();
    TLOQRStd object;
    object.SetBoundsRect({10, 20, 260, 270});
    object.SetAngle(90);
    object.SetErrorCorrectLevel('Q');
    object.SetAutoMask(false);
    object.SetMaskNo(3);
    object.SetMergin(2);
    object.SetQRNameCommaDevide(true);
    object.SetQRName("山田 太郎");
    object.SetQRTel1("03;1");
    // The id is a plain field, written out as QRTel1ID = 8.
    object.QRTel1ID = 8;
    object.SetQRText({"memo", "二行目"});
    // The stream keeps the first three groups of the GUID byte-reversed and the last eight bytes
    // in order, as the expected ProfileGuid shows.
    object.ProfileGuid = MakeGuid("{00112233-4455-6677-8899-AABBCCDDEEFF}");
    const std::string bytes = WriteComponent(object);

    const std::string text = test::FpcToText(bytes);
    const std::string data = object.Data();
    // The ';' in the telephone number is escaped in the data but stored raw in QRTel1.
    ASSERT_EQ(data, sjis("MECARD:N:山田,太郎;TEL:03\\;1;;"));
    // Properties come in a fixed order, and defaults such as EncodeMode and Version are written
    // too. QRData comes after the contents fields, and ProfileGuid comes last.
    EXPECT_EQ(text,
              "object TLOQRStd\n"
              "  Left = 10\n"
              "  Top = 20\n"
              "  Width = 250\n"
              "  Height = 250\n"
              "  Border = False\n"
              "  LayerGroup = 0\n"
              "  DontPrint = False\n"
              "  Angle = 90\n"
              "  EncodeMode = '8'\n"
              "  AutoEncodeMode = True\n"
              "  Version = 3\n"
              "  AutoVersion = True\n"
              "  MaskNo = 3\n"
              "  AutoMask = False\n"
              "  ErrorCorrectLevel = 'Q'\n"
              "  Mergin = 2\n"
              "  QRNameCommaDevide = True\n"
              "  QRName = #142'R'#147'c '#145#190#152'Y'\n"
              "  QRTel1 = '03;1'\n"
              "  QRTel1ID = 8\n"
              "  QRUrlTitleID = -1\n"
              "  QRUrlID = -1\n"
              "  QRText.Strings = (\n"
              "    'memo'\n"
              "    #147#241#141's'#150#218\n"
              "  )\n"
              "  QRData = {\n"
              "    1E0000004D45434152443A4E3A8E5293632C91BE98593B54454C3A30335C3B31\n"
              "    3B3B\n"
              "  }\n"
              "  ProfileGuid = {\n"
              "    33221100554477668899AABBCCDDEEFF\n"
              "  }\n"
              "end\n");
    // Free Pascal writes text beyond ASCII back as wide strings of the bytes
    // (no code page), so the way back goes with ASCII texts.
    std::string ascii = text;
    // The non-ASCII strings are swapped for ASCII ones so that the Pascal text-to-binary step
    // cannot alter their bytes.
    ascii.replace(ascii.find("#142'R'"), std::string("#142'R'#147'c '#145#190#152'Y'").size(), "'Yamada Taro'");
    ascii.replace(ascii.find("#147#241"), std::string("#147#241#141's'#150#218").size(), "'line 2'");
    const std::string pascalBytes = test::FpcToBinary(ascii);
    TLOQRStd fromPascal;
    // These are bytes that Free Pascal itself wrote, so reading and writing them again must give
    // the same bytes.
    ReadComponent(pascalBytes, fromPascal);
    EXPECT_EQ(WriteComponent(fromPascal), pascalBytes);
    EXPECT_EQ(fromPascal.QRName(), "Yamada Taro");
    EXPECT_EQ(fromPascal.QRText(), (std::vector<std::string>{"memo", "line 2"}));
    // QRData is read after the edited fields, so the stored bytes replace any rebuilt data; Data
    // keeps the Japanese MECARD even though the name is now "Yamada Taro".
    EXPECT_EQ(fromPascal.Data(), data) << "the stored bytes come last and stay";

    TLOQRStd back;
    // Bytes written by this code must also read back to an identical stream and the same fields.
    ReadComponent(bytes, back);
    EXPECT_EQ(WriteComponent(back), bytes);
    EXPECT_EQ(back.Data(), data);
    EXPECT_EQ(back.GetAngle(), 90);
    EXPECT_EQ(back.MaskNo(), 3);
    EXPECT_EQ(back.QRName(), "山田 太郎");
    EXPECT_EQ(back.QRText(), (std::vector<std::string>{"memo", "二行目"}));
    EXPECT_TRUE(back.ProfileGuid == object.ProfileGuid);
}

TEST_F(QRObjects, QRDataLongerThanItsPayloadIsAFormatError)
{
    // QRDataPayload writes a length before the bytes, and reading it back gives "abc".
    std::string payload = QRDataPayload("abc");
    TByteReader good(payload);
    EXPECT_EQ(ReadQRDataPayload(good), "abc");
    // Raising the length to 4 when only three bytes follow must throw instead of reading past the
    // end.
    payload[0] = 4;
    TByteReader bad(payload);
    EXPECT_THROW(ReadQRDataPayload(bad), EReadError);
    // A length with all bits set must throw as well, whether it is read as negative or as huge.
    const std::string negative("\xff\xff\xff\xff", 4);
    TByteReader huge(negative);
    EXPECT_THROW(ReadQRDataPayload(huge), EReadError);
}

TEST_F(QRObjects, TurnedRectangleGivesBoundsHitsAndProportionalResize)
{
    TLOQRCode object;
    object.SetBoundsRect({0, 0, 400, 200});
    object.SetAngle(90);
    // The 400 x 200 rectangle, turned a quarter about its centre (200, 100), stands 200 wide and
    // 400 tall, which gives x 101..301 and y -100..300.
    EXPECT_EQ(object.GetLogicalBounds(), (TRect{101, -100, 301, 300}));
    EXPECT_TRUE(object.HitTest({200, -90}));
    // (20, 100) lay inside the unturned rectangle but is outside the turned one.
    EXPECT_FALSE(object.HitTest({20, 100}));

    // Asked for bounds of 100 x 200, the turned object keeps its shape.
    object.SetExtent(100, 200);
    EXPECT_EQ(object.GetWidth(), 200);
    EXPECT_EQ(object.GetHeight(), 100);

    object.SetAngle(0);
    // Unturned, the extent is set directly on Rect.
    object.SetExtent(50, 60);
    EXPECT_EQ(object.Rect(), (TRect{0, 0, 50, 60}));
}

TEST_F(QRObjects, PaintedSymbolReadsBackAsTheContents)
{
    // Skips when zbarimg is not installed.
    ORVELLA_REQUIRE_TOOL(test::HaveZbar(), "zbarimg (zbar-tools)");
    TLOQRStd object;
    object.SetBoundsRect({0, 0, 300, 300});
    object.SetQRName("山田 太郎");
    // The reading defaults to half-width conversion, giving SOUND:ﾔﾏﾀﾞ, and the unsplit name keeps
    // its space.
    object.SetQRFurigana("やまだ");
    TBitmap picture(300, 300);
    object.Paint(picture.Canvas());
    test::TempDir dir;
    ASSERT_TRUE(picture.SaveToPng(dir.File("qr.png")));
    EXPECT_EQ(test::ZbarDecode(dir.File("qr.png")), sjis("MECARD:N:山田 太郎;SOUND:ﾔﾏﾀﾞ;;"));
}

using TMeCardFields = std::vector<std::pair<std::string, std::string>>;

// The fields of a MECARD as a reader takes them apart: "TAG:value;" after
// "MECARD:" up to the empty field that ends it, a backslash taking the
// character after it as it is. The symbol's CP932 is decoded first, as a
// reader must, so that the second byte of a double-byte character is never
// taken for a backslash.
TMeCardFields MeCardFields(const std::string& symbol)
{
    const std::string text = DecodeCp932(symbol);
    const std::string prefix = "MECARD:";
    TMeCardFields fields;
    // Text that does not start with MECARD: gives no fields.
    if (text.compare(0, prefix.size(), prefix) != 0)
        return fields;
    std::size_t at = prefix.size();
    // A ';' at the start of a field is the empty field that ends the card.
    while (at < text.size() && text[at] != ';') {
        const std::size_t colon = text.find(':', at);
        // A field with no colon gives an empty list, which matches no expected case.
        if (colon == std::string::npos)
            return {};
        std::string tag = text.substr(at, colon - at);
        std::string value;
        for (at = colon + 1; at < text.size() && text[at] != ';'; ++at) {
            // A backslash is dropped and the character after it is kept as it is, even if it is
            // ';'.
            if (text[at] == '\\' && at + 1 < text.size())
                ++at;
            value += text[at];
        }
        fields.emplace_back(std::move(tag), std::move(value));
        // Steps past the ';' that ended this field.
        ++at;
    }
    return fields;
}

struct MeCardCase {
    const char* name;
    const char* tel;
};

// Lets gtest name each parameter when a case fails.
void PrintTo(const MeCardCase& c, std::ostream* out) { *out << c.name << " / " << c.tel; }

// Deriving from QRObjects brings in its SetUp registration.
class MeCardSymbol : public QRObjects, public ::testing::WithParamInterface<MeCardCase> {};

// CP932 has one byte for ¥ and \, so a ¥ must be escaped after the
// conversion or at the end of a name it escapes the field's end. ソ (83 5C)
// and 表 (95 5C) end in that byte but are whole characters: escaped, the
// name ending in 表 would swallow the telephone field.
TEST_P(MeCardSymbol, ReadsBackFieldForFieldAsEntered)
{
    ORVELLA_REQUIRE_TOOL(test::HaveZbar(), "zbarimg (zbar-tools)");
    const MeCardCase& c = GetParam();
    TLOQRStd object;
    object.SetBoundsRect({0, 0, 400, 400});
    object.SetQRName(c.name);
    object.SetQRTel1(c.tel);
    TBitmap picture(400, 400);
    object.Paint(picture.Canvas());
    test::TempDir dir;
    ASSERT_TRUE(picture.SaveToPng(dir.File("qr.png")));

    // What CP932 makes of the text is what the symbol can carry (¥ comes
    // back as the backslash of the same byte).
    const auto carried = [](const char* entered) { return DecodeCp932(EncodeCp932(entered)); };
    EXPECT_EQ(MeCardFields(test::ZbarDecode(dir.File("qr.png"))),
              (TMeCardFields{{"N", carried(c.name)}, {"TEL", carried(c.tel)}}));
}

// The cases cover a trailing ¥, a leading ¥ with separators in the number, characters whose second
// byte is the backslash byte, and every MECARD special character.
INSTANTIATE_TEST_SUITE_P(Table, MeCardSymbol,
                         ::testing::Values(MeCardCase{"Shop¥", "03-1234-5678"},
                                           MeCardCase{"¥100ショップ", "0120;5:5"},
                                           MeCardCase{"ソフト表", "090-1111-2222"},
                                           MeCardCase{"a;b:c,d\\e", "03-0000-0000"}));

TEST_F(QRObjects, TurnedSymbolLeavesItsCornersTransparentAndStillReads)
{
    TLOQRStd object;
    object.SetBoundsRect({100, 100, 400, 400});
    object.SetQRKind(TStdQRKind::sqkURL);
    object.SetQRType(TStdQRType::sqtVodafone);
    object.SetQRUrl("example.jp/label");
    object.SetAngle(45);
    const TRect bounds = object.GetLogicalBounds();
    // A 300-unit square turned 45 degrees spans about 424 units, so its bounds exceed 400.
    ASSERT_GT(bounds.Right - bounds.Left, 400);

    TBitmap picture(600, 600);
    // The background is filled first so that transparent corners can be told from the white quiet
    // zone.
    picture.Canvas().Brush().Color = 0x0000FF;
    picture.Canvas().FillRect({0, 0, 600, 600});
    object.Paint(picture.Canvas());
    // The bounding box's corners show what lies below.
    EXPECT_EQ(picture.GetPixelColor(bounds.Left + 3, bounds.Top + 3), TColor(0x0000FF));
    EXPECT_EQ(picture.GetPixelColor(bounds.Right - 4, bounds.Bottom - 4), TColor(0x0000FF));
    // The centre is at x 250, and y 60 lies just inside the turned square's top corner, which is
    // quiet zone and so white.
    EXPECT_EQ(picture.GetPixelColor(250, 60), TColor(0xFFFFFF)) << "the quiet zone's top corner";

    // The pixel checks above still run when the ZXing tool is missing.
    ORVELLA_REQUIRE_TOOL(test::HaveZxing(), "ZXingReader (zxing-cpp-tools)");
    test::TempDir dir;
    ASSERT_TRUE(picture.SaveToPng(dir.File("qr.png")));
    EXPECT_EQ(test::ZxingDecode(dir.File("qr.png")), "http://example.jp/label");
}

TEST_F(QRObjects, AssignCopiesContentsProfileAndSymbol)
{
    TLOQRStd source;
    source.SetQRKind(TStdQRKind::sqkTEXT);
    source.SetQRText({"a", "b"});
    source.SetAngle(30);
    source.QRUrlID = 13;
    TLOQRStd copy;
    // Assign copies the profile GUID instead of keeping the copy's fresh one, along with the angle
    // and ids.
    copy.Assign(source);
    EXPECT_EQ(copy.QRKind(), TStdQRKind::sqkTEXT);
    EXPECT_EQ(copy.QRText(), source.QRText());
    // The data is rebuilt from the copied text lines, each ending in CR LF.
    EXPECT_EQ(copy.Data(), "a\r\nb\r\n");
    EXPECT_EQ(copy.GetAngle(), 30);
    EXPECT_EQ(copy.QRUrlID, 13);
    EXPECT_TRUE(copy.ProfileGuid == source.ProfileGuid);
    // Equal streams show that no stored property differs between the two.
    EXPECT_EQ(WriteComponent(copy), WriteComponent(source));
}

}  // namespace
}  // namespace orvella
