// Each failure of the reader and the writer, provoked once, with its message,
// and what a failure leaves behind.

#include "formats/class_registry.h"
#include "formats/component_stream.h"
#include "formats/object_text.h"
#include "formats/property_table.h"
#include "formats/stream_format.h"
#include "edge_class.h"
#include "fixture_classes.h"
#include "stream_bytes.h"

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

// Reads the bytes into a fresh TEdge named "Edge1" and returns the what() text of the EFilerError
// that ends the read. A read that succeeds returns "no error", so EXPECT_EQ shows it as a
// mismatch. Exceptions of other types propagate and fail the test.
std::string readError(const std::string& bytes)
{
    try {
        TEdge edge;
        edge.SetName("Edge1");
        ReadComponent(bytes, edge);
    } catch (const EFilerError& error) {
        return error.what();
    }
    return "no error";
}

// Builds the text expected when a failure happens inside a property value: kPropertyException
// filled with the class name, ".", the property path and the inner message. For example,
// wrapped("Int", kInvalidPropertyValue) is the message expected for a bad value of Int.
std::string wrapped(const char* path, const char* message)
{
    // The streams store no name, so the class name stands for the component.
    return FormatMessage(stream_message::kPropertyException, {"TEdge", ".", path, message});
}

// One table row: a name shown by PrintTo, the raw stream bytes, and the exact what() text expected
// from readError.
struct FailureCase {
    const char* name;
    std::string bytes;
    std::string message;
};

// GoogleTest prints parameters through this, so a failing row is reported by its name rather than
// its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class StreamFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StreamFailure, EndsTheReadWithTheMessage)
{
    // The whole message is compared, so a row passes only with the right failure kind, the right
    // wrapping and the right property path.
    EXPECT_EQ(readError(GetParam().bytes), GetParam().message);
}

// A property Int.Skipped whose value is one byte repeated 100 times; the NestingTooDeep row
// expects it refused with kInvalidImage under that path.
const std::string kNested = [] {
    std::string list;
    for (int i = 0; i < 100; ++i)
        list += Hex("01");
    return Prop("Int.Skipped", list);
}();

// Rows whose failure lies outside any property value (signature, empty input, cut-off class name,
// unknown child class) expect the bare message. All other rows expect it wrapped with the property
// path.
INSTANTIATE_TEST_SUITE_P(Table, StreamFailure, ::testing::Values(
    FailureCase{"WrongSignature", "TPF1" + Record("TEdge", "", ""), stream_message::kInvalidImage},
    FailureCase{"Empty", "", stream_message::kInvalidImage},
    FailureCase{"IdentifierNotInTable", Stream("TEdge", "", Prop("Int", Hex("07") + Short("clRed"))),
                wrapped("Int", stream_message::kInvalidPropertyValue)},
    FailureCase{"ColorNameUnknown", Stream("TEdge", "", Prop("Color", Hex("07") + Short("clPink"))),
                wrapped("Color", stream_message::kInvalidPropertyValue)},
    FailureCase{"StringForInteger", Stream("TEdge", "", Prop("Int", Hex("06 01 31"))),
                wrapped("Int", stream_message::kInvalidPropertyValue)},
    FailureCase{"PathThroughInteger", Stream("TEdge", "", Prop("Int.Name", Hex("02 01"))),
                wrapped("Int.Name", stream_message::kInvalidPropertyPath)},
    FailureCase{"UnknownProperty", Stream("TEdge", "", Prop("Nope", Hex("02 01"))),
                wrapped("Nope", stream_message::kUnknownProperty)},
    FailureCase{"PropertyWithoutSetter", Stream("TEdge", "", Prop("Fixed", Hex("02 01"))),
                wrapped("Fixed", stream_message::kReadOnlyProperty)},
    FailureCase{"TagAbove19", Stream("TEdge", "", Prop("Int", Hex("14 00"))),
                wrapped("Int", stream_message::kInvalidImage)},
    FailureCase{"VariantOfAnUnsupportedTag", Stream("TEdge", "", Prop("Any", Hex("07") + Short("x"))),
                wrapped("Any", stream_message::kReadError)},
    FailureCase{"TruncatedValue", "TPF0" + Short("TEdge") + Short("") + Prop("Int", Hex("04 01 02")),
                wrapped("Int", stream_message::kReadError)},
    FailureCase{"LongStringLongerThanTheRest", Stream("TEdge", "", Prop("Text", Hex("0C FF FF FF 7F 41"))),
                wrapped("Text", stream_message::kReadError)},
    FailureCase{"NegativeWideLength", Stream("TEdge", "", Prop("Text", Hex("12 FF FF FF FF"))),
                wrapped("Text", stream_message::kReadError)},
    FailureCase{"TruncatedName", "TPF0" + Hex("05") + "TEd", stream_message::kReadError},
    FailureCase{"NestingTooDeep", Stream("TEdge", "", kNested), wrapped("Int.Skipped", stream_message::kInvalidImage)},
    FailureCase{"ChildClassNotFound", Stream("TEdge", "", "", Record("TNoSuchClass", "X", "")),
                FormatMessage(stream_message::kClassNotFound, {"TNoSuchClass"})}));

TEST(StreamFailure, ListsNestedPastTheBoundAreRefused)
{
    // Children nested deeper than the bound, each one a valid record.
    RegisterFixtureClasses();
    // Starts with one record and wraps it kMaxStreamNesting + 5 more times. The result is
    // kMaxStreamNesting + 6 levels, each a valid TFixBase record, so only the depth can be
    // refused, and the message is bare because no property is involved.
    std::string record = Record("TFixBase", "", "");
    for (int i = 0; i < kMaxStreamNesting + 5; ++i)
        record = Record("TFixBase", "", "", record);
    EXPECT_EQ(readError("TPF0" + record), stream_message::kInvalidImage);
}

TEST(StreamFailure, WrongResourceWrapper)
{
    TEdge edge;
    // Each header is followed by a valid WriteComponent stream, so only the header can cause the
    // refusal. ADD_FAILURE prints the header bytes if a read succeeds.
    for (const std::string& header : {Hex("FE 0A 00 00"), Hex("FF 0B 00 00"), Hex("FF")}) {
        try {
            ReadComponentRes(header + WriteComponent(edge), edge);
            ADD_FAILURE() << ShowBytes(header);
        } catch (const EReadError& error) {
            EXPECT_STREQ(error.what(), stream_message::kInvalidImage);
        }
    }
}

TEST(StreamFailure, RootClassNotRegistered)
{
    // With no root given, the class named in the stream must be found in the registry; an
    // unregistered one throws EClassNotFound, whose message names the class.
    try {
        ReadComponent(Stream("TNotRegistered", "", ""));
        ADD_FAILURE();
    } catch (const EClassNotFound& error) {
        EXPECT_EQ(std::string(error.what()), "クラス TNotRegistered が見つかりません");
    }
}

// A component class registered under "tfixbase", a name that differs from TFixBase only in case.
class TImpostor : public TComponent {
    ORVELLA_PERSISTENT(TImpostor)
};

const TClassInfo& TImpostor::StaticClassInfo()
{
    // The static local makes every call return the same TClassInfo, so registration sees a single
    // object.
    static const TClassInfo info = DeclareClass<TImpostor, TComponent>("tfixbase", {});
    return info;
}

TEST(StreamFailure, ClassNameRegisteredTwice)
{
    RegisterFixtureClasses();
    try {
        // The throw shows the registry compares names without regard to case; the check after the
        // catch shows the failed registration leaves the existing TFixBase entry in place.
        RegisterClass(TImpostor::StaticClassInfo());
        ADD_FAILURE();
    } catch (const EFilerError& error) {
        EXPECT_EQ(std::string(error.what()), "クラス名 tfixbase はすでに使われています");
    }
    EXPECT_EQ(GetClass("TFixBase"), &TFixBase::StaticClassInfo());
}

TEST(StreamFailure, ReferenceToAMissingComponent)
{
    RegisterFixtureClasses();
    // Buddy names a component that appears nowhere in the stream, so the reference cannot be
    // resolved and the read ends with an EReadError naming it.
    const std::string bytes = Stream("TFixBase", "Base1", Prop("Buddy", Hex("07") + Short("Nobody")));
    try {
        ReadComponent(bytes);
        ADD_FAILURE();
    } catch (const EReadError& error) {
        EXPECT_EQ(std::string(error.what()), "'Nobody' の継承元が存在しません");
    }
}

TEST(StreamFailure, AFailingChildIsFreedAndAGivenRootKeepsWhatWasReadBefore)
{
    RegisterFixtureClasses();
    // Root sets Height to 5, then holds Good, whose Buddy reference is still pending, and Bad. Bad
    // sets Height, then fails on Width before its child Grandchild is read.
    const std::string bytes =
        Stream("TFixBase", "Root", Prop("Height", Hex("02 05")),
               Record("TFixBase", "Good", Prop("Buddy", Hex("07") + Short("Owner"))) +
                   Record("TFixBase", "Bad", Prop("Height", Hex("02 01")) + Prop("Width", Hex("07") + Short("x")),
                          Record("TFixBase", "Grandchild", "")));
    TFixBase root;
    try {
        ReadComponent(bytes, root);
        ADD_FAILURE();
    } catch (const EPropertyReadError& error) {
        EXPECT_EQ(std::string(error.what()), "Bad.Width の読み込み中のエラー : 不正なプロパティの値です");
    }
    // Values read before the failure stay on a given root. Bad is not kept, Good is, and Good's
    // pending reference is cleared rather than resolved. The root also leaves the loading state.
    EXPECT_EQ(root.Height, 5);
    ASSERT_EQ(root.ComponentCount(), 1u);
    EXPECT_EQ(root.Components(0).Name(), "Good");
    // The pending reference to the root was dropped with the failure.
    EXPECT_EQ(dynamic_cast<TFixBase&>(root.Components(0)).Buddy, nullptr);
    EXPECT_FALSE(root.IsLoading());
}

TEST(StreamFailure, TextSyntaxErrorsNameTheLine)
{
    try {
        ObjectTextToBinary("object A: TA\n  X = 'open\nend\n");
        ADD_FAILURE();
    } catch (const EReadError& error) {
        EXPECT_EQ(std::string(error.what()), std::string(stream_message::kInvalidImage) + " (2行目)");
    }
}

}  // namespace
}  // namespace orvella::test
