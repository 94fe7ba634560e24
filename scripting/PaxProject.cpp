// Script projects (".pax"): a main program with units in any of the four languages, run on a scripter of their own.
#include "scripting/PaxProject.h"

#include "core/CodePage.h"
#include "core/Error.h"
#include "core/Helpers.h"
#include "platform/prompts/Prompts.h"
#include "platform/script/Scripter.h"
#include "scripting/Bindings.h"
#include "scripting/ScriptHost.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace scripting {

namespace {

// The title lives in a function-local static. It keeps the initial text until setApplicationTitle
// replaces it, and every message box reads it.
QString& titleText()
{
    static QString title = QStringLiteral("Vardelle");
    return title;
}

void showMessage(const QString& text, bool warning)
{
    // Boxes have no parent window and take the current application title as their caption.
    if (warning)
        prompts::Prompts::warning(nullptr, applicationTitle(), text);
    else
        prompts::Prompts::information(nullptr, applicationTitle(), text);
}

// The lines of a text whose line breaks may be CR LF, LF or CR, joined back with CR LF after every line.
QString withCrLf(const QStringList& lines)
{
    // Each line, the last one included, is followed by CR LF: ["a", "b"] becomes "a\r\nb\r\n".
    QString out;
    for (const QString& line : lines)
        out += line + QLatin1String("\r\n");
    return out;
}

QStringList linesOf(QString text)
{
    // CR LF is folded first so that it does not become two breaks when lone CRs are turned into LF
    // next.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // One trailing empty piece is dropped: "a\nb\n" gives ["a", "b"], "a\n\n" gives ["a", ""], and
    // an empty text gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString folderOf(const QString& fileName)
{
    // The folder is absolute and has no trailing separator, which is why callers append '/'.
    return QFileInfo(fileName).absolutePath();
}

} // namespace

QString applicationTitle()
{
    return titleText();
}

void setApplicationTitle(const QString& title)
{
    titleText() = title;
}

QString ExtractFileNameNoExt(const QString& fileName)
{
    return TruncExt(fileName);
}

TpaxProject::TpaxProject(const QString& fileName) : FileName(fileName) {}

TpaxUnit* TpaxProject::Unit(int index) const
{
    // Out-of-range indexes give null instead of failing.
    return index >= 0 && index < UnitCount() ? m_units[static_cast<size_t>(index)].get() : nullptr;
}

TpaxForm* TpaxProject::Form(int index) const
{
    return index >= 0 && index < FormCount() ? m_forms[static_cast<size_t>(index)].get() : nullptr;
}

void TpaxProject::ClearItems()
{
    // Forms are released before units, each list from its last entry back.
    while (!m_forms.empty())
        m_forms.pop_back();
    while (!m_units.empty())
        m_units.pop_back();
}

// A missing or unopenable file throws. XML that does not parse shows a message and returns false,
// leaving FileName as it was. A root without children returns true after setting only FileName.
bool TpaxProject::LoadProject(const QString& fileName)
{
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile())
        throw core::Error(QStringLiteral("The script project \"%1\" does not exist.").arg(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw core::Error(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    QDomDocument doc;
    QString error;
    int line = 0, column = 0;
    if (!doc.setContent(&file, &error, &line, &column) || doc.documentElement().isNull()) {
        QString where = QStringLiteral("%1").arg(QDir::toNativeSeparators(fileName));
        // The line and parser message are added only when the parser reported a position.
        if (line > 0)
            where += QStringLiteral(", line %1: %2").arg(line).arg(error);
        showMessage(QStringLiteral("Selected file is not pax project.\n\n") + where, false);
        return false;
    }
    FileName = fileName;
    const QDomElement root = doc.documentElement();
    if (!root.hasChildNodes())
        return true;

    // A missing element here gives a null element whose attributes read as empty strings, so the
    // fields become empty instead of failing.
    const QDomElement info = root.firstChildElement(QStringLiteral("ProjectInfo"));
    Info = info.attribute(QStringLiteral("Info"));
    Title = info.attribute(QStringLiteral("Title"));
    Author = info.attribute(QStringLiteral("Author"));
    const QDomElement program = root.firstChildElement(QStringLiteral("paxProgram"));
    Language = program.attribute(QStringLiteral("Language"));

    const QString folder = folderOf(fileName) + QLatin1Char('/');
    const QDomElement units = root.firstChildElement(QStringLiteral("Units"));
    // Each child element of Units is one unit. Its tag name is the file name and its Language
    // attribute the unit's language.
    for (QDomElement u = units.firstChildElement(); !u.isNull(); u = u.nextSiblingElement()) {
        const QString language = u.attribute(QStringLiteral("Language"));
        const QString name = u.nodeName();
        if (name.isEmpty())
            continue;
        // A unit is a file of the project's own folder.
        const QFileInfo unitFile(folder + name);
        // Names with a slash, "..", or no existing file in the project folder are reported with a
        // warning and skipped, and loading goes on.
        if (name.contains(QLatin1Char('/')) || name == QLatin1String("..") || !unitFile.isFile()) {
            showMessage(QStringLiteral("File '") + folder + name + QStringLiteral("' not found."), true);
            continue;
        }
        QFile f(unitFile.filePath());
        if (!f.open(QIODevice::ReadOnly))
            throw core::Error(QStringLiteral("Cannot open file \"%1\". %2").arg(f.fileName(), f.errorString()));
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError)
            throw core::Error(QStringLiteral("Cannot read file \"%1\". %2").arg(f.fileName(), f.errorString()));
        auto unit = std::make_unique<TpaxUnit>();
        unit->FileName = name;
        unit->Language = language;
        unit->Lines = linesOf(core::decodeFileText(bytes));
        m_units.push_back(std::move(unit));
    }

    const QDomElement forms = root.firstChildElement(QStringLiteral("Forms"));
    for (QDomElement f = forms.firstChildElement(); !f.isNull(); f = f.nextSiblingElement()) {
        auto form = std::make_unique<TpaxForm>();
        // Only the tag name of each form element is recorded.
        form->FileName = f.nodeName();
        m_forms.push_back(std::move(form));
    }

    Language = program.attribute(QStringLiteral("Language"));
    Text = program.attribute(QStringLiteral("Text"));
    return true;
}

// A scripter must have been set. The process's current directory becomes the project folder, and
// the scripter is reset before modules are added.
bool TpaxProject::RunProject()
{
    if (!m_scripter)
        throw core::Error(QStringLiteral("The script project has no scripter to run on."));
    QDir::setCurrent(folderOf(FileName));
    m_scripter->reset();
    QStringList names;
    auto addModule = [&](const QString& fileName, const QString& language, const QStringList& lines) {
        const QString name = ExtractFileNameNoExt(fileName);
        for (const QString& other : names) {
            if (other.compare(name, Qt::CaseInsensitive) == 0)
                throw core::Error(
                    QStringLiteral("The script project \"%1\" has two modules named \"%2\".").arg(FileName, name));
        }
        // Module names are compared case-insensitively. A duplicate throws, but only after the
        // modules before it were already added.
        names << name;
        m_scripter->addModule(name, language);
        m_scripter->addCode(name, withCrLf(lines));
    };
    // The main program comes first and takes the project file's name without its extension. The
    // units follow in the order they were read.
    addModule(FileName, Language, linesOf(Text));
    // The units run as they were read with the project.
    for (const auto& unit : m_units)
        addModule(unit->FileName, unit->Language, unit->Lines);
    // A failed compile returns false without running anything.
    if (!m_scripter->compile())
        return false;
    return m_scripter->run();
}

void RunPaxProject(const QString& fileName, ScriptHost* host)
{
    const QString fullName = QFileInfo(fileName).absoluteFilePath();
    QDir::setCurrent(folderOf(fullName));
    registerBindings();
    // Bindings and the terminate routine are registered before the scripter is made. The scripter
    // lives on the stack for the whole run.
    ScriptHost::registerTerminateScript();

    script::Scripter scripter;
    scripter.registerAllLanguages();
    scripter.setMessageSink([host](const QString& text) {
        // The host's box keeps Stop usable above it.
        if (host)
            host->showMessage(text);
        else
            showMessage(text, false);
    });
    if (host && host->errorSink())
        scripter.setErrorSink(host->errorSink());

    TpaxProject project(fullName);
    project.setScripter(&scripter);
    struct Clear {
        TpaxProject& project;
        ~Clear() { project.ClearItems(); }
    } clear{project};
    if (!project.LoadProject(fullName))
        return;
    // Without a Title the caption is the file name with its extension, not the absolute path.
    setApplicationTitle(project.Title.isEmpty() ? QFileInfo(fileName).fileName() : project.Title);
    // With a host the run goes through runOn. Otherwise it runs directly and its result is
    // ignored.
    if (host)
        host->runOn(scripter, [&] { return project.RunProject(); });
    else
        project.RunProject();
}

} // namespace scripting
