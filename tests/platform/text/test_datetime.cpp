/*
 * Tests the TDateTime helpers. A value counts days from 30 Dec 1899 and keeps the time of day as a
 * fraction. The tests check encoding, splitting a value back into date and time, formatting and
 * parsing under German settings, and building settings from a QLocale. A parse failure must raise
 * EConvertError with a German message that quotes the input text.
 */
#include <gtest/gtest.h>

#include "support/Printers.h"

#include "platform/text/DateTime.h"
#include "platform/text/Exceptions.h"

#include <QLocale>

namespace {

QString q(const char *s) { return QString::fromUtf8(s); }

TEST(DateTime, EncodesDaysSince1899)
{
    EXPECT_DOUBLE_EQ(encodeDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0);
    // Worked value: 1 Jan 1900 is 2 days after the start, and noon adds 0.5, which gives 2.5.
    EXPECT_DOUBLE_EQ(encodeDateTime(QDate(1900, 1, 1), QTime(12, 0)), 2.5);
    // For a date before the start, the time fraction is counted away from zero. Day -1 at 06:00
    // gives -1 - 0.25 = -1.25, and dateOf and timeOf still return the 29th and 06:00.
    EXPECT_DOUBLE_EQ(encodeDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25);
    EXPECT_EQ(dateOf(-1.25), QDate(1899, 12, 29));
    EXPECT_EQ(timeOf(-1.25), QTime(6, 0));
    const TDateTime t = encodeDateTime(QDate(2018, 12, 24), QTime(18, 30));
    EXPECT_EQ(dateOf(t), QDate(2018, 12, 24));
    EXPECT_EQ(timeOf(t), QTime(18, 30));
}

TEST(DateTimeToStr, GermanSettings)
{
    const TFormatSettings de = TFormatSettings::german();
    EXPECT_EQ(DateTimeToStr(encodeDateTime(QDate(2018, 12, 24), QTime(18, 30)), de), q("24.12.2018 18:30:00"));
    // The time is left out when it is exactly midnight, as the zero value printed as a date alone
    // also shows.
    EXPECT_EQ(DateTimeToStr(encodeDateTime(QDate(2018, 12, 24), QTime(0, 0)), de), q("24.12.2018"));
    EXPECT_EQ(DateTimeToStr(0, de), q("30.12.1899"));
    // Even a single millisecond after midnight makes the time appear in the text, truncated to
    // whole seconds.
    EXPECT_EQ(DateTimeToStr(encodeDateTime(QDate(2018, 12, 24), QTime(0, 0, 0, 1)), de), q("24.12.2018 00:00:00"));
}

TEST(StrToDateTime, GermanSettings)
{
    const TFormatSettings de = TFormatSettings::german();
    const struct
    {
        const char *text;
        QDate date;
        QTime time;
    } ok[] = {
        {"24.12.2018 18:30:00", QDate(2018, 12, 24), QTime(18, 30)},
        {"24.12.2018", QDate(2018, 12, 24), QTime(0, 0)},
        {"1.2.2020 7:05", QDate(2020, 2, 1), QTime(7, 5)},
        {"  24.12.2018  18:30:00  ", QDate(2018, 12, 24), QTime(18, 30)},
        {"30.12.1899", QDate(1899, 12, 30), QTime(0, 0)},
        {"29.02.2024 23:59:59", QDate(2024, 2, 29), QTime(23, 59, 59)},
    };
    // Parsing accepts one-digit fields, a time without seconds, and blanks around and between the
    // parts.
    for (const auto &c : ok) {
        SCOPED_TRACE(c.text);
        const TDateTime value = StrToDateTime(q(c.text), de);
        EXPECT_EQ(dateOf(value), c.date);
        EXPECT_EQ(timeOf(value), c.time);
    }
    // Rejected inputs include a wrong separator, a day that does not exist, hour 25, and any text
    // left over after the date or the time.
    for (const char *bad : {"", "24/12/2018", "31.02.2018", "24.12.2018 25:00:00", "gestern", "24.12.2018 18:30:00 x",
                            "24.12.2018x"}) {
        SCOPED_TRACE(bad);
        try {
            StrToDateTime(q(bad), de);
            ADD_FAILURE() << "accepted";
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.message(), q("'%1' ist keine gültige Datums- und Uhrzeitangabe").arg(q(bad)));
        }
    }
}

TEST(FormatSettings, LocaleOrderAndSeparators)
{
    const TFormatSettings us = TFormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_TRUE(us.shortDateFormat.contains(q("yyyy"))) << us.shortDateFormat.toStdString();
    EXPECT_EQ(us.dateSeparator, QLatin1Char('/'));
    const TDateTime t = encodeDateTime(QDate(2018, 12, 24), QTime(18, 30));
    const QString text = DateTimeToStr(t, us);
    // Whatever the US settings print must parse back to exactly the same value.
    EXPECT_DOUBLE_EQ(StrToDateTime(text, us), t) << text.toStdString();

    // Settings built from the C locale use the day.month.year order with a 24-hour clock.
    const TFormatSettings c = TFormatSettings::fromLocale(QLocale::c());
    EXPECT_EQ(c.shortDateFormat, q("dd.MM.yyyy"));
    EXPECT_EQ(c.longTimeFormat, q("HH:mm:ss"));
}

} // namespace
