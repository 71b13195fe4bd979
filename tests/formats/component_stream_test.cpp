// Writing and reading component streams: the byte layout of the edge cases
// (each also decoded by Free Pascal), a class with every kind of property
// round-tripping byte for byte, the class registry, hooks and references.

#include "formats/class_registry.h"
#include "formats/component_stream.h"
#include "formats/object_text.h"
#include "formats/property_table.h"
#include "formats/stream_format.h"
#include "edge_class.h"
#include "fixture_classes.h"
#include "support/oracle.h"
#include "stream_bytes.h"

#include <gtest/gtest.h>

#include <functional>

namespace orvella::test {
namespace {

// Tests that the component stream writer and reader produce exact byte layouts, built with the
// Stream, Record, Prop, Hex, Short and Int32 helpers, and that the text decoding of the same bytes
// matches Free Pascal's. The table-driven suites run each EdgeCase and VariantCase row through a
// cycle on TEdge: write, compare the bytes, read back and write again, so every row checks both
// directions. Other tests cover the resource header, the class registry, reader hooks and the
// order of Loaded calls, clashes with global component names, the tags the reader accepts and the
// identifier tables. The global-name hook is process-wide state, so its test resets it before
// returning.
struct EdgeCase {
    const char* name;
    // Runs on a freshly named TEdge before writing; an empty lambda leaves every property at its
    // default, so no property record is expected.
    std::function<void(TEdge&)> setup;
    std::string properties;  // expected property records
    // The line is searched for with a newline on each side, so it must match a whole line, leading
    // indentation included.
    std::string textLine;    // a line Free Pascal prints for it ("" for none)
};

// gtest finds this PrintTo by argument-dependent lookup, so a failing row is reported by its name.
void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class StreamEdgeCase : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(StreamEdgeCase, WritesTheExactBytesThatFreePascalDecodes)
{
    const EdgeCase& c = GetParam();
    TEdge edge;
    edge.SetName("Edge1");
    c.setup(edge);
    // The whole stream is compared, header and record, so a tag that is too wide or a default that
    // is stored anyway breaks the equality.
    const std::string bytes = WriteComponent(edge);
    EXPECT_EQ(ShowBytes(bytes), ShowBytes(Stream("TEdge", "Edge1", c.properties)));

    // Reading into a fresh TEdge and writing again must give the same bytes, which catches a
    // reader that drops or misreads a value the writer got right.
    TEdge back;
    ReadComponent(bytes, back);
    EXPECT_EQ(ShowBytes(WriteComponent(back)), ShowBytes(bytes));

    // The comparisons below use FpcToText, which is Free Pascal's decoding of the same bytes.
    ORVELLA_REQUIRE_ORACLES();
    const std::string text = FpcToText(bytes);
    // The whole text must agree with Free Pascal, not only the row's own line.
    EXPECT_EQ(ObjectBinaryToText(bytes), text);
    // Rows with an empty textLine store nothing, so only the full text comparison applies to them.
    if (!c.textLine.empty()) {
        EXPECT_NE(text.find("\n" + c.textLine + "\n"), std::string::npos) << text;
    }
}

// Rows sit on the width boundaries: 127 and -128 fit one byte after the tag, 128 and -129 need two
// bytes, and 32768 needs four. A color with a name is written as an identifier and any other color
// as an integer (0x123456 prints as 1193046). A 255-byte string keeps a one-byte length, while a
// 300-byte string needs a four-byte length under another tag. The default rows (RatioZero,
// SystemColorDefault, NoLines) store nothing.
INSTANTIATE_TEST_SUITE_P(Table, StreamEdgeCase, ::testing::Values(
    EdgeCase{"AllDefaults", [](TEdge&) {}, "", ""},
    EdgeCase{"Int127", [](TEdge& e) { e.Int = 127; }, Prop("Int", Hex("02 7F")), "  Int = 127"},
    EdgeCase{"Int128", [](TEdge& e) { e.Int = 128; }, Prop("Int", Hex("03 80 00")), "  Int = 128"},
    EdgeCase{"Int32768", [](TEdge& e) { e.Int = 32768; }, Prop("Int", Hex("04 00 80 00 00")), "  Int = 32768"},
    EdgeCase{"IntMinus128", [](TEdge& e) { e.Int = -128; }, Prop("Int", Hex("02 80")), "  Int = -128"},
    EdgeCase{"IntMinus129", [](TEdge& e) { e.Int = -129; }, Prop("Int", Hex("03 7F FF")), "  Int = -129"},
    EdgeCase{"ColorRed", [](TEdge& e) { e.Color = 0x0000FF; }, Prop("Color", Hex("07") + Short("clRed")),
             "  Color = clRed"},
    EdgeCase{"ColorUnnamed", [](TEdge& e) { e.Color = 0x123456; }, Prop("Color", Hex("04 56 34 12 00")),
             "  Color = 1193046"},
    EdgeCase{"SystemColor", [](TEdge& e) { e.Color = std::int32_t(0x80000018u); },
             Prop("Color", Hex("07") + Short("clInfoBk")), "  Color = clInfoBk"},
    EdgeCase{"FlagTrue", [](TEdge& e) { e.Flag = true; }, Prop("Flag", Hex("09")), "  Flag = True"},
    EdgeCase{"String255", [](TEdge& e) { e.Text = std::string(255, 'y'); },
             Prop("Text", Hex("06 FF") + std::string(255, 'y')), "  Text = '" + std::string(255, 'y') + "'"},
    EdgeCase{"String300", [](TEdge& e) { e.Text = std::string(300, 'x'); },
             Prop("Text", Hex("0C 2C 01 00 00") + std::string(300, 'x')), "  Text = '" + std::string(300, 'x') + "'"},
    EdgeCase{"StringCp932", [](TEdge& e) { e.Text = "ラベル①"; },
             Prop("Text", Hex("06 08 83 89 83 78 83 8B 87 40")), "  Text = #131#137#131'x'#131#139#135'@'"},
    // What the code page cannot hold is kept whole as UTF-16 (tag 18), the
    // characters it can hold included.
    EdgeCase{"StringBeyondCp932", [](TEdge& e) { e.Text = "Café –"; },
             Prop("Text", Hex("12 06 00 00 00 43 00 61 00 66 00 E9 00 20 00 13 20")), "  Text = 'Caf'#233' '#8211"},
    EdgeCase{"StringOutsideTheBmp", [](TEdge& e) { e.Text = "ラ😀"; },
             Prop("Text", Hex("12 03 00 00 00 E9 30 3D D8 00 DE")), "  Text = #12521#55357#56832"},
    EdgeCase{"LineBeyondCp932", [](TEdge& e) { e.Lines.Lines = {"a", "한국어"}; },
             Prop("Lines.Strings", Hex("01 06 01 61 12 03 00 00 00 5C D5 6D AD B4 C5 00")), "    #54620#44397#50612"},
    EdgeCase{"NoLines", [](TEdge& e) { e.Lines.Lines.clear(); }, "", ""},
    EdgeCase{"TwoLines", [](TEdge& e) { e.Lines.Lines = {"a", "b"}; },
             Prop("Lines.Strings", Hex("01 06 01 61 06 01 62 00")), "  Lines.Strings = ("},
    EdgeCase{"RatioZero", [](TEdge& e) { e.Ratio = 0.0; }, "", ""},
    EdgeCase{"RatioHalf", [](TEdge& e) { e.Ratio = 0.5; },
             Prop("Ratio", Hex("05 00 00 00 00 00 00 00 80 FE 3F")), "  Ratio =  5.00000000000000000000E-0001"},
    // A default at or above 0x80000000 still matches the 32-bit value.
    EdgeCase{"SystemColorDefault", [](TEdge& e) { e.Back = std::int32_t(0x80000005u); }, "", ""},
    EdgeCase{"SystemColorChanged", [](TEdge& e) { e.Back = 0; }, Prop("Back", Hex("07") + Short("clBlack")),
             "  Back = clBlack"},
    EdgeCase{"EventHandlerName", [](TEdge& e) { e.OnChange = "EdgeChange"; },
             Prop("OnChange", Hex("07") + Short("EdgeChange")), "  OnChange = EdgeChange"}));

TEST(ComponentStream, ClassWithEveryKindOfPropertyRoundTripsByteForByte)
{
    // ReadComponentRes creates the root from the class name stored in the stream, so the fixture
    // classes are registered before the write and read.
    RegisterFixtureClasses();
    TFixDerived root;
    root.SetName("Derived1");
    root.Height = -5;
    root.Extra = 3;
    root.Width = 0;  // redeclared with default 10, so 0 is stored, at the inherited place
    root.Caption = "表面 'q'";
    root.Color = 0x0000FF;
    root.Ratio = -1.25;
    root.Flag = true;
    root.Align = alBottom;
    // Options holds a set as bit flags indexed by the enumerators; here it has two members.
    root.Options = (1u << foBold) | (1u << foStrikeOut);
    root.Letter = 'z';
    root.Big = std::int64_t(1) << 40;
    root.Font.Name = "IPAGothic";
    root.Font.Style = 1u << foItalic;
    root.Items.Add<TFixItem>().Caption = "first";
    root.Items.Add<TFixItem>().Value = -7;
    root.Lines.Lines = {"one", "", "three"};
    // Built with an explicit length so that the embedded zero byte is kept, along with 0xFF.
    root.Data = std::string("\0\1\2\xFF", 4);
    // Both children are owned by root. One child's Buddy points up to root and the other's points
    // to its sibling, so the reader must resolve references to components it has already read.
    auto& child = root.InsertComponent(std::make_unique<TFixBase>());
    child.SetName("Child1");
    child.Buddy = &root;
    auto& second = root.InsertComponent(std::make_unique<TFixBase>());
    second.SetName("Child2");
    second.Buddy = &child;

    // The first argument names the resource in the header that wraps the stream.
    const std::string bytes = WriteComponentRes("TFixDerived", root);
    std::unique_ptr<TComponent> read = ReadComponentRes(bytes);
    auto* back = dynamic_cast<TFixDerived*>(read.get());
    ASSERT_NE(back, nullptr);
    // Writing the read object again must reproduce every byte, which covers all property kinds at
    // once; the field checks below then show which value went wrong.
    EXPECT_EQ(ShowBytes(WriteComponentRes("TFixDerived", *back)), ShowBytes(bytes));

    EXPECT_EQ(back->Name(), "Derived1");
    EXPECT_EQ(back->Caption, "表面 'q'");
    EXPECT_EQ(back->Width, 0);
    EXPECT_EQ(back->Align, alBottom);
    EXPECT_EQ(back->Items.Count(), 2u);
    EXPECT_EQ(back->Lines.Lines, root.Lines.Lines);
    EXPECT_EQ(back->Data, root.Data);
    ASSERT_EQ(back->ComponentCount(), 2u);
    auto& backChild = dynamic_cast<TFixBase&>(back->Components(0));
    auto& backSecond = dynamic_cast<TFixBase&>(back->Components(1));
    // References are restored as pointers to the newly read objects, not to the originals.
    EXPECT_EQ(backChild.Buddy, back);
    EXPECT_EQ(backSecond.Buddy, &backChild);

    // The property order: inherited first, the redeclared Width at its first place.
    const std::string text = ObjectBinaryToText(bytes);
    // Width prints before Height although TFixDerived redeclares it, because it keeps its
    // inherited position.
    EXPECT_LT(text.find("  Width = 0"), text.find("  Height = -5"));
    ORVELLA_REQUIRE_ORACLES();
    EXPECT_EQ(FpcToText(bytes), text);
}

// One row of the variant table: a value assigned to TEdge::Any and the exact bytes its property
// record must hold.
struct VariantCase {
    const char* name;
    TVariant value;
    std::string bytes;  // the stored value, tag first
};

void PrintTo(const VariantCase& c, std::ostream* os) { *os << c.name; }

class VariantValue : public ::testing::TestWithParam<VariantCase> {};

TEST_P(VariantValue, IsStoredByItsTypeAndReadBack)
{
    const VariantCase& c = GetParam();
    TEdge edge;
    edge.Any = c.value;
    const std::string bytes = WriteComponent(edge);
    EXPECT_EQ(ShowBytes(bytes), ShowBytes(Stream("TEdge", "", Prop("Any", c.bytes))));
    TEdge back;
    // Any is preset to a different value, so the check fails if the reader leaves it untouched.
    back.Any = std::int32_t(99);
    ReadComponent(bytes, back);
    EXPECT_TRUE(back.Any == c.value);
}

// Each variant type picks its own tag. -129 takes the two-byte integer form, as in the edge table,
// 1<<40 takes the eight-byte form, and 0.5L takes the ten-byte extended form that Ratio uses. A
// code-page std::string is stored as bytes, while TVarWide forces UTF-16. TVarCurrency{123456} is
// stored as the raw 64-bit count 0x1E240.
INSTANTIATE_TEST_SUITE_P(Table, VariantValue, ::testing::Values(
    VariantCase{"Null", TVarNull{}, Hex("00")},
    VariantCase{"Int32", std::int32_t(-129), Hex("03 7F FF")},
    VariantCase{"Int64", std::int64_t(1) << 40, Hex("13 00 00 00 00 00 01 00 00")},
    VariantCase{"Double", 0.5L, Hex("05 00 00 00 00 00 00 00 80 FE 3F")},
    VariantCase{"Single", 1.5f, Hex("0F 00 00 C0 3F")},
    VariantCase{"Currency", TVarCurrency{123456}, Hex("10 40 E2 01 00 00 00 00 00")},
    VariantCase{"Date", TVarDate{45000.25}, Hex("11 00 00 00 00 08 F9 E5 40")},
    VariantCase{"Boolean", true, Hex("09")},
    VariantCase{"String", std::string("ラ"), Hex("06 02 83 89")},
    VariantCase{"OleString", TVarWide{"ラ"}, Hex("12 01 00 00 00 E9 30")}));

TEST(ComponentStream, AnUnassignedVariantIsNotStored)
{
    TEdge edge;
    // An unassigned variant writes no record at all, unlike the Null row, which writes a tag.
    EXPECT_EQ(WriteComponent(edge), Stream("TEdge", "", ""));
}

TEST(ComponentStream, ResourceNameIsUpperCaseAndCutToWholeCharacters)
{
    TEdge edge;
    // The 17 bytes are 3 leading bytes, the name upper-cased to 7 letters, its zero terminator, 2
    // more bytes and a 4-byte length: 3+7+1+2+4 = 17. An unnamed TEdge with all defaults streams
    // to 13 bytes.
    const std::string header = WriteComponentRes("tEdge_x", edge).substr(0, 17);
    EXPECT_EQ(ShowBytes(header), ShowBytes(Hex("FF 0A 00") + "TEDGE_X" + Hex("00 30 10") + Int32(13)));

    const std::string longName(70, 'a');
    const std::string bytes = WriteComponentRes(longName, edge);
    // A 70-letter name is cut to 63 letters plus the zero, 64 bytes in all.
    EXPECT_EQ(bytes.substr(3, 64), std::string(63, 'A') + '\0');
    // 62 ASCII letters and a double-byte character: the character does not fit.
    const std::string mixed = WriteComponentRes(std::string(62, 'b') + "表", edge);
    // The name stops after 62 letters, one byte short of the cap, so that the double-byte
    // character is not split.
    EXPECT_EQ(mixed.substr(3, 63), std::string(62, 'B') + '\0');
}

TEST(ClassRegistry, RegistersAncestorsAndFindsNamesWithoutCase)
{
    RegisterFixtureClasses();
    // Lookup ignores case, and registering a class also registers its ancestors, up to
    // TPersistent.
    EXPECT_EQ(GetClass("tfixderived"), &TFixDerived::StaticClassInfo());
    EXPECT_EQ(GetClass("TFixBase"), &TFixBase::StaticClassInfo());
    EXPECT_EQ(GetClass("TComponent"), &TComponent::StaticClassInfo());
    EXPECT_EQ(GetClass("TPersistent"), &TPersistent::StaticClassInfo());
    // TFixFont is the type of the Font property, not a registered class.
    EXPECT_EQ(GetClass("TFixFont"), nullptr);
    // Registering a class that is already registered does not throw.
    EXPECT_NO_THROW(RegisterClass(TFixDerived::StaticClassInfo()));
}

// A test component that adds its name to a shared log when Loaded runs and reports each owned
// component to GetChildren's callback.
class TLoadLog : public TComponent {
    ORVELLA_PERSISTENT(TLoadLog)

public:
    // The log is a function-local static, so all instances share it across tests; the hooks test
    // clears it before reading.
    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    void Loaded() override
    {
        // The base Loaded runs first and the name is appended afterwards, so the log order is the
        // order in which the reader calls Loaded.
        TComponent::Loaded();
        Log().push_back(Name());
    }
    void GetChildren(const std::function<void(TComponent&)>& proc) const override
    {
        for (std::size_t i = 0; i < ComponentCount(); ++i)
            proc(Components(i));
    }
};

const TClassInfo& TLoadLog::StaticClassInfo()
{
    // Declared with no properties of its own and with TComponent as its ancestor.
    static const TClassInfo info = DeclareClass<TLoadLog, TComponent>("TLoadLog", {});
    return info;
}

TEST(ComponentStream, HooksResolveAndCreateUnregisteredClassesAndLoadedFollowsReadOrder)
{
    // A root named Root that owns A and B, all of class TLoadLog, which is never registered in
    // this test.
    const std::string bytes = Stream("TLoadLog", "Root", "",
                                     Record("TLoadLog", "A", "") + Record("TLoadLog", "B", ""));
    int created = 0;
    TReaderHooks hooks;
    // FindClass resolves only TLoadLog, so the read succeeds without the registry.
    hooks.FindClass = [](std::string_view name) {
        return name == "TLoadLog" ? &TLoadLog::StaticClassInfo() : nullptr;
    };
    // Called once for the root and once for each child, which gives three creations.
    hooks.CreateComponent = [&](const TClassInfo&) -> std::unique_ptr<TComponent> {
        ++created;
        return std::make_unique<TLoadLog>();
    };
    TLoadLog::Log().clear();
    std::unique_ptr<TComponent> root = ReadComponent(bytes, hooks);
    EXPECT_EQ(created, 3);
    // Loaded runs on the root first and then on the children in stream order.
    EXPECT_EQ(TLoadLog::Log(), (std::vector<std::string>{"Root", "A", "B"}));
    EXPECT_FALSE(root->IsLoading());
    // FindComponent ignores case: "b" finds the child named B, the second owned component.
    EXPECT_EQ(root->FindComponent("b"), &root->Components(1));
}

TEST(ComponentStream, ARootNamedLikeAGlobalComponentGetsTheNextFreeName)
{
    TEdge first, second;
    first.SetName("Edge1");
    second.SetName("Edge1_1");
    // The lookup claims both Edge1 and Edge1_1, so the reader moves on through the suffixes and
    // settles on Edge1_2.
    SetFindGlobalComponent([&](std::string_view name) -> TComponent* {
        return name == "Edge1" ? &first : name == "Edge1_1" ? &second : nullptr;
    });
    TEdge read;
    ReadComponent(Stream("TEdge", "Edge1", ""), read);
    // The hook captures locals by reference, so it is cleared before they go out of scope.
    SetFindGlobalComponent(nullptr);
    EXPECT_EQ(read.Name(), "Edge1_2");
}

TEST(ComponentStream, ReaderAcceptsEveryIntegerAndFloatTagForAFloat)
{
    // Each value is 3 in another encoding: one-, two- and four-byte integers, a single, a
    // date-tagged double and a currency of 30000 raw units (0x7530, divided by 10000). All of them
    // are accepted for the extended Ratio property.
    for (const std::string& value : {Hex("02 03"), Hex("03 03 00"), Hex("04 03 00 00 00"),
                                     Hex("0F 00 00 40 40"), Hex("11 00 00 00 00 00 00 08 40"),
                                     Hex("10 30 75 00 00 00 00 00 00")}) {
        TEdge edge;
        ReadComponent(Stream("TEdge", "", Prop("Ratio", value)), edge);
        EXPECT_EQ(edge.Ratio, 3.0) << ShowBytes(value);
    }
}

TEST(ComponentStream, ReaderTakesWideStringsAndIdentifiersForTheirKinds)
{
    TEdge edge;
    // Tag 18 with three UTF-16 units: one BMP character and a surrogate pair, which the reader
    // joins into a single UTF-8 character.
    const std::string wide = Hex("12") + Int32(3) + Hex("42 30 3D D8 00 DE");
    // Identifiers match without case: CLNONE gives the clNone color, and "true" sets the Boolean.
    ReadComponent(Stream("TEdge", "", Prop("Text", wide) + Prop("Color", Hex("07") + Short("CLNONE")) +
                                          Prop("Flag", Hex("07") + Short("true"))),
                  edge);
    EXPECT_EQ(edge.Text, "あ😀");
    EXPECT_EQ(edge.Color, int32_t(clNone));
    EXPECT_TRUE(edge.Flag);
}

TEST(ComponentStream, WideStringsFreePascalWritesReadBackAndAreWrittenAgainTheSame)
{
    ORVELLA_REQUIRE_ORACLES();
    // Free Pascal writes a string with characters above 127 as tag 18.
    const std::string bytes = FpcToBinary("object TEdge\n"
                                          "  Text = 'M'#252'ller '#8211' Beyonc'#233\n"
                                          "  Lines.Strings = (\n"
                                          "    'plain'\n"
                                          "    #54620#44397#50612)\n"
                                          "end\n");
    // Free Pascal's bytes must really contain a tag-18 string, or the test would not exercise wide
    // strings.
    ASSERT_NE(bytes.find('\x12'), std::string::npos);
    TEdge edge;
    ReadComponent(bytes, edge);
    EXPECT_EQ(edge.Text, "Müller – Beyoncé");
    EXPECT_EQ(edge.Lines.Lines, (std::vector<std::string>{"plain", "한국어"}));
    // Writing back must choose tag 18 again for the same strings, which reproduces Free Pascal's
    // bytes exactly.
    EXPECT_EQ(ShowBytes(WriteComponent(edge)), ShowBytes(bytes));
}

// The text form (ours and Free Pascal's) has no spelling for it, so only
// the bytes and the way back are checked.
TEST(ComponentStream, TheIdentifierNullIsWrittenAsTagZeroAndReadBack)
{
    TEdge edge;
    edge.Mark = 1;
    const std::string bytes = WriteComponent(edge);
    // The value 1 of Mark is written as tag 0 alone, and reading that tag restores 1.
    EXPECT_EQ(ShowBytes(bytes), ShowBytes(Stream("TEdge", "", Prop("Mark", Hex("00")))));
    TEdge back;
    ReadComponent(bytes, back);
    EXPECT_EQ(back.Mark, 1);
}

TEST(ComponentStream, AnEventReadsAnIdentifierOrNilAndRefusesOtherValues)
{
    TEdge edge;
    ReadComponent(Stream("TEdge", "", Prop("OnChange", Hex("07") + Short("FormClick"))), edge);
    EXPECT_EQ(edge.OnChange, "FormClick");
    // The same edge is reused, so the nil tag has to clear the FormClick name set just above.
    ReadComponent(Stream("TEdge", "", Prop("OnChange", Hex("0D"))), edge);
    EXPECT_EQ(edge.OnChange, "");
    // An integer value is not an event handler, so the reader throws EFilerError.
    EXPECT_THROW(ReadComponent(Stream("TEdge", "", Prop("OnChange", Hex("02 01"))), edge), EFilerError);
}

}  // namespace
}  // namespace orvella::test

namespace orvella::test {
namespace {

// The table sizes are pinned. Several names may share a value: crSize reads as -22, but -22 writes
// back as crSizeAll, the first name in the table. An unknown name gives nullopt and an unknown
// value gives nullptr.
TEST(IdentTables, NamesLookUpWithoutCaseAndTheFirstNameWinsWhenWriting)
{
    EXPECT_EQ(ColorIdents().size(), 42u);
    EXPECT_EQ(CharsetIdents().size(), 18u);
    EXPECT_EQ(CursorIdents().size(), 22u);
    EXPECT_EQ(IdentToInt(ColorIdents(), "CLBTNFACE"), std::int32_t(0x8000000F));
    EXPECT_STREQ(IntToIdent(ColorIdents(), std::int32_t(0x80000018)), "clInfoBk");
    EXPECT_EQ(IdentToInt(CharsetIdents(), "shiftjis_charset"), 128);
    EXPECT_STREQ(IntToIdent(CharsetIdents(), 255), "OEM_CHARSET");
    EXPECT_EQ(IdentToInt(CursorIdents(), "crSize"), -22);
    EXPECT_STREQ(IntToIdent(CursorIdents(), -22), "crSizeAll");
    EXPECT_EQ(IdentToInt(CursorIdents(), "crNothing"), std::nullopt);
    EXPECT_EQ(IntToIdent(ColorIdents(), 0x123456), nullptr);
}

}  // namespace
}  // namespace orvella::test
