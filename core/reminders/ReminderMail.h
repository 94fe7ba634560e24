// The reminder mail: the message a reminder sends and its delivery over SMTP with libcurl.
#pragma once

#include "core/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class TReminder;

namespace core::reminders {

struct MailMessage {
    QString host;
    int port = 25;
    QString login;
    // The clear password; no authentication step is made, so it never leaves the program.
    QString password;
    QString mailer;
    QString fromName;
    QString fromAddress;
    QString to;
    QString subject;
    QString body;
    QDateTime date;
};

// The mail of a reminder: its caption as subject, its mail text as body, to its
// address through its server on port 25, the password deciphered. Fails when the
// password cannot be deciphered.
core::Result<MailMessage> reminderMailMessage(const TReminder& reminder);

// The headers and the body as sent (CR LF line ends). Fails when a header field
// holds a line break or an address is not one.
core::Result<QByteArray> mailMessageText(const MailMessage& message);

// Sends the message: EHLO (HELO when refused), no authentication step. Fails with
// the reason when it cannot be sent.
core::Result<> sendMailMessage(const MailMessage& message);

} // namespace core::reminders
