// The kinds, actions and records a reminder is made of, with their texts in the reminders file.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

enum TReminderType : std::uint8_t { rtPeriodical = 0, rtOnce = 1, rtStartIn = 2, rtHoliday = 3, rtBirthday = 4 };

enum TActionType : std::uint8_t { atStartProgram = 0, atPrint = 1, atShutdownSystem = 2, atCloseProgram = 3 };

// What a period's day count counts in.
enum TPeriodMeasure : std::uint8_t { pmWeek = 0, pmMonth = 1, pmYear = 2 };

// Mail settings of a reminder; Password holds the enciphered text, never the clear one.
struct TEmail {
    QString SMTP;
    QString Login;
    QString Password;
    QString Email;
    bool operator==(const TEmail&) const = default;
};

// What a due reminder does.
struct TScenario {
    bool ShowText = false;
    bool RunAction = false;
    bool RunScript = false;
    bool SendMail = false;
    bool PlaySound = false;
    bool ApplyRepeat = false;
    std::int32_t RepeatTimes = 0;
    std::int32_t RepeatMinutes = 0;
    bool operator==(const TScenario&) const = default;
};

// The day pattern of a periodical reminder. The arrays keep index 0 unused so that
// DayOfWeek[1] is Monday, WeekOfMonth[1] the first week and MonthOfYear[1] January.
struct TPeriod {
    std::array<bool, 8> DayOfWeek{};
    std::array<bool, 5> WeekOfMonth{};
    std::array<bool, 13> MonthOfYear{};
    std::int32_t DayCount = 0;
    std::uint8_t PeriodMeasure = pmWeek;
    bool ByDays = false;
    bool RunOnceOnly = false;
    bool LastWeek = false;
    bool operator==(const TPeriod&) const = default;
};

namespace core::reminders {

QString reminderTypeText(TReminderType type);
// Exact comparison; an unknown text gives rtPeriodical.
TReminderType reminderTypeFromText(const QString& text);

QString actionTypeText(TActionType type);
// Exact comparison; an unknown text gives atStartProgram.
TActionType actionTypeFromText(const QString& text);

QString periodMeasureText(std::uint8_t measure);
// Exact comparison; an unknown text gives pmWeek.
std::uint8_t periodMeasureFromText(const QString& text);

} // namespace core::reminders
