// Short texts enciphered under the program's string key and written as Base64 (the reminders' mail password).
#pragma once

#include "core/Result.h"

#include <QString>

// The text enciphered under the string key, as Base64; the empty text stays empty.
QString EncryptString(const QString& S);
// The text that EncryptString turned into S. Fails for a character outside Base64.
core::Result<QString> DecryptString(const QString& S);

// The key text of EncryptString and DecryptString (setting "StringKey" of [Options]).
// An empty text stands for the default key.
void setStringKey(const QString& key);
QString stringKey();
// The key text used while no setting gives one.
QString defaultStringKey();
