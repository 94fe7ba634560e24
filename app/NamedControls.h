// Controls made with their object names: the names the dialogs' tables give them, which tests find.
#pragma once

#include <QSpinBox>
#include <QString>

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

} // namespace ui
