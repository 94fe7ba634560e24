// Texts of the reminder kinds, actions and period measures.
#include "core/reminders/ReminderTypes.h"

#include <QStringList>

namespace core::reminders {
namespace {

// The order of each list is the order of its enum: index 0 is rtPeriodical, atStartProgram or
// pmWeek. Reordering entries changes which text a stored value maps to.
const QStringList& typeTexts()
{
    // Built once, on the first call, and shared by every later call.
    static const QStringList t = {QStringLiteral("Periodical"), QStringLiteral("Once"), QStringLiteral("StartIn"),
                                  QStringLiteral("Holiday"), QStringLiteral("Birthday")};
    return t;
}

const QStringList& actionTexts()
{
    static const QStringList t = {QStringLiteral("StartProgram"), QStringLiteral("Print"),
                                  QStringLiteral("Shutdown"), QStringLiteral("CloseProgram")};
    return t;
}

const QStringList& measureTexts()
{
    static const QStringList t = {QStringLiteral("Week"), QStringLiteral("Month"), QStringLiteral("Year")};
    return t;
}

// An index outside the list falls back to the first text. For example, textAt(measureTexts(), 7)
// gives "Week". Each list here is non-empty, so at(0) always exists.
QString textAt(const QStringList& texts, int index)
{
    return index >= 0 && index < texts.size() ? texts.at(index) : texts.at(0);
}

// indexOf compares case-sensitively, and an unknown text gives 0. So "Month" gives 1, while
// "month" gives 0.
int indexOfExact(const QStringList& texts, const QString& text)
{
    const int i = texts.indexOf(text);
    return i < 0 ? 0 : i;
}

} // namespace

QString reminderTypeText(TReminderType type)
{
    return textAt(typeTexts(), type);
}

TReminderType reminderTypeFromText(const QString& text)
{
    return static_cast<TReminderType>(indexOfExact(typeTexts(), text));
}

QString actionTypeText(TActionType type)
{
    return textAt(actionTexts(), type);
}

TActionType actionTypeFromText(const QString& text)
{
    return static_cast<TActionType>(indexOfExact(actionTexts(), text));
}

// The measure is unsigned, so it is never below 0. Any value above 2 reads as "Week".
QString periodMeasureText(std::uint8_t measure)
{
    return textAt(measureTexts(), measure);
}

std::uint8_t periodMeasureFromText(const QString& text)
{
    return static_cast<std::uint8_t>(indexOfExact(measureTexts(), text));
}

} // namespace core::reminders
