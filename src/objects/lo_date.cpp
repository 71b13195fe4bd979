/*
 * Converts between day counts and date-times, declares TLODate's stored properties, and keeps the
 * object's text in step with its format and date. SetFormat and SetDate store a new value and then
 * call reformat, which formats the date and replaces the text inside one BeginUpdate/EndUpdate
 * bracket. Because the property table reads through these setters, loading a stored Format or Date
 * also rebuilds the text.
 */
#include "objects/lo_date.h"

#include "formats/property_table.h"
#include "objects/date_format.h"

#include <array>
#include <cmath>

namespace orvella {

namespace {

// Indexed by TDateUpdateFlag value, so index 0 is dufNo, the property's default.
constexpr std::array<const char*, 4> kUpdateFlagNames{"dufNo", "dufOpen", "dufPrint", "dufSave"};

const QDateTime& dayZero()
{
    static const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    return zero;
}

}  // namespace

QDateTime DateTimeFromDays(double days)
{
    // Non-finite or far out-of-range day counts fall back to day zero instead of producing an
    // invalid date-time.
    if (!std::isfinite(days) || std::abs(days) > 3.0e6)
        days = 0;
    // Flooring keeps the fraction non-negative even for negative days, so -1.25 gives whole = -2
    // and a fraction of 0.75, that is 18:00 two days before day zero.
    const double whole = std::floor(days);
    const qint64 ms = std::llround((days - whole) * 86400000.0);
    return dayZero().addDays(qint64(whole)).addMSecs(ms);
}

double DaysFromDateTime(const QDateTime& dateTime)
{
    // The inverse of DateTimeFromDays at millisecond precision, so 36 hours after day zero gives
    // 1.5.
    return double(dayZero().msecsTo(dateTime)) / 86400000.0;
}

const TClassInfo& TLODate::StaticClassInfo()
{
    using C = TLODate;
    // Each property is written through its setter, so equal values change nothing.
    static const TClassInfo info = DeclareClass<C, TLOText>("TLODate", {
        StringProperty("Format", &C::Format, &C::SetFormat),
        FloatProperty("Date", &C::Date, &C::SetDate),
        EnumProperty("UpdateFlag", kUpdateFlagNames, &C::UpdateFlag, &C::SetUpdateFlag).Default(0),
    });
    return info;
}

const std::vector<std::string>& TLODate::OfferedFormats()
{
    static const std::vector<std::string> formats{
        R"x(m"月"d"日")x",
        R"x(ggge"年"m"月")x",
        R"x(ggge"年"m"月"d"日")x",
        R"x(ggge"年"m"月"d"日("aaa")")x",
        R"x(ggge"年"m"月"d"日("aaaa")")x",
        R"x(ggge"年"m"月"d"日" h"時"n"分")x",
        R"x(ggge"年"m"月"d"日("aaa")" h"時"n"分")x",
        R"x(yyyy"年"m"月")x",
        R"x(yyyy"年"m"月"d"日")x",
        R"x(yyyy"年"m"月"d"日" h"時"n"分")x",
        R"x(yyyy"年"m"月"d"日("aaa")" h"時"n"分")x",
        R"x(yyyy"/"m)x",
        R"x(yyyy"/"m"/"d)x",
        R"x(yyyy"/"m"/"d ddd)x",
        R"x(yyyy"/"m"/"d dddd)x",
        R"x(yyyy"/"m"/"d hh":"nn)x",
        R"x(yyyy"/"m"/"d h":"nn AM/PM)x",
        R"x(yyyy"/"m"/"d ddd hh":"nn)x",
        R"x(yyyy"/"m"/"d ddd h":"nn AM/PM)x",
        R"x(yy"/"m)x",
        R"x(yy"/"m"/"d)x",
        R"x(yy"/"m"/"d ddd)x",
        R"x(yy"/"m"/"d dddd)x",
        R"x(yy"/"m"/"d hh":"nn)x",
        R"x(yy"/"m"/"d h":"nn AM/PM)x",
        R"x(yy"/"m"/"d ddd hh":"nn)x",
        R"x(yy"/"m"/"d ddd h":"nn AM/PM)x",
        R"x(yyyy"-"mm"-"dd)x",
        R"x($(LongMonthA) d','yyyy)x",
        R"x($(ShortMonthA) d","yyyy)x",
        R"x($(ShortMonthC)"."d","yyyy)x",
        R"x($(LongMonthA)"," yyyy)x",
        R"x($(ShortMonthA)"," yyyy)x",
        R"x($(ShortMonthC)"," yyyy)x",
        R"x($(LongMonthA)"," yy)x",
        R"x($(ShortMonthA)"-"yy)x",
        R"x(d $(LongMonthA)"," yy)x",
        R"x(d $(LongMonthA) "'"yy)x",
        R"x(d $(ShortMonthA) "'" yy)x",
        R"x(d $(ShortMonthC)".'"yy)x",
        R"x(d"/"mm"/"yy)x",
    };
    return formats;
}

const std::vector<std::string>& TLODate::UpdateCaptions()
{
    static const std::vector<std::string> captions{"更新しない", "開いたときに更新する", "印刷時に更新する",
                                                   "保存時に更新する"};
    return captions;
}

TLODate::TLODate()
{
    date_ = DaysFromDateTime(QDateTime::currentDateTime());
}

void TLODate::SetFormat(const std::string& format)
{
    if (format == format_)
        return;
    format_ = format;
    reformat();
}

void TLODate::SetDate(double date)
{
    if (date == date_)
        return;
    date_ = date;
    reformat();
}

void TLODate::SetUpdateFlag(TDateUpdateFlag flag)
{
    if (flag == updateFlag_)
        return;
    updateFlag_ = flag;
    // Only a change is reported here, because the text does not depend on the update flag.
    Changed();
}

// The new format or date is itself a change, even when the text it gives
// reads as before; the text's own change joins it in one report.
void TLODate::reformat()
{
    const QString text = FormatDate(QString::fromStdString(format_), DateTimeFromDays(date_));
    // The bracket is closed on both the normal and the throwing path, and the exception is
    // rethrown after it is closed.
    BeginUpdate();
    try {
        SetText({text.toStdString()});
        Changed();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TLODate::Assign(const TDrawObject& source)
{
    TLOText::Assign(source);
    // A source that is not a TLODate contributes only its text part. The fields are copied without
    // calling reformat, so the text stays as TLOText::Assign left it.
    if (const auto* other = dynamic_cast<const TLODate*>(&source); other && other != this) {
        format_ = other->format_;
        date_ = other->date_;
        updateFlag_ = other->updateFlag_;
    }
}

}  // namespace orvella
