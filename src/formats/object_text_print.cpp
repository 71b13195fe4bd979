// Binary component stream to its text form.

#include "formats/object_text.h"

#include "formats/byte_reader.h"
#include "formats/component_stream.h"
#include "formats/extended_float.h"
#include "formats/stream_format.h"
#include "platform/utf8.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace orvella {

// Prints the magnitude with std::to_chars in scientific form at 20 decimals, then rebuilds the
// sign and exponent. For 0.5 this gives 5.00000000000000000000e-01 with exponent -1, so the result
// is " 5.00000000000000000000E-0001".
std::string FormatStreamFloat(long double value)
{
    // Sign, one digit, point, 20 decimals, E, exponent sign and four digits add up to 29 columns.
    constexpr std::size_t kWidth = 29;
    std::string special;
    if (std::isnan(value))
        special = "Nan";
    else if (std::isinf(value))
        special = value < 0 ? "-Inf" : "+Inf";
    if (!special.empty())
        return std::string(kWidth - special.size(), ' ') + special;

    char digits[64];
    // The sign is added separately from signbit, so negative zero prints with a minus.
    const auto result = std::to_chars(digits, digits + sizeof digits, std::fabs(value),
                                      std::chars_format::scientific, 20);
    const std::string_view text(digits, std::size_t(result.ptr - digits));  // d.ddd...e+XX
    const std::size_t e = text.find('e');
    const int exponent = std::stoi(std::string(text.substr(e + 1)));
    std::string exponentDigits = std::to_string(std::abs(exponent));
    // Exponents are left-padded with zeros to four digits, so -1 becomes 0001.
    exponentDigits.insert(0, 4 - std::min<std::size_t>(4, exponentDigits.size()), '0');
    return std::string(std::signbit(value) ? "-" : " ") + std::string(text.substr(0, e)) + "E" +
           (exponent < 0 ? "-" : "+") + exponentDigits;
}

namespace {

// Reads the stream front to back and appends lines to out_; depth_ counts the components and
// values open at once.
class TextPrinter {
public:
    TextPrinter(TByteReader& in, TTextStrings strings) : in_(in), strings_(strings) {}

    std::string Print()
    {
        // Fewer than four bytes, or a different signature, fails before anything is printed.
        if (in_.Remaining() < 4 || in_.ReadBytes(4) != std::string_view(kStreamSignature, 4))
            TByteReader::Fail(stream_message::kInvalidImage);
        printComponent("");
        return std::move(out_);
    }

private:
    // Raises the depth on entry and lowers it on exit, including when a failure unwinds. Going
    // past kMaxStreamNesting fails, so deep nesting cannot recurse without bound.
    class Nest {
    public:
        explicit Nest(int& depth) : depth_(depth)
        {
            if (++depth_ > kMaxStreamNesting)
                TByteReader::Fail(stream_message::kInvalidImage);
        }
        ~Nest() { --depth_; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;

    private:
        int& depth_;
    };

    // A length byte followed by that many bytes.
    std::string shortString() { return std::string(in_.ReadBytes(in_.ReadU8())); }

    std::int64_t integer(std::uint8_t tag)
    {
        // The tag decides the width; any tag that is not an integer tag fails as a damaged image.
        switch (TValueType(tag)) {
        case TValueType::vaInt8: return in_.ReadI8();
        case TValueType::vaInt16: return in_.ReadI16();
        case TValueType::vaInt32: return in_.ReadI32();
        case TValueType::vaInt64: return in_.ReadI64();
        default: TByteReader::Fail(stream_message::kInvalidImage);
        }
    }

    void printComponent(const std::string& indent)
    {
        Nest nest(depth_);
        std::uint8_t flags = 0;
        std::int64_t position = 0;
        // A first byte of 0xF0 or above is a flag prefix whose low four bits are the flags; with
        // ffChildPos set, an integer position follows before the class name.
        if (in_.PeekU8() >= 0xF0) {
            flags = in_.ReadU8() & 0x0F;
            if (flags & ffChildPos)
                position = integer(in_.ReadU8());
        }
        const std::string className = shortString();
        const std::string name = shortString();
        out_ += indent;
        // Inherited wins over inline when both flags are set; a named record with a position
        // prints as "object Button1: TButton[2]".
        out_ += (flags & ffInherited) ? "inherited " : (flags & ffInline) ? "inline " : "object ";
        if (!name.empty())
            out_ += name + ": ";
        out_ += className;
        if (flags & ffChildPos)
            out_ += "[" + std::to_string(position) + "]";
        out_ += '\n';
        // Properties run until a zero byte, which is then consumed, and the children are read the
        // same way after it.
        while (in_.PeekU8() != 0)
            printProperty(indent + "  ");
        in_.ReadU8();
        while (in_.PeekU8() != 0)
            printComponent(indent + "  ");
        in_.ReadU8();
        out_ += indent + "end\n";
    }

    void printProperty(const std::string& indent)
    {
        out_ += indent + shortString() + " = ";
        printValue(indent);
        out_ += '\n';
    }

    // Printable ASCII goes into quoted runs with each apostrophe doubled, and everything else
    // becomes #NNN outside the quotes. It's followed by a line feed prints as 'It''s'#10, and an
    // empty string prints as ''.
    template <class Unit>
    void quote(const Unit* units, std::size_t count)
    {
        bool open = false;
        for (std::size_t i = 0; i < count; ++i) {
            const auto c = std::uint32_t(units[i]);
            if (c >= 32 && c <= 126) {
                if (!open)
                    out_ += '\'';
                open = true;
                out_ += char(c);
                if (c == '\'')
                    out_ += '\'';
            } else {
                if (open)
                    out_ += '\'';
                open = false;
                out_ += '#' + std::to_string(c);
            }
        }
        if (open)
            out_ += '\'';
        if (count == 0)
            out_ += "''";
    }

    // A wide string as the code-page dialect spells it: printable
    // characters outside ASCII typed out in UTF-8 (which reads back as those
    // characters), the rest as in Free Pascal's form.
    void quoteReadable(const std::u16string& units)
    {
        bool open = false;
        auto literal = [&](std::string_view text) {
            if (!open)
                out_ += '\'';
            open = true;
            out_ += text;
        };
        std::size_t i = 0;
        while (i < units.size()) {
            const char16_t unit = units[i];
            const bool pair = unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                              units[i + 1] <= 0xDFFF;
            const bool lone = unit >= 0xD800 && unit <= 0xDFFF && !pair;
            // A surrogate pair is typed out as one UTF-8 character; a lone surrogate and the units
            // 127 to 159 fall through to #NNN.
            if (unit >= 0xA0 && !lone) {
                const std::size_t length = pair ? 2 : 1;
                // Characters from 0xA0 up are never an apostrophe, so no doubling is needed here.
                literal(Utf16ToUtf8(std::u16string_view(units).substr(i, length)));
                i += length;
                continue;
            }
            if (unit >= 32 && unit <= 126) {
                literal(std::string(1, char(unit)));
                if (unit == '\'')
                    out_ += '\'';
            } else {
                if (open)
                    out_ += '\'';
                open = false;
                out_ += '#' + std::to_string(unsigned(unit));
            }
            ++i;
        }
        if (open)
            out_ += '\'';
        if (units.empty())
            out_ += "''";
    }

    void printBytes(std::string_view bytes)
    {
        quote(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }

    void printValue(const std::string& indent)
    {
        Nest nest(depth_);
        const std::uint8_t tag = in_.ReadU8();
        switch (TValueType(tag)) {
        case TValueType::vaList:
            out_ += '(';
            // An empty list prints as () on one line; otherwise each element sits on its own line,
            // two spaces deeper.
            if (in_.PeekU8() != 0)
                out_ += '\n';
            while (in_.PeekU8() != 0) {
                out_ += indent + "  ";
                printValue(indent + "  ");
                out_ += '\n';
            }
            in_.ReadU8();
            out_ += indent + ")";
            return;
        case TValueType::vaInt8:
        case TValueType::vaInt16:
        case TValueType::vaInt32:
        case TValueType::vaInt64:
            out_ += std::to_string(integer(tag));
            return;
        case TValueType::vaExtended: {
            TExtendedBytes bytes;
            // The extended value is copied out of the stream into a fixed array before decoding.
            std::memcpy(bytes.data(), in_.ReadBytes(bytes.size()).data(), bytes.size());
            out_ += FormatStreamFloat(DecodeExtended(bytes));
            return;
        }
        case TValueType::vaString:
            printBytes(in_.ReadBytes(in_.ReadU8()));
            return;
        case TValueType::vaLString:
            printBytes(in_.ReadBytes(in_.ReadLength32()));
            return;
        case TValueType::vaIdent:
            out_ += shortString();
            return;
        case TValueType::vaFalse: out_ += "False"; return;
        case TValueType::vaTrue: out_ += "True"; return;
        case TValueType::vaNil: out_ += "nil"; return;
        case TValueType::vaBinary: {
            static const char kHex[] = "0123456789ABCDEF";
            const std::string_view bytes = in_.ReadBytes(in_.ReadLength32());
            out_ += "{\n";
            // Binary data prints as uppercase hex, two digits per byte and 32 bytes per line.
            for (std::size_t start = 0; start < bytes.size(); start += 32) {
                out_ += indent + "  ";
                for (std::size_t i = start; i < std::min(bytes.size(), start + 32); ++i) {
                    out_ += kHex[std::uint8_t(bytes[i]) >> 4];
                    out_ += kHex[std::uint8_t(bytes[i]) & 15];
                }
                out_ += '\n';
            }
            out_ += indent + "}";
            return;
        }
        case TValueType::vaSet: {
            out_ += '[';
            bool first = true;
            // Element names run until an empty name; names A and C print as [A, C].
            for (std::string name = shortString(); !name.empty(); name = shortString()) {
                if (!first)
                    out_ += ", ";
                first = false;
                out_ += name;
            }
            out_ += ']';
            return;
        }
        case TValueType::vaCollection:
            out_ += '<';
            while (in_.PeekU8() != 0) {
                out_ += indent + "\n" + indent + "  item";
                // An item may be preceded by an integer index, printed as item[n], and the item's
                // list tag must follow.
                if (in_.PeekU8() != std::uint8_t(TValueType::vaList))
                    out_ += "[" + std::to_string(integer(in_.ReadU8())) + "]";
                if (in_.ReadU8() != std::uint8_t(TValueType::vaList))
                    TByteReader::Fail(stream_message::kInvalidImage);
                out_ += '\n';
                // Item properties sit four spaces deeper than the collection's line, two more than
                // the item line.
                while (in_.PeekU8() != 0)
                    printProperty(indent + "    ");
                in_.ReadU8();
                out_ += indent + "  end";
            }
            in_.ReadU8();
            out_ += '>';
            return;
        case TValueType::vaSingle:
            out_ += FormatStreamFloat(std::bit_cast<float>(in_.ReadU32())) + "s";
            return;
        case TValueType::vaCurrency: {
            const std::int64_t value = in_.ReadI64();
            // The magnitude is taken in unsigned arithmetic so the most negative value negates
            // without overflow; -15000 prints as -1.5000c.
            const std::uint64_t magnitude = value < 0 ? 0 - std::uint64_t(value) : std::uint64_t(value);
            std::string fraction = std::to_string(magnitude % 10000);
            // The fraction is padded to four digits, so 10005 prints as 1.0005c.
            fraction.insert(0, 4 - fraction.size(), '0');
            out_ += (value < 0 ? "-" : "") + std::to_string(magnitude / 10000) + "." + fraction + "c";
            return;
        }
        case TValueType::vaDate:
            out_ += FormatStreamFloat(std::bit_cast<double>(in_.ReadU64())) + "d";
            return;
        case TValueType::vaWString: {
            // The length counts 16-bit units, and each unit is rebuilt low byte first from two
            // stream bytes.
            const std::string_view bytes = in_.ReadBytes(in_.ReadLength32(2) * 2);
            std::u16string units(bytes.size() / 2, u'\0');
            for (std::size_t i = 0; i < units.size(); ++i)
                units[i] = char16_t(std::uint8_t(bytes[2 * i]) | (std::uint8_t(bytes[2 * i + 1]) << 8));
            // Only the code-page dialect types out non-ASCII characters; the Free Pascal form
            // spells each unit above 126 as #NNN.
            if (strings_ == TTextStrings::CodePage)
                quoteReadable(units);
            else
                quote(units.data(), units.size());
            return;
        }
        case TValueType::vaNull:
        // A null tag cannot start a value, so it fails like an unknown tag.
        default:
            TByteReader::Fail(stream_message::kInvalidImage);
        }
    }

    TByteReader& in_;
    TTextStrings strings_;
    std::string out_;
    int depth_ = 0;
};

}  // namespace

std::string ObjectBinaryToText(std::string_view bytes, TTextStrings strings)
{
    TByteReader in(bytes);
    // A leading resource wrapper is skipped, so the printer starts at the signature.
    if (HasResHeader(bytes))
        ReadResHeader(in);
    return TextPrinter(in, strings).Print();
}

}  // namespace orvella
