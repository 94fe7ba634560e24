// What the RTF tests' dumps of a document share: a walk through its frames in document order, writing
// one indented line per item.
#pragma once

#include <QString>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace rtftest {

// Dump gives table(const QTextTable*, int depth) and block(const QTextBlock&, int depth), and how much deeper
// the content of a frame that is not a table stands (kFrameIndent).
template <class Dump>
class DocumentWalk
{
public:
    static QString of(const QTextDocument* doc)
    {
        Dump d(doc);
        d.frame(doc->rootFrame(), 0);
        return d.m_out;
    }

protected:
    explicit DocumentWalk(const QTextDocument* doc)
        : m_doc(doc)
    {
    }

    void frame(const QTextFrame* f, int depth)
    {
        Dump& self = static_cast<Dump&>(*this);
        for (QTextFrame::iterator it = f->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* t = qobject_cast<QTextTable*>(child))
                    self.table(t, depth);
                else
                    frame(child, depth + Dump::kFrameIndent);
            } else {
                self.block(it.currentBlock(), depth);
            }
        }
    }

    void line(int depth, const QString& s) { m_out += QString(depth * 2, ' ') + s + '\n'; }

    const QTextDocument* m_doc;
    QString m_out;
};

} // namespace rtftest
