// A person a task can be assigned to; only scripts make one.
#pragma once

#include "core/Object.h"

#include <QString>

class TSFContact : public core::Object {
public:
    QString className() const override { return QStringLiteral("TSFContact"); }

    const QString& Name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    const QString& EMail() const { return m_email; }
    void setEMail(const QString& email) { m_email = email; }

    // The text the projects file carries for the contact: its name.
    QString fileText() const { return m_name; }

private:
    QString m_name;
    QString m_email;
};
