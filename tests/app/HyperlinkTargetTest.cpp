// What a hyperlink's target is taken for, and which targets open at once, which only after a
// question and which not at all. Nothing real is launched: the desktop's opener is a fake.
#include "app/HyperlinkTarget.h"
#include "platform/os/ShellOpen.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

using links::TargetKind;

namespace {

// The resolver treats exactly this 32-character string as a note id, so it is the only target that
// classifyTarget reports as a Note.
const QString kNoteId = QString(32, QLatin1Char('B'));

class HyperlinkTarget : public ::testing::Test {
protected:
    // Builds one file of each kind under test. "tool" is made executable for its owner only, and
    // "notes" has no extension, so only its #! line can mark it as a script.
    void SetUp() override
    {
        m_dir.write(QStringLiteral("doc.txt"), "just text\n");
        m_dir.write(QStringLiteral("folder/inner.txt"), "x");
        m_dir.write(QStringLiteral("tool"), "whatever\n");
        QFile::setPermissions(m_dir.file(QStringLiteral("tool")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_dir.write(QStringLiteral("launch.desktop"), "[Desktop Entry]\nType=Application\nExec=sh\n");
        m_dir.write(QStringLiteral("script.sh"), "echo hi\n");
        m_dir.write(QStringLiteral("notes"), "#!/bin/sh\necho hi\n");
        // The desktop's opener is swapped for a fake that records each URL and reports success, so
        // nothing runs. The opener it replaces is kept so that TearDown can put it back.
        m_previous = os::setShellOpener([this](const QUrl& url) {
            m_opened << url;
            return true;
        });
    }
    // Putting the previous opener back stops later tests from calling a lambda that holds this
    // destroyed fixture.
    void TearDown() override { os::setShellOpener(m_previous); }

    // Returns the id for kNoteId and an empty string for anything else; the empty string stands
    // for "not a note".
    links::NoteResolver resolver() const
    {
        return [](const QString& t) { return t == kNoteId ? t : QString(); };
    }

    testing_support::TempDir m_dir;
    QList<QUrl> m_opened;
    os::ShellOpener m_previous;
};

TEST_F(HyperlinkTarget, KindsOfTargets)
{
    const QString d = m_dir.path();
    struct Case {
        QString target;
        TargetKind kind;
        QString url; // what the desktop would be handed; empty: not checked
    };
    const Case cases[] = {
        {QStringLiteral("https://example.org/a?b=1"), TargetKind::Web, QStringLiteral("https://example.org/a?b=1")},
        {QStringLiteral("  HTTP://Example.org  "), TargetKind::Web, {}},
        {QStringLiteral("mailto:someone@example.org"), TargetKind::Web, QStringLiteral("mailto:someone@example.org")},
        {d + QStringLiteral("/doc.txt"), TargetKind::Document, QStringLiteral("file://") + d + QStringLiteral("/doc.txt")},
        {QStringLiteral("file://") + d + QStringLiteral("/doc.txt"), TargetKind::Document, {}},
        {QStringLiteral("file://localhost") + d + QStringLiteral("/doc.txt"), TargetKind::Document, {}},
        {d + QStringLiteral("/folder"), TargetKind::Document, {}},
        {d + QStringLiteral("/tool"), TargetKind::Program, {}},
        {d + QStringLiteral("/launch.desktop"), TargetKind::Program, {}},
        {QStringLiteral("file://") + d + QStringLiteral("/script.sh"), TargetKind::Program, {}},
        {d + QStringLiteral("/notes"), TargetKind::Program, {}}, // a script by its content
        {QStringLiteral("/bin/sh"), TargetKind::Program, {}},
        {d + QStringLiteral("/missing.txt"), TargetKind::None, {}},
        {QStringLiteral("file:relative.txt"), TargetKind::None, {}},
        {QStringLiteral("file://server/share/doc.txt"), TargetKind::Unknown, {}},
        {QStringLiteral("javascript:alert(1)"), TargetKind::Unknown, {}},
        {QStringLiteral("ftp://example.org/x"), TargetKind::Unknown, {}},
        {QStringLiteral("www.example.org"), TargetKind::Unknown, QStringLiteral("http://www.example.org")},
        {QStringLiteral("C:\\Docs\\a.doc"), TargetKind::None, {}},
        {QStringLiteral("   "), TargetKind::None, {}},
        {kNoteId, TargetKind::Note, {}},
    };
    // SCOPED_TRACE puts the target in any failure message. The URL is compared only when a case
    // gives one, and the note id only for Note cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const links::Target t = links::classifyTarget(c.target, resolver());
        EXPECT_EQ(t.kind, c.kind);
        if (!c.url.isEmpty()) {
            EXPECT_EQ(t.url, QUrl(c.url));
        }
        if (c.kind == TargetKind::Note) {
            EXPECT_EQ(t.noteId, kNoteId);
        }
    }
}

// The confirm hook counts its calls and always refuses. If the web link and the document still
// open with a count of zero, then neither one asked.
TEST_F(HyperlinkTarget, WebLinksAndDocumentsOpenWithoutAQuestion)
{
    int questions = 0;
    links::FollowHooks hooks;
    hooks.confirm = [&](const QString&) {
        ++questions;
        return false;
    };
    EXPECT_TRUE(links::followHyperlink(QStringLiteral("https://e.x"), hooks));
    EXPECT_TRUE(links::followHyperlink(m_dir.file(QStringLiteral("doc.txt")), hooks));
    EXPECT_EQ(questions, 0);
    // A plain path reaches the opener as a file URL built by QUrl::fromLocalFile.
    EXPECT_EQ(m_opened, (QList<QUrl>{QUrl(QStringLiteral("https://e.x")),
                                     QUrl::fromLocalFile(m_dir.file(QStringLiteral("doc.txt")))}));
}

// Each target is followed twice. The first time confirm refuses, so followHyperlink returns false,
// nothing opens, and the question carries the exact target text. The second time confirm agrees
// and exactly one URL opens.
TEST_F(HyperlinkTarget, ProgramsAndUnknownSchemesOpenOnlyWhenTheUserAgrees)
{
    for (const QString& target : {m_dir.file(QStringLiteral("tool")), QStringLiteral("javascript:alert(1)")}) {
        SCOPED_TRACE(target.toStdString());
        m_opened.clear();
        QStringList asked;
        bool answer = false;
        links::FollowHooks hooks;
        hooks.confirm = [&](const QString& t) {
            asked << t;
            return answer;
        };
        EXPECT_FALSE(links::followHyperlink(target, hooks));
        EXPECT_TRUE(m_opened.isEmpty());
        EXPECT_EQ(asked, QStringList{target});
        // The lambda captures answer by reference, so flipping it here changes the hook's reply to
        // the next call.
        answer = true;
        EXPECT_TRUE(links::followHyperlink(target, hooks));
        EXPECT_EQ(m_opened.size(), 1);
    }
    // Without anyone to ask, nothing that may run is opened.
    m_opened.clear();
    // A default FollowHooks has no confirm hook, and that counts as a refusal: the executable is
    // neither opened nor asked about.
    EXPECT_FALSE(links::followHyperlink(m_dir.file(QStringLiteral("tool")), links::FollowHooks{}));
    EXPECT_TRUE(m_opened.isEmpty());
}

// confirm agrees to everything here, yet a note link reaches only openNote, never the shell
// opener.
TEST_F(HyperlinkTarget, ANoteLinkOpensTheNoteAndNothingElse)
{
    QStringList notes;
    links::FollowHooks hooks;
    hooks.noteOf = resolver();
    hooks.openNote = [&](const QString& id) { notes << id; };
    hooks.confirm = [](const QString&) { return true; };
    EXPECT_TRUE(links::followHyperlink(kNoteId, hooks));
    EXPECT_EQ(notes, QStringList{kNoteId});
    EXPECT_TRUE(m_opened.isEmpty());
    // A target that names nothing openable opens nothing and asks nothing.
    EXPECT_FALSE(links::followHyperlink(m_dir.file(QStringLiteral("missing.txt")), hooks));
    EXPECT_TRUE(m_opened.isEmpty());
}

// A newline and the right-to-left override U+202E each show as '?', so the text a user sees cannot
// be reordered or split to disguise the path. A target of 606 characters ("x-app:" plus 600) is
// cut to 501 characters, the last of which is an ellipsis.
TEST_F(HyperlinkTarget, WhatTheQuestionShowsCannotHideTheTarget)
{
    EXPECT_EQ(links::shownTarget(QUrl::fromLocalFile(QStringLiteral("/tmp/a\nb\u202Ec"))), QStringLiteral("/tmp/a?b?c"));
    EXPECT_EQ(links::shownTarget(QUrl(QStringLiteral("javascript:alert(1)"))), QStringLiteral("javascript:alert(1)"));
    const QString shown = links::shownTarget(QUrl(QStringLiteral("x-app:") + QString(600, QLatin1Char('a'))));
    EXPECT_EQ(shown.size(), 501);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

} // namespace
