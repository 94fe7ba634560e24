// The program-wide options of "Vardelle.ini".
#include "app/Options.h"

#include "core/CodePage.h"
#include "core/Helpers.h"
#include "core/IniFile.h"
#include "core/Log.h"
#include "core/crypto/StringCipher.h"

void applyProgramOptions()
{
    const QString file = core::programFolder() + QStringLiteral("/Vardelle.ini");
    const QString codePage = core::IniFile(file).ReadString(QStringLiteral("Options"), QStringLiteral("CodePage"));
    if (!codePage.isEmpty() && !core::setLegacyCodePage(codePage))
        core::writeLog(QStringLiteral("Unknown code page in the settings: ") + codePage);
    // Read again: the code page decides how a file that is not UTF-8 reads.
    setStringKey(core::IniFile(file).ReadString(QStringLiteral("Options"), QStringLiteral("StringKey")));
}
