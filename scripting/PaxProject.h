// Script projects (".pax"): a main program with units in any of the four languages, run on a scripter of their own.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace script {
class Scripter;
}

namespace scripting {

class ScriptHost;

// One unit of a project: a script file in the project's folder and the language it is written in.
class TpaxUnit {
public:
    QString FileName; // as the project names it
    QStringList Lines; // the file's text, read when the project was loaded
    QString Language;
};

// A form file the project lists; nothing uses it.
class TpaxForm {
public:
    QString FileName;
};

class TpaxProject {
public:
    explicit TpaxProject(const QString& fileName);

    void setScripter(script::Scripter* scripter) { m_scripter = scripter; }
    // Reads the project file. A file that is not XML shows "Selected file is not pax project." and
    // gives false; a unit file that is missing shows a warning and is left out.
    bool LoadProject(const QString& fileName);
    // Builds one module for the main program and one per unit, compiles them all and runs the program.
    // False on a compile or run error (reported by the scripter's error sink); a language the scripter
    // does not know throws script::EngineError.
    bool RunProject();
    void ClearItems();

    int UnitCount() const { return static_cast<int>(m_units.size()); }
    int FormCount() const { return static_cast<int>(m_forms.size()); }
    // nullptr for an index out of range.
    TpaxUnit* Unit(int index) const;
    TpaxForm* Form(int index) const;

    QString Text;     // the main program's source
    QString Language; // the main program's language
    QString Info;
    QString Title;
    QString FileName;
    QString Author;

private:
    script::Scripter* m_scripter = nullptr;
    std::vector<std::unique_ptr<TpaxUnit>> m_units;
    std::vector<std::unique_ptr<TpaxForm>> m_forms;
};

// Runs a script project on a scripter of its own with the four languages. Its scripts see what is
// registered for every script, not the main window's objects. Compile and run errors go to the host's
// error sink (and its Stop window shows for a long run) when a host is given. Failures outside the
// scripts (an unknown language, a file that cannot be read) throw.
void RunPaxProject(const QString& fileName, ScriptHost* host = nullptr);

// The file name without its folder and its last extension.
QString ExtractFileNameNoExt(const QString& fileName);

// The application's title: the caption of the message boxes scripts show. A project's Title
// replaces it for the rest of the session.
QString applicationTitle();
void setApplicationTitle(const QString& title);

} // namespace scripting
