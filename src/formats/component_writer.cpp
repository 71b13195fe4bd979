/*
 * Serialises a component tree into a binary component stream appended to the caller's string.
 * WriteRootComponent writes the signature, then for each component its class name, its name, its
 * properties, a zero byte, each child recursively and another zero byte. Properties come from the
 * class's property table, followed by the DefineProperties entries, and values that cannot be
 * stored, are default or are empty are skipped. Properties of nested plain objects carry a dotted
 * prefix held in prefix_, and component references are built relative to root_.
 */
#include "formats/component_writer.h"

#include "formats/collection.h"
#include "formats/component.h"
#include "formats/extended_float.h"
#include "formats/property_table.h"
#include "formats/stream_format.h"
#include "platform/cp932.h"
#include "platform/text_case.h"
#include "platform/utf8.h"

#include <bit>
#include <cstring>
#include <limits>
#include <utility>

namespace orvella {

// Strict mode raises ECp932 on a character the code page lacks; it is rewrapped as EWriteError
// carrying that message, so callers of the writer see one error type.
std::string ToStreamText(std::string_view utf8)
{
    try {
        return EncodeCp932(utf8, Cp932Mode::Strict);
    } catch (const ECp932& error) {
        throw EWriteError(std::string(stream_message::kWriteError) + " : " + error.what());
    }
}

namespace {

std::uint8_t tag(TValueType type) { return std::uint8_t(type); }

}  // namespace

void TWriter::WriteRootComponent(const TComponent& root)
{
    // Set before the tree is written, because componentReference compares owners against it.
    root_ = &root;
    out_.WriteBytes(kStreamSignature);
    writeComponent(root);
    root_ = nullptr;
}

void TWriter::writeComponent(const TComponent& component)
{
    writeShortString(component.ClassName());
    writeShortString(component.Name());
    writeProperties(component);
    // This zero byte ends the property list, and the one after the children ends the child list;
    // the text printer reads each list until it meets a zero byte.
    writeValueType(tag(TValueType::vaNull));
    component.GetChildren([this](TComponent& child) { writeComponent(child); });
    writeValueType(tag(TValueType::vaNull));
}

void TWriter::writeProperties(const TPersistent& instance)
{
    for (const TPropInfo& property : instance.ClassInfo().Properties())
        writeProperty(instance, property);
    // Writing only reads the entries' data; the filer interface is shared
    // with the reader, which is why DefineProperties is not const.
    const_cast<TPersistent&>(instance).DefineProperties(*this);
}

void TWriter::writeProperty(const TPersistent& instance, const TPropInfo& property)
{
    // A property without both accessors, or one its stored test rejects, is left out entirely.
    if (!property.HasGetter() || !property.HasSetter() || !property.IsStored(instance))
        return;
    // Without a declared default, every value is written.
    auto isDefault = [&](std::int64_t value) { return property.DefaultValue && *property.DefaultValue == value; };

    switch (property.Kind) {
    case TPropKind::Integer: {
        const auto value = std::int32_t(property.GetOrdinal(instance));
        // Compared as the 32-bit value it is: a default declared as an
        // unsigned literal (the system colours) must still match.
        if (property.DefaultValue && std::int32_t(*property.DefaultValue) == value)
            return;
        writePropertyName(property.Name);
        // When the property's ident table names the value, that name is written as an ident
        // instead of the number.
        if (const char* ident = IntToIdent(property.IdentTable, value))
            WriteIdent(ident);
        else
            WriteInteger(value);
        return;
    }
    case TPropKind::Char: {
        const std::int64_t value = property.GetOrdinal(instance);
        if (isDefault(value))
            return;
        writePropertyName(property.Name);
        WriteChar(std::uint8_t(value));
        return;
    }
    case TPropKind::Enumeration: {
        const std::int64_t value = property.GetOrdinal(instance);
        if (isDefault(value))
            return;
        // An ordinal outside the element names cannot be spelled, so it raises EWriteError.
        if (value < 0 || std::size_t(value) >= property.ElementNames.size())
            throw EWriteError(stream_message::kWriteError);
        writePropertyName(property.Name);
        WriteIdent(property.ElementNames[std::size_t(value)]);
        return;
    }
    case TPropKind::Set: {
        const std::int64_t value = property.GetOrdinal(instance);
        if (isDefault(value))
            return;
        writePropertyName(property.Name);
        writeValueType(tag(TValueType::vaSet));
        // Bit i stands for element name i, checked only up to bit 31; value 5 with names A, B, C
        // writes A and C, then the empty name that ends the set.
        for (std::size_t bit = 0; bit < 32 && bit < property.ElementNames.size(); ++bit)
            if (value & (std::int64_t(1) << bit))
                writeShortString(property.ElementNames[bit]);
        writeShortString("");
        return;
    }
    case TPropKind::Float: {
        const long double value = property.GetFloat(instance);
        // For floats, zero counts as the default whatever DefaultValue says; Int64 does the same
        // below.
        if (value == 0)
            return;
        writePropertyName(property.Name);
        WriteFloat(value);
        return;
    }
    case TPropKind::String: {
        const std::string value = property.GetString(instance);
        if (value.empty())
            return;
        writePropertyName(property.Name);
        WriteString(value);
        return;
    }
    case TPropKind::Int64: {
        const std::int64_t value = property.GetOrdinal(instance);
        if (value == 0)
            return;
        writePropertyName(property.Name);
        WriteInteger(value);
        return;
    }
    case TPropKind::Method: {
        const std::string value = property.GetString(instance);
        if (value.empty())
            return;
        writePropertyName(property.Name);
        WriteIdent(value);
        return;
    }
    case TPropKind::Variant: {
        const TVariant value = property.GetVariant(instance);
        if (std::holds_alternative<std::monostate>(value))
            return;
        writePropertyName(property.Name);
        writeVariant(value);
        return;
    }
    case TPropKind::Object: {
        const TPersistent* object = property.GetObject(instance);
        if (!object)
            return;
        if (const auto* collection = dynamic_cast<const TCollection*>(object)) {
            writePropertyName(property.Name);
            writeValueType(tag(TValueType::vaCollection));
            // Item properties are written with bare names, so the outer prefix is cleared here and
            // put back after the items.
            const std::string outerPrefix = std::exchange(prefix_, std::string());
            for (std::size_t i = 0; i < collection->Count(); ++i) {
                WriteListBegin();
                writeProperties(collection->Items(i));
                WriteListEnd();
            }
            prefix_ = outerPrefix;
            // This null ends the collection itself, after each item's own list end.
            WriteListEnd();
        } else if (const auto* component = dynamic_cast<const TComponent*>(object)) {
            const std::string reference = componentReference(*component);
            if (reference.empty())
                return;
            writePropertyName(property.Name);
            WriteIdent(reference);
        } else {
            const std::string outerPrefix = prefix_;
            // A nested plain object's properties are written under a dotted path; Size of a
            // property Font becomes Font.Size.
            prefix_ += property.Name + ".";
            writeProperties(*object);
            prefix_ = outerPrefix;
        }
        return;
    }
    }
}

void TWriter::writeVariant(const TVariant& value)
{
    struct Visitor {
        TWriter& writer;
        void operator()(std::monostate) const { writer.writeValueType(tag(TValueType::vaNil)); }
        void operator()(TVarNull) const { writer.writeValueType(tag(TValueType::vaNull)); }
        void operator()(std::int32_t v) const { writer.WriteInteger(v); }
        void operator()(std::int64_t v) const { writer.WriteInteger(v); }
        void operator()(float v) const { writer.WriteSingle(v); }
        void operator()(long double v) const { writer.WriteFloat(v); }
        void operator()(TVarCurrency v) const { writer.WriteCurrency(v.TenThousandths); }
        void operator()(TVarDate v) const { writer.WriteDate(v.Days); }
        void operator()(bool v) const { writer.WriteBoolean(v); }
        void operator()(const std::string& v) const { writer.WriteString(v); }
        void operator()(const TVarWide& v) const { writer.WriteWideString(v.Text); }
    };
    std::visit(Visitor{*this}, value);
}

// The checks run in order. A component owned by the root uses its bare name, and the root itself
// is Owner. A named component with a named owner is Owner.Name, such as Form2.Button1. A named
// component with no usable owner gets the suffix .Owner, and anything else yields an empty string.
std::string TWriter::componentReference(const TComponent& component) const
{
    if (component.Owner() == root_)
        return component.Name();
    if (&component == root_)
        return "Owner";
    const TComponent* owner = component.Owner();
    if (owner && !owner->Name().empty() && !component.Name().empty())
        return owner->Name() + "." + component.Name();
    if (!component.Name().empty())
        return component.Name() + ".Owner";
    return {};
}

void TWriter::writePropertyName(std::string_view name)
{
    writeShortString(prefix_ + std::string(name));
}

void TWriter::writeShortString(std::string_view utf8)
{
    std::string bytes = ToStreamText(utf8);
    // The length is a single byte, so longer text is cut to its first 255 bytes.
    if (bytes.size() > 255)
        bytes.resize(255);
    out_.WriteU8(std::uint8_t(bytes.size()));
    out_.WriteBytes(bytes);
}

void TWriter::WriteListBegin() { writeValueType(tag(TValueType::vaList)); }

void TWriter::WriteListEnd() { writeValueType(tag(TValueType::vaNull)); }

void TWriter::WriteInteger(std::int64_t value)
{
    // Picks the narrowest tag that holds the value: 100 takes vaInt8 and one byte, 200 takes
    // vaInt16 and two bytes, 70000 takes vaInt32 and four.
    if (value >= -128 && value <= 127) {
        writeValueType(tag(TValueType::vaInt8));
        out_.WriteI8(std::int8_t(value));
    } else if (value >= -32768 && value <= 32767) {
        writeValueType(tag(TValueType::vaInt16));
        out_.WriteI16(std::int16_t(value));
    } else if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max()) {
        writeValueType(tag(TValueType::vaInt32));
        out_.WriteI32(std::int32_t(value));
    } else {
        writeValueType(tag(TValueType::vaInt64));
        out_.WriteI64(value);
    }
}

void TWriter::WriteBoolean(bool value)
{
    writeValueType(tag(value ? TValueType::vaTrue : TValueType::vaFalse));
}

void TWriter::WriteString(std::string_view utf8)
{
    // Text the code page cannot hold is kept whole as a wide string, which
    // every reader of the format accepts where a string is read.
    std::string bytes;
    try {
        bytes = EncodeCp932(utf8, Cp932Mode::Strict);
    } catch (const ECp932&) {
        WriteWideString(utf8);
        return;
    }
    // Up to 255 bytes take a one-byte length; longer text takes a four-byte length, refused above
    // the signed 32-bit maximum.
    if (bytes.size() <= 255) {
        writeValueType(tag(TValueType::vaString));
        out_.WriteU8(std::uint8_t(bytes.size()));
    } else {
        if (bytes.size() > std::size_t(std::numeric_limits<std::int32_t>::max()))
            throw EWriteError(stream_message::kWriteError);
        writeValueType(tag(TValueType::vaLString));
        out_.WriteU32(std::uint32_t(bytes.size()));
    }
    out_.WriteBytes(bytes);
}

void TWriter::WriteWideString(std::string_view utf8)
{
    // The count written is of UTF-16 code units, so a character outside the basic plane counts as
    // two.
    const std::u16string units = Utf8ToUtf16(utf8);
    if (units.size() > std::size_t(std::numeric_limits<std::int32_t>::max()))
        throw EWriteError(stream_message::kWriteError);
    writeValueType(tag(TValueType::vaWString));
    out_.WriteU32(std::uint32_t(units.size()));
    for (char16_t unit : units)
        out_.WriteU16(unit);
}

void TWriter::WriteChar(std::uint8_t value)
{
    // A character is written as a one-byte string, so it reads back as a string of length 1.
    writeValueType(tag(TValueType::vaString));
    out_.WriteU8(1);
    out_.WriteU8(value);
}

void TWriter::WriteFloat(long double value)
{
    writeValueType(tag(TValueType::vaExtended));
    const TExtendedBytes bytes = EncodeExtended(value);
    out_.WriteBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TWriter::WriteSingle(float value)
{
    writeValueType(tag(TValueType::vaSingle));
    // The float's raw bit pattern is written as a 32-bit value; WriteDate does the same with a
    // double's 64 bits.
    out_.WriteU32(std::bit_cast<std::uint32_t>(value));
}

void TWriter::WriteCurrency(std::int64_t tenThousandths)
{
    writeValueType(tag(TValueType::vaCurrency));
    // Stored as a whole number of ten-thousandths, so 1.5 is written as 15000.
    out_.WriteI64(tenThousandths);
}

void TWriter::WriteDate(double days)
{
    writeValueType(tag(TValueType::vaDate));
    out_.WriteU64(std::bit_cast<std::uint64_t>(days));
}

void TWriter::WriteIdent(std::string_view ident)
{
    // Names compare without case, so true or NULL also become single-byte tags; any other ident is
    // written as a short string after vaIdent.
    if (SameText(ident, "False"))
        writeValueType(tag(TValueType::vaFalse));
    else if (SameText(ident, "True"))
        writeValueType(tag(TValueType::vaTrue));
    else if (SameText(ident, "nil"))
        writeValueType(tag(TValueType::vaNil));
    else if (SameText(ident, "Null"))
        writeValueType(tag(TValueType::vaNull));
    else {
        writeValueType(tag(TValueType::vaIdent));
        writeShortString(ident);
    }
}

void TWriter::WriteBinary(std::string_view bytes)
{
    // Lengths above the signed 32-bit maximum raise EWriteError instead of being written.
    if (bytes.size() > std::size_t(std::numeric_limits<std::int32_t>::max()))
        throw EWriteError(stream_message::kWriteError);
    writeValueType(tag(TValueType::vaBinary));
    out_.WriteU32(std::uint32_t(bytes.size()));
    out_.WriteBytes(bytes);
}

void TWriter::DefineProperty(std::string_view name, const TReaderProc&, const TWriterProc& write, bool hasData)
{
    // The read action belongs to the reader and is ignored here. With no data or no write action,
    // nothing is written, not even the name.
    if (!hasData || !write)
        return;
    writePropertyName(name);
    // The action should write exactly one value, since the stream follows each name with one
    // value.
    write(*this);
}

void TWriter::DefineBinaryProperty(std::string_view name, const TStreamReadProc&, const TStreamWriteProc& write,
                                   bool hasData)
{
    if (!hasData || !write)
        return;
    writePropertyName(name);
    // The write action fills a buffer, which is then stored as a single binary value.
    std::string buffer;
    write(buffer);
    WriteBinary(buffer);
}

}  // namespace orvella
