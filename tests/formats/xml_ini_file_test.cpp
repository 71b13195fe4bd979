/*
 * Tests for TXMLIniFile, an XML document used as a settings store. Backslash-separated paths
 * address nested elements, and values are kept as attributes. A TXMLIniSection or
 * TXMLIniSectionList is a handle into the document and is read and written through directly.
 * Saving writes Shift_JIS and turns characters CP932 lacks into decimal character references,
 * which loading reads back. Bad paths, names or markup throw EXMLIniFile.
 */
#include "formats/xml_ini_file.h"
#include "platform/cp932.h"
#include "support/tool_runner.h"

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

TEST(XMLIniFile, PathsCreateElementsEachAfterALineFeed)
{
    // GetSection creates each missing element along the path. A path may also start with "\\root",
    // the name of the document element.
    TXMLIniFile ini;
    TXMLIniSection b = ini.GetSection("a\\b");
    EXPECT_EQ(b.GetName(), "b");
    b.WriteString("Name", "値");
    EXPECT_TRUE(ini.SectionExists("a\\b"));
    EXPECT_TRUE(ini.SectionExists("\\root\\a"));
    EXPECT_FALSE(ini.SectionExists("a\\c"));
    const std::string xml = ini.SaveToString();
    // The expected text shows that each created element starts after a line feed, and that the
    // value is an attribute of b.
    EXPECT_EQ(xml, EncodeCp932("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
                               "<root>\n<a>\n<b Name=\"値\"/></a></root>\n"));
}

// A Shift_JIS document spells what the code page cannot hold as a
// character reference, which any XML reader reads back.
TEST(XMLIniFile, CharactersBeyondTheCodePageAreWrittenAsReferencesAndReadBack)
{
    TXMLIniFile ini;
    // é, the en dash, 한 and 😀 are missing from CP932 and are saved as &#233;, &#8211;, &#54620;
    // and &#128512;. 値 is saved as its CP932 bytes.
    ini.GetSection("a").WriteString("Name", "Café 値 – 한😀");
    const std::string xml = ini.SaveToString();
    EXPECT_NE(xml.find("Caf&#233; " + EncodeCp932("値") + " &#8211; &#54620;&#128512;"), std::string::npos) << xml;
    TXMLIniFile back;
    back.LoadFromString(xml);
    EXPECT_EQ(back.GetSection("a").ReadString("Name", ""), "Café 値 – 한😀");
}

TEST(XMLIniFile, ValuesConvertOrFallBackToTheirDefaults)
{
    TXMLIniFile ini;
    TXMLIniSection s = ini.GetSection("Values");
    s.WriteString("Empty", "");
    s.WriteString("Mixed", "12x");
    s.WriteInteger("Number", -42);
    s.WriteBool("Flag", true);
    s.WriteFloat("Ratio", 1.25);
    s.WriteDateTime("When", EncodeDateTime(2026, 12, 9, 23, 5, 7));
    s.WriteDate("Day", EncodeDateTime(2026, 1, 2));
    // ReadInteger returns the default for a missing name, an empty value and a value with trailing
    // text ("12x").
    for (const char* name : {"Missing", "Empty", "Mixed"})
        EXPECT_EQ(s.ReadInteger(name, 7), 7) << name;
    EXPECT_EQ(s.ReadInteger("Number", 7), -42);
    EXPECT_EQ(s.ReadString("Flag", ""), "1");
    EXPECT_TRUE(s.ReadBool("Flag", false));
    // WriteBool stores "1", and ReadBool of the integer text "-42" gives true.
    EXPECT_FALSE(s.ReadBool("Number", false) == false);
    EXPECT_EQ(s.ReadFloat("Ratio", 0), 1.25);
    EXPECT_EQ(s.ReadFloat("Mixed", 3.5), 3.5);
    // Date-times are stored as text in year/month/day hour:minute:second form, and read back to
    // the same encoded value.
    EXPECT_EQ(s.ReadString("When", ""), "2026/12/09 23:05:07");
    EXPECT_EQ(s.ReadString("Day", ""), "2026/01/02");
    EXPECT_EQ(s.ReadDateTime("When", 0), EncodeDateTime(2026, 12, 9, 23, 5, 7));
    EXPECT_EQ(s.ReadDate("Day", 0), EncodeDateTime(2026, 1, 2));
    EXPECT_EQ(s.ReadDate("Mixed", 5.0), 5.0);
    // Names are listed in the order they were first written, each followed by CR LF.
    EXPECT_EQ(s.ReadValueNames(), "Empty\r\nMixed\r\nNumber\r\nFlag\r\nRatio\r\nWhen\r\nDay\r\n");
    s.DeleteValue("Mixed");
    EXPECT_FALSE(s.ValueExists("Mixed"));
    // A name containing a space is rejected with EXMLIniFile.
    EXPECT_THROW(s.WriteString("bad name", "x"), EXMLIniFile);
}

TEST(XMLIniFile, ReadsShiftJisWithWindowsCharactersAndSelectsByAttribute)
{
    TempDir dir;
    const std::string file = dir.File("printers.xml");
    // ① and ～ are CP932-only characters, so reading them checks the Windows form of Shift_JIS.
    WriteFile(file, EncodeCp932("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n"
                                "<DirectPrinter>\n"
                                "<PrinterData PrinterName=\"A\" Tray=\"1\"/>\n"
                                "<PrinterData PrinterName=\"B ①\" Tray=\"2\">テキスト～</PrinterData>\n"
                                "</DirectPrinter>\n"));
    TXMLIniFile ini;
    ini.LoadFromFile(file);
    EXPECT_EQ(ini.GetName(), "DirectPrinter");
    // The [@Name="value"] step picks the element whose attribute has that value; b is a handle to
    // that element.
    TXMLIniSection b = ini.GetSection("PrinterData[@PrinterName=\"B ①\"]");
    EXPECT_EQ(b.ReadInteger("Tray", 0), 2);
    EXPECT_EQ(b.GetText(), "テキスト～");
    TXMLIniSectionList all = ini.GetSections("PrinterData");
    EXPECT_EQ(all.Count(), 2);
    // Add appends a new element to the document, as the count of 3 shows; Delete(0) removes the
    // element A from the document.
    all.Add().WriteString("PrinterName", "C");
    EXPECT_EQ(ini.GetSections("PrinterData").Count(), 3);
    all.Delete(0);
    EXPECT_FALSE(ini.SectionExists("PrinterData[@PrinterName=\"A\"]"));

    // Saved back as Shift_JIS; a character CP932 lacks becomes a reference.
    b.SetText("😀 ①");
    ini.SaveToFile(file);
    const std::string saved = ReadFile(file);
    EXPECT_NE(saved.find("encoding=\"Shift_JIS\""), std::string::npos);
    // ① is saved as its two CP932 bytes, and only the emoji becomes a reference.
    EXPECT_NE(saved.find("&#128512; \x87\x40"), std::string::npos);
    TXMLIniFile again;
    again.LoadFromFile(file);
    EXPECT_EQ(again.GetSection("PrinterData[@PrinterName=\"B ①\"]").GetText(), "😀 ①");
}

TEST(XMLIniFile, AddToAListWhoseParentIsMissingCreatesTheParent)
{
    TXMLIniFile ini;
    // Asking for a list under a missing parent returns an empty list and creates nothing.
    TXMLIniSectionList list = ini.GetSections("Printers\\PrinterData");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(ini.SectionExists("Printers")) << "asking creates nothing";
    // The first Add creates Printers and puts the element inside it; the second Add reuses that
    // same Printers element.
    list.Add().WriteString("PrinterName", "A");
    EXPECT_FALSE(ini.SectionExists("PrinterData")) << "not beside the missing parent";
    EXPECT_EQ(ini.GetSection("Printers\\PrinterData").ReadString("PrinterName", ""), "A");
    list.Add();
    EXPECT_EQ(ini.GetSections("Printers\\PrinterData").Count(), 2) << "the second goes under the same parent";
    EXPECT_EQ(ini.GetSections("Printers").Count(), 1);
}

TEST(XMLIniFile, ErrorsAreReportedAndMissingFilesChangeNothing)
{
    TXMLIniFile ini;
    ini.GetSection("Kept");
    // A missing file is ignored and the document stays as it was.
    ini.LoadFromFile("/nonexistent/printers.xml");
    EXPECT_TRUE(ini.SectionExists("Kept"));
    // Mismatched tags throw, and the earlier document is kept intact.
    EXPECT_THROW(ini.LoadFromString("<a><b></a>"), EXMLIniFile);
    EXPECT_TRUE(ini.SectionExists("Kept")) << "a failed load keeps the document";
    // An unterminated predicate and a name starting with a digit both throw.
    EXPECT_THROW(ini.GetSection("a[@"), EXMLIniFile);
    EXPECT_THROW(ini.GetSection("1bad"), EXMLIniFile);
    // A prolog and a comment before the root element are skipped.
    ini.LoadFromString("<?xml version=\"1.0\"?><!-- only a comment --><x/>");
    EXPECT_EQ(ini.GetName(), "x");
}

TEST(XMLIniFile, ClearAssignAndDeleteKeepOtherSectionsValid)
{
    TXMLIniFile ini;
    TXMLIniSection source = ini.GetSection("Source");
    source.WriteString("K", "v");
    source.GetSection("First").WriteInteger("N", 1);
    source.GetSection("Second").WriteInteger("N", 2);
    TXMLIniSection copy = ini.GetSection("Copy");
    // Assign copies both the attributes and the child elements of source, in their order.
    copy.Assign(source);
    EXPECT_EQ(copy.ReadString("K", ""), "v");
    EXPECT_EQ(copy.GetSections("*").Item(0).GetName(), "First") << "children keep their order";
    TXMLIniSection first = source.GetSection("First");
    ini.DeleteSection("Source");
    EXPECT_FALSE(ini.SectionExists("Source"));
    // A handle taken before DeleteSection still reads its values afterwards.
    EXPECT_EQ(first.ReadInteger("N", 0), 1) << "a section of a deleted element stays readable";
    copy.Clear();
    EXPECT_TRUE(copy.IsEmpty());
}

}  // namespace
}  // namespace orvella::test
