// The host API: languages, objects, modules, compile, run, state and terminate.
#include "Scripter.h"

#include "Ast.h"
#include "FrontEnd.h"
#include "Interpreter.h"
#include "Resolver.h"

#include <cmath>

namespace script {

namespace {
// The reference day of toDateTimeValue and fromDateTimeValue; the function-local static is built
// once, on first use.
const QDate& epoch()
{
    static const QDate e(1899, 12, 30);
    return e;
}
} // namespace

// Calendar days and the time of day, free of time zones and daylight saving.
double toDateTimeValue(const QDateTime& dt)
{
    // daysTo counts whole calendar days, so time zones and daylight saving do not shift the
    // result. For example, 1900-01-01 12:00 gives 2 + 43,200,000 / 86,400,000 = 2.5, and days
    // before the reference day come out negative.
    return static_cast<double>(epoch().daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86'400'000.0;
}

QDateTime fromDateTimeValue(double value)
{
    // Non-finite values and values outside this range give an invalid QDateTime.
    if (!std::isfinite(value) || value < -700000 || value > 3000000)
        return QDateTime();
    // floor, not truncation, keeps the fraction non-negative for days before the reference day.
    // For example, -0.25 gives day -1 and 64,800,000 ms, that is 1899-12-29 18:00.
    const double days = std::floor(value);
    qint64 ms = std::llround((value - days) * 86'400'000.0);
    qint64 whole = static_cast<qint64>(days);
    // Rounding can reach a full day, as with a fraction of 0.9999999999. That day is carried into
    // the date so that QTime gets a valid time of day.
    if (ms >= 86'400'000) {
        ms -= 86'400'000;
        ++whole;
    }
    return QDateTime(epoch().addDays(whole), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

Scripter::Scripter() = default;
Scripter::~Scripter() = default;

// The name matches without regard to case, and the result keeps the caller's spelling. C and
// JavaScript are case-sensitive; JavaScript alone lets variables go undeclared and uses its own +
// and ==.
LanguageSettings Scripter::defaultSettings(const QString& languageName)
{
    LanguageSettings s;
    s.name = languageName;
    const QString n = languageName.toLower();
    if (n == QLatin1String("paxpascal")) {
        s.extension = QStringLiteral("pp");
    } else if (n == QLatin1String("paxbasic")) {
        s.extension = QStringLiteral("pb");
    } else if (n == QLatin1String("paxc")) {
        s.extension = QStringLiteral("pc");
        s.caseSensitive = true;
    } else if (n == QLatin1String("paxjavascript")) {
        s.extension = QStringLiteral("js");
        s.caseSensitive = true;
        s.mustDeclare = false;
        s.jsOperators = true;
    } else {
        throw EngineError(QStringLiteral("Unknown language ") + languageName);
    }
    return s;
}

void Scripter::registerLanguage(const QString& name, const QString& extension)
{
    // The given extension overrides the default one. An entry whose name matches exactly, case
    // included, is replaced, which is the same exact match compile uses to find a module's
    // language.
    LanguageSettings s = defaultSettings(name);
    s.extension = extension;
    for (LanguageSettings& l : m_languages) {
        if (l.name == name) {
            l = s;
            return;
        }
    }
    m_languages.push_back(s);
}

void Scripter::registerAllLanguages()
{
    registerLanguage(QStringLiteral("paxPascal"), QStringLiteral("pp"));
    registerLanguage(QStringLiteral("paxBasic"), QStringLiteral("pb"));
    registerLanguage(QStringLiteral("paxC"), QStringLiteral("pc"));
    registerLanguage(QStringLiteral("paxJavaScript"), QStringLiteral("js"));
}

QStringList Scripter::languages() const
{
    QStringList names;
    for (const LanguageSettings& l : m_languages)
        names << l.name;
    return names;
}

void Scripter::registerObject(const QString& name, const QString& typeName, std::function<Value()> get)
{
    // Names match without regard to case. A re-registered object keeps its first spelling and
    // position but takes the new type name and getter.
    for (ScripterObject& o : m_objects) {
        if (o.name.compare(name, Qt::CaseInsensitive) == 0) {
            o.typeName = typeName;
            o.get = std::move(get);
            return;
        }
    }
    m_objects.push_back({name, typeName, std::move(get)});
}

QList<QPair<QString, QString>> Scripter::objects() const
{
    QList<QPair<QString, QString>> out;
    for (const ScripterObject& o : m_objects)
        out.append({o.name, o.typeName});
    return out;
}

void Scripter::reset()
{
    // This refuses while a script runs, because clearing m_modules destroys the modules the
    // interpreter was given. A pending stop request is cleared too.
    if (m_running)
        throw EngineError(QStringLiteral("A script is running"));
    m_sources.clear();
    m_modules.clear();
    m_compiled = false;
    m_state = State::None;
    m_error = ScriptError();
    m_stop.store(false);
}

void Scripter::addModule(const QString& name, const QString& language)
{
    // The name is not checked against existing modules; addCode appends only to the first module
    // of a name. Any change here or in addCode marks the program as needing a compile.
    m_sources.push_back({name, language, QString()});
    m_compiled = false;
}

void Scripter::addCode(const QString& module, const QString& text)
{
    for (ModuleSource& m : m_sources) {
        if (m.name.compare(module, Qt::CaseInsensitive) == 0) {
            // Text is appended, so a module's code may arrive in several pieces.
            m.text += text;
            m_compiled = false;
            return;
        }
    }
    throw EngineError(QStringLiteral("Unknown module ") + module);
}

QStringList Scripter::modules() const
{
    QStringList names;
    for (const ModuleSource& m : m_sources)
        names << m.name;
    return names;
}

void Scripter::fail(ScriptError::Kind kind, const QString& description, const QString& module, int line)
{
    m_error = ScriptError();
    m_error.kind = kind;
    m_error.description = description;
    m_error.module = module;
    m_error.line = line;
    // The failing line's text is copied from the parsed module of exactly that name, and only when
    // the line lies in 1 to the line count. A line of 0 leaves it empty. The error sink runs after
    // the state has become Failed.
    for (const auto& m : m_modules) {
        if (m->name == module && line >= 1 && line <= m->lines.size())
            m_error.lineText = m->lines[line - 1];
    }
    m_state = State::Failed;
    if (m_errorSink)
        m_errorSink(m_error);
}

bool Scripter::compile()
{
    if (m_running)
        throw EngineError(QStringLiteral("A script is running"));
    m_modules.clear();
    m_compiled = false;
    m_error = ScriptError();
    std::vector<const LanguageSettings*> langs;
    // Every language is looked up before any module is parsed, so an unregistered language throws
    // EngineError before parsing starts.
    for (const ModuleSource& src : m_sources) {
        const LanguageSettings* lang = nullptr;
        for (const LanguageSettings& l : m_languages) {
            if (l.name == src.language)
                lang = &l;
        }
        if (!lang)
            throw EngineError(QStringLiteral("Unregistered language ") + src.language);
        langs.push_back(lang);
    }
    for (size_t i = 0; i < m_sources.size(); ++i) {
        const ModuleSource& src = m_sources[i];
        auto m = std::make_unique<Module>();
        m->name = src.name;
        m->language = src.language;
        m->source = src.text;
        QString text = src.text;
        // Normalizing line ends gives lines one entry per source line, matching the line numbers
        // in errors. A lone trailing \r is also dropped.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        m->lines = text.split(QLatin1Char('\n'));
        for (QString& l : m->lines) {
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
        }
        // The module is stored before it is parsed, so fail can find its lines when the parse
        // throws.
        m_modules.push_back(std::move(m));
        try {
            parseModule(*langs[i], *m_modules.back());
        } catch (const CompileError& e) {
            // The first module that fails to parse ends the compile, and later modules are not
            // parsed.
            fail(ScriptError::Kind::Compile, e.message(), src.name, e.line());
            return false;
        }
    }
    std::vector<Module*> all;
    for (auto& m : m_modules)
        all.push_back(m.get());
    Resolver resolver(all, m_objects);
    try {
        resolver.resolve();
    } catch (const CompileError& e) {
        // errorModule is the module being resolved when the error was thrown; without one, the
        // error has an empty module name.
        fail(ScriptError::Kind::Compile, e.message(), resolver.errorModule() ? resolver.errorModule()->name : QString(),
             e.line());
        return false;
    }
    m_compiled = true;
    m_state = State::Compiled;
    return true;
}

bool Scripter::run()
{
    if (m_running)
        throw EngineError(QStringLiteral("A script is running"));
    // A run after addModule, addCode or reset compiles first. If that compile fails, run returns
    // false with error() already set.
    if (!m_compiled && !compile())
        return false;
    std::vector<Module*> all;
    for (auto& m : m_modules)
        all.push_back(m.get());
    // A stop request or error left from before is cleared, so terminate() only acts on this run.
    m_stop.store(false);
    m_error = ScriptError();
    m_state = State::Running;
    m_running = true;
    // The guard's destructor clears m_running and sends any unfinished output line on every way
    // out of run, including exceptions not caught here.
    struct RunningFlag {
        bool& flag;
        const Scripter& scripter;
        ~RunningFlag()
        {
            flag = false;
            scripter.flushOutput();
        }
    } runningFlag{m_running, *this};
    Interpreter interpreter(*this, all, m_objects, m_stop);
    interpreter.setMaxDepth(m_maxDepth);
    interpreter.setStepHook(m_stepHook);
    try {
        interpreter.run();
    } catch (const RunError& e) {
        // m_running is cleared before fail so that an error sink may compile or run again; the
        // guard flushes output only after the sink has returned.
        m_running = false;
        fail(ScriptError::Kind::Run, e.message(), e.module, e.line);
        return false;
    } catch (const std::bad_alloc&) {
        m_running = false;
        fail(ScriptError::Kind::Run, QStringLiteral("Out of memory"), QString(), 0);
        return false;
    } catch (const TerminateSignal&) {
        // A stop unwinds as TerminateSignal and counts as success with state Terminated. The stop
        // request is cleared for the next run.
        m_state = State::Terminated;
        m_stop.store(false);
        return true;
    }
    // A script that ended while a stop was pending is reported as Terminated, not Finished.
    m_state = m_stop.load() ? State::Terminated : State::Finished;
    m_stop.store(false);
    return true;
}

void Scripter::setDateTimeText(std::function<QString(const QDateTime&)> toText,
                               std::function<QDateTime(const QString&)> fromText)
{
    m_toText = std::move(toText);
    m_fromText = std::move(fromText);
}

void Scripter::print(const QString& text) const
{
    // A line started with write is completed by the next print, so write("ab") then print("c")
    // sends "abc". A null text skips the joining and is passed on alone. Without a print sink,
    // output is dropped.
    if (!m_partialLine.isEmpty() && !text.isNull()) {
        const QString start = m_partialLine;
        m_partialLine.clear();
        print(start + text);
        return;
    }
    if (m_print)
        m_print(text);
}

void Scripter::write(const QString& text) const
{
    m_partialLine += text;
    // Each completed line is sent without its '\n' and the rest stays buffered, so write("x\ny")
    // sends "x" and keeps "y".
    for (int nl = m_partialLine.indexOf(QLatin1Char('\n')); nl >= 0; nl = m_partialLine.indexOf(QLatin1Char('\n'))) {
        const QString line = m_partialLine.left(nl);
        m_partialLine.remove(0, nl + 1);
        print(line);
    }
}

void Scripter::flushOutput() const
{
    if (m_partialLine.isEmpty())
        return;
    const QString line = m_partialLine;
    // The buffer is emptied before print; otherwise print would prepend it again and send it
    // twice.
    m_partialLine.clear();
    print(line);
}

void Scripter::showMessage(const QString& text) const
{
    // Messages fall back to the print sink, bypassing any partial line left by write.
    if (m_message)
        m_message(text);
    else if (m_print)
        m_print(text);
}

QDateTime Scripter::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

QString Scripter::dateTimeText(const QDateTime& dt) const
{
    if (m_toText)
        return m_toText(dt);
    // Without a host formatter, a time of exactly midnight is shown as the date alone.
    if (dt.time() == QTime(0, 0))
        return dt.toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime Scripter::textToDateTime(const QString& text) const
{
    if (m_fromText)
        return m_fromText(text);
    // The formats are tried in order: date with time, date alone at midnight, then ISO 8601. An
    // invalid QDateTime means none matched.
    QDateTime dt = QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    if (!dt.isValid())
        dt = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    return dt;
}

} // namespace script
