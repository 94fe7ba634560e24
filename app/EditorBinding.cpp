// Which note the note editor holds, and whether its content may be written back there.
#include "app/EditorBinding.h"

#include <algorithm>

namespace {

void wipe(QString& text)
{
    std::fill(text.begin(), text.end(), QChar(u'\0'));
    text.clear();
}

} // namespace

void EditorBinding::bind(Kind kind, const QString& noteId, const QString& filePath, const QString& password)
{
    clear();
    m_kind = kind;
    m_noteId = noteId;
    m_filePath = filePath;
    if (kind == Kind::LockedOpen || kind == Kind::OpeningLocked)
        m_password = QString(password.constData(), password.size()); // a copy of its own, wiped on clear
}

void EditorBinding::clear()
{
    m_kind = Kind::None;
    m_noteId.clear();
    m_filePath.clear();
    wipe(m_password);
}
