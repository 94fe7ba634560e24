// A window's controls found by their object names, as the tests reach them: the widgets themselves
// stay private to their windows.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QObject>

namespace testing_support {

// The child of 'window' named 'name' (its control's name); fails the test when there is none.
template <typename T>
T* control(const QObject& window, const QString& name)
{
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << "no control " << name.toStdString() << " in " << window.objectName().toStdString();
    return found;
}

template <typename T>
T* control(const QObject& window, const char* name)
{
    return control<T>(window, QLatin1String(name));
}

// Clicks the control named 'name': a button or an action is pressed, a link label gives its click (or
// its link's activation).
inline void click(const QObject& window, const char* name)
{
    QObject* found = window.findChild<QObject*>(QLatin1String(name));
    ASSERT_NE(found, nullptr) << "no control " << name << " in " << window.objectName().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(found))
        button->click();
    else if (auto* action = qobject_cast<QAction*>(found))
        action->trigger();
    else if (found->metaObject()->indexOfSignal("clicked()") >= 0)
        ASSERT_TRUE(QMetaObject::invokeMethod(found, "clicked", Qt::DirectConnection)) << name;
    else
        ASSERT_TRUE(QMetaObject::invokeMethod(found, "linkActivated", Qt::DirectConnection, Q_ARG(QString, QString())))
            << name;
}

} // namespace testing_support
