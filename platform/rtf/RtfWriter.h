// Writes a QTextDocument as RTF that other word processors read: formats, lists, tables, links, pictures.
#pragma once

#include <QByteArray>

class QTextDocument;

namespace rtf {

class RtfWriter
{
public:
    // The whole document as RTF (ASCII bytes; other characters as \u with a windows-1252 fallback).
    QByteArray write(const QTextDocument* document);
};

} // namespace rtf
