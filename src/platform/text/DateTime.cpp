/*
 * Converts TDateTime day counts to and from Qt dates and times, and formats and parses them as
 * text using a TFormatSettings. FormatSettings holds one process-wide settings object. It is
 * German until initFormatSettingsFromSystem replaces it based on the locale environment variables,
 * and the text functions use it by default. Parsing does not use Qt's pattern parser. It reads up
 * to three numbers split by the date separator and orders them by where d, M and y first appear in
 * the short date pattern. It then reads an optional time. Output always goes through the C locale.
 */
#include "platform/text/DateTime.h"

#include "platform/text/Exceptions.h"

#include <QLocale>

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);

// Returns the first character that is neither a letter nor a quote: '-' for "yyyy-MM-dd", and
// fallback if there is none.
QChar firstSeparator(const QString &pattern, const QString &letters, QChar fallback)
{
    for (QChar c : pattern)
        if (!c.isLetter() && !letters.contains(c) && c != QLatin1Char('\''))
            return c;
    return fallback;
}

// A two-digit year cannot carry a date across centuries; the notes file
// must read back the same day, so the short date always has four.
QString withFullYear(QString pattern)
{
    // Each "yy" becomes "yyyy" only when no "yyyy" is present: "d/M/yy" becomes "d/M/yyyy".
    if (!pattern.contains(QLatin1String("yyyy")))
        pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return pattern;
}

enum class Order { DMY, MDY, YMD };

Order dateOrder(const QString &pattern)
{
    const auto d = pattern.indexOf(QLatin1Char('d'));
    const auto m = pattern.indexOf(QLatin1Char('M'));
    const auto y = pattern.indexOf(QLatin1Char('y'));
    // Only the first d, M and y count. A y before both gives YMD, and an M before d gives MDY;
    // anything else, including a pattern with neither, gives DMY.
    if (y >= 0 && (d < 0 || y < d) && (m < 0 || y < m))
        return Order::YMD;
    if (m >= 0 && d >= 0 && m < d)
        return Order::MDY;
    return Order::DMY;
}

// Reads a digit run at i and moves i past it. Fails when there is no digit, or when the value
// passes 99999, whatever the run's length. digits counts leading zeros too, so "05" has two.
bool readNumber(const QString &s, qsizetype &i, int &value, int &digits)
{
    digits = 0;
    qint64 acc = 0;
    while (i < s.size() && s.at(i).unicode() >= u'0' && s.at(i).unicode() <= u'9') {
        acc = acc * 10 + (s.at(i).unicode() - u'0');
        if (acc > 99999)
            return false;
        ++i;
        ++digits;
    }
    value = static_cast<int>(acc);
    return digits > 0;
}

void skipBlanks(const QString &s, qsizetype &i)
{
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
}
} // namespace

TFormatSettings TFormatSettings::german()
{
    return {QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"), QLatin1Char('.'), QLatin1Char(':')};
}

TFormatSettings TFormatSettings::fromLocale(const QLocale &locale)
{
    // The C locale's patterns carry no user choice, so the German settings stand in, as they do
    // for an unset environment.
    if (locale.language() == QLocale::C)
        return german();
    TFormatSettings s;
    s.shortDateFormat = withFullYear(locale.dateFormat(QLocale::ShortFormat));
    s.longTimeFormat = locale.timeFormat(QLocale::LongFormat);
    // The long format carries a zone name in Qt; the notes file never does.
    s.longTimeFormat.remove(QLatin1Char('t'));
    // Removing 't' can leave a blank at the end, as in "HH:mm:ss t".
    s.longTimeFormat = s.longTimeFormat.trimmed();
    // Separators are taken from the finished patterns, so "M/d/yyyy" yields '/'.
    s.dateSeparator = firstSeparator(s.shortDateFormat, QStringLiteral("dMy"), QLatin1Char('.'));
    s.timeSeparator = firstSeparator(s.longTimeFormat, QStringLiteral("hHmszapAP"), QLatin1Char(':'));
    return s;
}

TFormatSettings &FormatSettings()
{
    // Created on first call, so text is handled with German settings until
    // initFormatSettingsFromSystem runs.
    static TFormatSettings settings = TFormatSettings::german();
    return settings;
}

void initFormatSettingsFromSystem()
{
    // LC_ALL takes precedence over LC_TIME, and LC_TIME over LANG.
    const QByteArray lang = qgetenv("LC_ALL").isEmpty()
        ? (qgetenv("LC_TIME").isEmpty() ? qgetenv("LANG") : qgetenv("LC_TIME"))
        : qgetenv("LC_ALL");
    // C and POSIX locales mean a machine nobody set up: use German settings.
    if (lang.isEmpty() || lang == "C" || lang == "POSIX" || lang.startsWith("C.")) {
        FormatSettings() = TFormatSettings::german();
        return;
    }
    // lang only decides whether the machine's locale counts; the patterns come from
    // QLocale::system().
    FormatSettings() = TFormatSettings::fromLocale(QLocale::system());
}

TDateTime encodeDateTime(const QDate &date, const QTime &time)
{
    const double days = static_cast<double>(kEpoch.daysTo(date));
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / MSecsPerDay : 0.0;
    // Before the epoch the fraction is subtracted: 29 December 1899 06:00 gives -1 - 0.25 = -1.25.
    // An invalid time counts as midnight.
    return days >= 0 ? days + fraction : days - fraction;
}

TDateTime dateTimeFromQt(const QDateTime &local)
{
    // TDateTime carries no zone, so the value is moved to local time first.
    const QDateTime l = local.toLocalTime();
    return encodeDateTime(l.date(), l.time());
}

double dateOnly(TDateTime value)
{
    return std::trunc(value);
}

double timeOnly(TDateTime value)
{
    // fabs keeps the fraction positive for negative values: -1.25 gives 0.25.
    return std::fabs(value - std::trunc(value));
}

QDate dateOf(TDateTime value)
{
    // trunc rounds towards zero, matching encodeDateTime; floor would put -1.25 on 28 December.
    return kEpoch.addDays(static_cast<qint64>(std::trunc(value)));
}

QTime timeOf(TDateTime value)
{
    // Round to the millisecond, as the library does when it decodes.
    auto ms = static_cast<qint64>(std::llround(timeOnly(value) * MSecsPerDay));
    // Rounding a fraction just under 1 can reach 86400000 ms, which QTime rejects. The value is
    // held at 23:59:59.999 rather than rolled to the next day.
    if (ms >= static_cast<qint64>(MSecsPerDay))
        ms = static_cast<qint64>(MSecsPerDay) - 1;
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

QDateTime toQDateTime(TDateTime value)
{
    return QDateTime(dateOf(value), timeOf(value), Qt::LocalTime);
}

QString DateTimeToStr(TDateTime value, const TFormatSettings &settings)
{
    const QLocale c = QLocale::c();
    QString text = c.toString(dateOf(value), settings.shortDateFormat);
    const QTime t = timeOf(value);
    // At exactly midnight the time is left out, so a whole number prints as a date alone.
    if (t.msecsSinceStartOfDay() != 0)
        text += QLatin1Char(' ') + c.toString(t, settings.longTimeFormat);
    return text;
}

bool tryStrToDateTime(const QString &text, TDateTime &value, const TFormatSettings &settings)
{
    qsizetype i = 0;
    skipBlanks(text, i);
    int n[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int count = 0;
    while (count < 3) {
        if (!readNumber(text, i, n[count], digits[count]))
            return false;
        ++count;
        // The separator is consumed only while another number may follow; the loop stops at any
        // other character.
        if (count < 3 && i < text.size() && text.at(i) == settings.dateSeparator)
            ++i;
        else
            break;
    }
    // A single number is not a date: "24" fails, while "24.12" takes the current year.
    if (count < 2)
        return false;
    int day = 0, month = 0, year = 0, yearDigits = 4;
    const Order order = dateOrder(settings.shortDateFormat);
    if (count == 2) {
        year = QDate::currentDate().year();
        // With two numbers, YMD reads month then day, as MDY does: "12.24" means 24 December of
        // this year.
        if (order == Order::MDY) { month = n[0]; day = n[1]; }
        else if (order == Order::YMD) { month = n[0]; day = n[1]; }
        else { day = n[0]; month = n[1]; }
    } else if (order == Order::DMY) {
        day = n[0]; month = n[1]; year = n[2]; yearDigits = digits[2];
    } else if (order == Order::MDY) {
        month = n[0]; day = n[1]; year = n[2]; yearDigits = digits[2];
    } else {
        year = n[0]; month = n[1]; day = n[2]; yearDigits = digits[0];
    }
    if (yearDigits <= 2) {
        // Two-digit years fall into the 100 years around today, centred 50 back.
        const int current = QDate::currentDate().year();
        // For a current year of 2030, "81" gives 2081, which is past 2080 and so becomes 1981;
        // "80" stays 2080. Three digits count as a full year: "024" is year 24.
        int century = current - current % 100;
        year += century;
        if (year > current + 50)
            year -= 100;
        else if (year <= current - 50)
            year += 100;
    }
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1)
        return false;

    // A trailing date separator, as in "24.12.2018." is not a valid text.
    QTime time(0, 0);
    skipBlanks(text, i);
    // The time is optional; a text that ends after the date gives midnight.
    if (i < text.size()) {
        int h = 0, m = 0, s = 0, ms = 0, d = 0;
        if (!readNumber(text, i, h, d))
            return false;
        // Minutes, seconds and milliseconds each need the part before them, so "14" alone is
        // 14:00.
        if (i < text.size() && text.at(i) == settings.timeSeparator) {
            ++i;
            if (!readNumber(text, i, m, d))
                return false;
            if (i < text.size() && text.at(i) == settings.timeSeparator) {
                ++i;
                if (!readNumber(text, i, s, d))
                    return false;
                if (i < text.size() && (text.at(i) == QLatin1Char('.') || text.at(i) == QLatin1Char(','))) {
                    ++i;
                    // ms takes the digits' value, not a decimal fraction: ".5" is 5 ms. Over 999
                    // makes the time invalid below.
                    if (!readNumber(text, i, ms, d))
                        return false;
                }
            }
        }
        skipBlanks(text, i);
        // 12-hour clocks write AM/PM after the time.
        const QString rest = text.mid(i).toUpper();
        // The rest must be exactly "AM" or "PM", in any case. h % 12 maps "12 AM" to hour 0 and
        // "12 PM" to 12.
        if (rest == QLatin1String("AM") || rest == QLatin1String("PM")) {
            if (h < 1 || h > 12)
                return false;
            h = h % 12 + (rest == QLatin1String("PM") ? 12 : 0);
            i = text.size();
        }
        // Any other trailing text fails the whole parse, so value is written only for a fully read
        // text.
        if (i != text.size())
            return false;
        // QTime checks the ranges, so "25:00" or minute 60 fails here.
        time = QTime(h, m, s, ms);
        if (!time.isValid())
            return false;
    }
    value = encodeDateTime(date, time);
    return true;
}

TDateTime StrToDateTime(const QString &text, const TFormatSettings &settings)
{
    TDateTime value = 0;
    if (!tryStrToDateTime(text, value, settings))
        raiseDateTimeError(text);
    return value;
}
