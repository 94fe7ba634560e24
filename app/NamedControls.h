// Controls made with their object names: the names the dialogs' tables give them, which tests find.
#pragma once

#include "platform/icons/Icons.h"

#include <QAction>
#include <QSpinBox>
#include <QString>
#include <QToolBar>

#include <functional>

namespace ui {

// 'widget', named.
template <class W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A spin box of the range, showing 'value'.
inline QSpinBox* spinBox(const char* name, int min, int max, int value)
{
    auto* box = named(new QSpinBox, name);
    box->setRange(min, max);
    box->setValue(value);
    return box;
}

// A button of the tool bar: the action named 'name' with the theme icon, its text and hint,
// running 'handler' guarded.
inline QAction* toolButton(QToolBar* bar, const QString& name, const QString& icon, const QString& text,
                           const QString& hint, std::function<void()> handler)
{
    auto* a = new QAction(icons::get(icon), text, bar);
    a->setObjectName(name);
    a->setToolTip(hint);
    QObject::connect(a, &QAction::triggered, bar, std::move(handler));
    bar->addAction(a);
    return a;
}

} // namespace ui
