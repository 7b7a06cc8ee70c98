#pragma once

#include <QDateTime>
#include <QString>

// Days since 30 December 1899; the fraction is the time of day, local time.
// Before that day the whole days are negative and the fraction still counts
// forward from midnight (-1.25 is 29 December 1899, 06:00).
using TDateTime = double;

struct TFormatSettings
{
    QString shortDateFormat; // Qt pattern, e.g. "dd.MM.yyyy"
    QString longTimeFormat;  // Qt pattern, e.g. "HH:mm:ss"
    QChar dateSeparator;
    QChar timeSeparator;

    static TFormatSettings german();
    static TFormatSettings fromLocale(const QLocale &locale);
};

// The settings in force; taken from the user's locale at start.
TFormatSettings &FormatSettings();
void initFormatSettingsFromSystem();

TDateTime encodeDateTime(const QDate &date, const QTime &time);
TDateTime dateTimeFromQt(const QDateTime &local);
QDate dateOf(TDateTime value);
QTime timeOf(TDateTime value);
QDateTime toQDateTime(TDateTime value);
double dateOnly(TDateTime value);  // whole days
double timeOnly(TDateTime value);  // fraction of the day, >= 0

QString DateTimeToStr(TDateTime value, const TFormatSettings &settings = FormatSettings());
bool tryStrToDateTime(const QString &text, TDateTime &value, const TFormatSettings &settings = FormatSettings());
TDateTime StrToDateTime(const QString &text, const TFormatSettings &settings = FormatSettings());

constexpr double MSecsPerDay = 86400000.0;
