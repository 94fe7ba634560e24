// The hash manager and the cipher manager.
#include "core/crypto/HCMngr.h"

#include <QScopeGuard>

namespace {

// Returns the text after the first underscore, or the whole name when there is none:
// "THash_RipeMD256" gives "RipeMD256".
QString shortName(const char* className)
{
    const QString name = QString::fromLatin1(className);
    const int underscore = name.indexOf(QLatin1Char('_'));
    return underscore < 0 ? name : name.mid(underscore + 1);
}

// Linear search by class pointer; null for an unregistered class, which the callers below read as
// having no registered name or type.
template <class Registration, class Class>
const Registration* findRegistration(const std::vector<Registration>& registry, Class cls)
{
    for (const auto& entry : registry)
        if (entry.cls == cls)
            return &entry;
    return nullptr;
}

// Strips the text up to its first "_", then matches short names, then registered names.
template <class Registration>
decltype(Registration::cls) lookUp(const std::vector<Registration>& registry, QString name)
{
    const int underscore = name.indexOf(QLatin1Char('_'));
    if (underscore >= 0)
        name = name.mid(underscore + 1);
    // Every short name is tried before any registered name, and the first match in registry order
    // wins: "THash_MD4" and "md4" both reach THash_MD4 in this loop, while "Message Digest 4" only
    // matches in the next one.
    for (const auto& entry : registry)
        if (shortName(entry.cls->className).compare(name, Qt::CaseInsensitive) == 0)
            return entry.cls;
    for (const auto& entry : registry)
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return entry.cls;
    return nullptr;
}

// Exact, case-sensitive match on the full class name, so "thash_md4" or "MD4" finds nothing here.
template <class Registration>
decltype(Registration::cls) byClassName(const std::vector<Registration>& registry, const QString& className)
{
    for (const auto& entry : registry)
        if (QString::fromLatin1(entry.cls->className) == className)
            return entry.cls;
    return nullptr;
}

template <class Registration, class Class>
QString algorithmOf(const std::vector<Registration>& registry, Class cls)
{
    if (const auto* entry = findRegistration(registry, cls))
        return entry->name;
    return shortName(cls->className);
}

// Type "Hash" with 256 bits and unit "bit Digestsize" gives "Hash, 256bit Digestsize"; without a
// registration, or with an empty type text, only the bits and unit remain.
template <class Registration, class Class>
QString descriptionOf(const std::vector<Registration>& registry, Class cls, int bits, const char* unit)
{
    QString text;
    if (const auto* entry = findRegistration(registry, cls))
        text = entry->type;
    if (!text.isEmpty())
        text += QStringLiteral(", ");
    return text + QString::number(bits) + QLatin1String(unit);
}

} // namespace

// --- THashManager ---------------------------------------------------------------------------------

THashManager::~THashManager() = default;

THashClass THashManager::HashClass()
{
    // The default is stored on first read, so StoredClassName is empty only until a class is read
    // or set.
    if (!m_class)
        m_class = DefaultHashClass();
    return m_class;
}

void THashManager::SetHashClass(THashClass cls)
{
    if (!cls)
        cls = DefaultHashClass();
    // An unchanged class keeps the hash object and its state; any other class drops it, so
    // HashObject makes one of the new class on its next call.
    if (cls == m_class)
        return;
    m_class = cls;
    m_hash.reset();
    m_text.clear();
}

THash* THashManager::HashObject()
{
    if (!m_hash)
        m_hash = HashClass()->create(nullptr);
    return m_hash.get();
}

QString THashManager::Algorithm()
{
    return algorithmOf(HashRegistry(), HashClass());
}

void THashManager::SetAlgorithm(const QString& name)
{
    SetHashClass(lookUp(HashRegistry(), name));
}

QString THashManager::Description()
{
    return descriptionOf(HashRegistry(), HashClass(), HashClass()->digestSize * 8, "bit Digestsize");
}

QString THashManager::StoredClassName() const
{
    return m_class ? QString::fromLatin1(m_class->className) : QString();
}

void THashManager::SetStoredClassName(const QString& className)
{
    // An unknown name leaves the current class as it is, instead of falling back to the default as
    // SetAlgorithm does.
    if (THashClass cls = byClassName(HashRegistry(), className))
        SetHashClass(cls);
}

// --- TCipherManager -------------------------------------------------------------------------------

TCipherManager::~TCipherManager() = default;

TCipherClass TCipherManager::CipherClass()
{
    if (!m_class)
        m_class = DefaultCipherClass();
    return m_class;
}

void TCipherManager::SetCipherClass(TCipherClass cls)
{
    // CipherClass() fills in the default first, so a null cls does nothing while the default is
    // current, and otherwise clears m_class, which then reads as the default again. Dropping the
    // object discards its key, so InitKey must run again.
    if (cls == CipherClass())
        return;
    m_cipher.reset();
    m_class = cls;
}

TCipher* TCipherManager::CipherObject()
{
    if (!m_cipher) {
        // The manager's stored mode is applied, so a mode set before any object existed still
        // takes effect.
        m_cipher = CipherClass()->create(QString(), nullptr);
        m_cipher->SetMode(m_mode);
    }
    return m_cipher.get();
}

void TCipherManager::SetMode(TCipherMode mode)
{
    m_mode = mode;
    if (m_cipher)
        m_cipher->SetMode(mode);
}

QString TCipherManager::Algorithm()
{
    return algorithmOf(CipherRegistry(), CipherClass());
}

void TCipherManager::SetAlgorithm(const QString& name)
{
    TCipherClass cls = lookUp(CipherRegistry(), name);
    // SetCipherClass does not map null to the default, so the fallback for an unknown name is made
    // here.
    SetCipherClass(cls ? cls : DefaultCipherClass());
}

QString TCipherManager::Description()
{
    return descriptionOf(CipherRegistry(), CipherClass(), CipherClass()->maxKeySize * 8, "bit Key");
}

QString TCipherManager::StoredClassName() const
{
    return m_class ? QString::fromLatin1(m_class->className) : QString();
}

void TCipherManager::SetStoredClassName(const QString& className)
{
    if (TCipherClass cls = byClassName(CipherRegistry(), className))
        SetCipherClass(cls);
}

void TCipherManager::InitKey(const QString& keyText, const uint8_t* iv)
{
    TCipher* cipher = CipherObject();
    // The hash class is handed over before the key is set, so the key is derived with it; with no
    // linked manager, or once it is destroyed, the cipher keeps the hash class it already has.
    if (THashManager* hashManager = m_hashManager.get())
        cipher->SetHashClass(hashManager->HashClass());
    cipher->InitKey(keyText, iv);
}

void TCipherManager::WipeKey()
{
    if (m_cipher)
        m_cipher->WipeState();
}

core::Result<> TCipherManager::codeFile(const QString& source, const QString& dest, TPAction action)
{
    TCipher* cipher = CipherObject();
    // ProgressHook is not per manager; it points at this manager's handler only for this run, and
    // the guard empties it on every exit, exceptions included, so later runs do not report to this
    // handler.
    ProgressHook = OnProgress;
    const auto unhook = qScopeGuard([] { ProgressHook = TProgressEvent(); });
    return cipher->ProcessFile(source, dest, action);
}

core::Result<> TCipherManager::EncipherFile(const QString& source, const QString& dest)
{
    return codeFile(source, dest, paEncode);
}

core::Result<> TCipherManager::DecipherFile(const QString& source, const QString& dest)
{
    return codeFile(source, dest, paDecode);
}

QByteArray TCipherManager::EncipherBytes(const QByteArray& data)
{
    return CipherObject()->ProcessBytes(data, paEncode);
}

QByteArray TCipherManager::DecipherBytes(const QByteArray& data)
{
    return CipherObject()->ProcessBytes(data, paDecode);
}

core::Result<QString> TCipherManager::EncipherString(const QString& text)
{
    return CipherObject()->ProcessString(text, paEncode, -1);
}

core::Result<QString> TCipherManager::DecipherString(const QString& text)
{
    return CipherObject()->ProcessString(text, paDecode, -1);
}
