// The reminder mail delivered to a real SMTP server (aiosmtpd) on 127.0.0.1: envelope, headers, body,
// no authentication step, and header fields with line breaks refused.
#include "core/Error.h"
#include "core/reminders/MailPassword.h"
#include "core/reminders/ReminderCollection.h"
#include "core/reminders/ReminderMail.h"
#include "tests/core/reminders/ReminderTestSupport.h"
#include "tests/support/ChildProcesses.h"
#include "tests/support/TempDir.h"
#include "TestConfig.h"

#include "core/crypto/StringCipher.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>

using reminder_testing::FakeClock;
using reminder_testing::MemoryLog;

namespace {

// The recording SMTP server, started for one test on a free port.
class SmtpRecorder {
public:
    // Prefers /usr/bin/python3 when that file exists and otherwise leaves it to the process search
    // path to find python3; the script it runs reports the port it listens on and then every SMTP
    // command and delivered message as lines on its standard output.
    SmtpRecorder()
    {
        const QString python =
            QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
        testing_support::endWithTest(m_proc);
        m_proc.start(python, {QStringLiteral(VARDELLE_TEST_DATA_DIR "/reminders/smtp_recorder.py")});
        // A generous deadline: Python and aiosmtpd start slowly on a loaded machine.
        QElapsedTimer t;
        t.start();
        // Stops once a port is known, after 60 seconds, or when the process has exited; on failure
        // m_port stays 0, which SetUp turns into a failed assertion.
        while (m_port == 0 && t.elapsed() < 60000 && m_proc.state() != QProcess::NotRunning) {
            m_proc.waitForReadyRead(200);
            while (m_proc.canReadLine()) {
                const QByteArray line = m_proc.readLine().trimmed();
                // A line such as "PORT 40123" gives 40123, since mid(5) drops the five characters
                // "PORT "; text that is not a number gives 0, so the loop keeps waiting.
                if (line.startsWith("PORT "))
                    m_port = line.mid(5).toInt();
            }
        }
    }
    ~SmtpRecorder()
    {
        // Kills the recorder and then waits up to five seconds for it to end.
        m_proc.kill();
        m_proc.waitForFinished(5000);
    }
    int port() const { return m_port; }

    // Reads what the server recorded until a QUIT (or the time is up).
    void collect(int timeoutMs = 60000)
    {
        QElapsedTimer t;
        t.start();
        bool quit = false;
        // Each recorded line is one JSON object: one with "data" is a delivered message, and one
        // with "command" is stored as "COMMAND arg". A line that is not JSON parses to an empty
        // object and stays only in m_raw. Lines already buffered are still read after QUIT,
        // because the check comes only at the top of the outer loop.
        while (!quit && t.elapsed() < timeoutMs) {
            m_proc.waitForReadyRead(100);
            while (m_proc.canReadLine()) {
                const QByteArray line = m_proc.readLine();
                m_raw += line;
                const QJsonObject o = QJsonDocument::fromJson(line).object();
                if (o.contains("data"))
                    messages.append(o);
                else if (o.contains("command")) {
                    commands.append(o.value("command").toString() + QLatin1Char(' ') + o.value("arg").toString());
                    quit = quit || o.value("command").toString() == "QUIT";
                }
            }
        }
    }

    QStringList commands;
    QList<QJsonObject> messages;
    // Everything the recorder printed, both for failure output and for searching the traffic for
    // the password.
    QByteArray m_raw;

private:
    QProcess m_proc;
    int m_port = 0;
};

class ReminderMail : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An assertion in SetUp ends the test there, so no test body runs without a server.
        ASSERT_GT(server.port(), 0) << "the SMTP server did not start";
        const int port = server.port();
        // The reminder builds its message for port 25 (checked below), so the mail service is
        // replaced by one that sends a copy with only the port changed to the recorder's; TearDown
        // puts the usual services back.
        core::reminders::reminderServices().sendMail = [port](const core::reminders::MailMessage& m) {
            core::reminders::MailMessage onTestPort = m;
            onTestPort.port = port;
            return core::reminders::sendMailMessage(onTestPort);
        };
    }
    void TearDown() override { core::reminders::restoreReminderServices(); }

    static void fill(TReminder& r)
    {
        r.Caption = QStringLiteral("Dentist");
        // Mixes a bare LF with a CR LF and starts a line with a dot, so the test can check how
        // line ends are made uniform and how dot-stuffing is handled.
        r.EmailText = QStringLiteral("Line 1\n.dot\r\nLast");
        r.Email.SMTP = QStringLiteral("127.0.0.1");
        r.Email.Login = QStringLiteral("me");
        r.Email.Email = QStringLiteral("to@example.org");
        // Stored enciphered, as in the reminders file; reminderMailMessage deciphers it, which the
        // check on m.password shows.
        r.Email.Password = EncryptString(QStringLiteral("secret"));
        r.Scenario.SendMail = true;
    }

    // The fake clock fixes the time that appears in the Date header. The members are destroyed in
    // reverse order, so the server goes first and the log and clock are put back after it.
    FakeClock clock{QDateTime(QDate(2025, 6, 3), QTime(9, 0, 0))};
    MemoryLog log;
    SmtpRecorder server;
};

} // namespace

TEST_F(ReminderMail, DeliversWithoutAuthentication)
{
    // The reminder comes from the reminders file, its password enciphered there.
    testing_support::TempDir dir;
    {
        // Written in its own scope, so the writing collection is gone before the file is read
        // back.
        TReminderCollection out;
        out.SetFileName(dir.file("Reminders.xml"));
        TReminder* w = out.CreateReminder();
        w->Caption = QStringLiteral("Dentist");
        w->EmailText = QStringLiteral("Line 1\n.dot\r\nLast");
        w->Email = {QStringLiteral("127.0.0.1"), QStringLiteral("me"), EncryptString(QStringLiteral("secret")),
                    QStringLiteral("to@example.org")};
        w->Scenario.SendMail = true;
        w->ReminderType = rtOnce;
        out.Save();
    }
    const QByteArray file = dir.read("Reminders.xml");
    // The plain password must not appear in the saved file.
    EXPECT_FALSE(file.contains("secret"));
    TReminderCollection in;
    in.SetFileName(dir.file("Reminders.xml"));
    ASSERT_TRUE(in.Load());
    ASSERT_EQ(in.Count(), 1);
    TReminder& r = *in.at(0);
    EXPECT_FALSE(r.Email.Password.isEmpty());

    // The program's own message goes to port 25; the test moves it to its server.
    const core::Result<core::reminders::MailMessage> made = core::reminders::reminderMailMessage(r);
    ASSERT_TRUE(made);
    const core::reminders::MailMessage& m = made.value();
    EXPECT_EQ(m.port, 25);
    EXPECT_EQ(m.host, "127.0.0.1");
    EXPECT_EQ(m.login, "me");
    EXPECT_EQ(m.password, "secret");

    // Run reaches the server through the fixture's redirected sendMail; collect then reads until
    // the client's QUIT.
    r.Run();
    server.collect();
    ASSERT_EQ(server.messages.size(), 1) << server.m_raw.constData();
    EXPECT_TRUE(r.Completed);
    const QJsonObject msg = server.messages.first();
    EXPECT_EQ(msg.value("rcpt_tos").toArray().size(), 1);
    EXPECT_EQ(msg.value("rcpt_tos").toArray().at(0).toString(), "to@example.org");
    // The envelope sender is the literal "there is no address". It may be followed by a space and
    // parameters, or by nothing.
    EXPECT_EQ(server.commands.filter(QRegularExpression("^MAIL FROM:<there is no address>( |$)")).size(), 1)
        << server.commands.join("\n").toStdString();
    EXPECT_TRUE(server.commands.first().startsWith("EHLO"));

    const QString data = msg.value("data").toString();
    // The headers end at the first empty line. left(split + 2) keeps the last header's CR LF, so
    // every header can be matched with its line end, and mid(split + 4) skips the empty line.
    const qsizetype split = data.indexOf("\r\n\r\n");
    ASSERT_GT(split, 0);
    const QString headers = data.left(split + 2);
    const QString body = data.mid(split + 4);
    EXPECT_TRUE(headers.contains("Subject: Dentist\r\n")) << headers.toStdString();
    EXPECT_TRUE(headers.contains("From: \"Vardelle notification\" <there is no address>\r\n"));
    EXPECT_TRUE(headers.contains("To: <to@example.org>\r\n"));
    EXPECT_TRUE(headers.contains("X-Mailer: Vardelle Indy SMTP\r\n"));
    // Only the part up to the seconds is matched; the zone offset that follows is left unchecked.
    EXPECT_TRUE(headers.contains("Date: Tue, 03 Jun 2025 09:00:00 "));
    // The dot at a line start travels stuffed and arrives as it was; line ends are CR LF.
    EXPECT_EQ(body, "Line 1\r\n.dot\r\nLast\r\n");

    // The server offered AUTH; nothing was tried, and the password went nowhere.
    for (const QString& c : server.commands) {
        EXPECT_FALSE(c.startsWith("AUTH")) << c.toStdString();
    }
    // The password must not appear in the SMTP traffic in plain or in enciphered form, and the log
    // must not hold the plain password.
    EXPECT_FALSE(server.m_raw.contains("secret"));
    EXPECT_FALSE(server.m_raw.contains(r.Email.Password.toUtf8()));
    EXPECT_FALSE(log.lines().join("\n").contains("secret"));
}

TEST_F(ReminderMail, NonAsciiSubjectIsEncoded)
{
    TReminder r;
        fill(r);
    // Non-ASCII letters and enough length to need the subject split into several encoded words.
    r.Caption = QStringLiteral("Zahnarzt \u00fcbermorgen \u2013 nicht vergessen, bitte rechtzeitig");
    EXPECT_TRUE(r.SendMail());
    server.collect();
    ASSERT_EQ(server.messages.size(), 1);
    const QString data = server.messages.first().value("data").toString();
    // 9 is the length of "Subject: "; the subject runs up to the X-Mailer header, which is
    // expected to come next.
    const qsizetype from = data.indexOf("Subject: ") + 9;
    const QString subject = data.mid(from, data.indexOf("\r\nX-Mailer") - from);
    QByteArray decoded;
    // Folded lines join with CR LF and a space. Each word must be "=?UTF-8?B?" (10 characters),
    // then Base64, then "?=" (2 characters), at most 75 characters in all, so mid(10, size - 12)
    // is the Base64 part. The decoded bytes of all words are joined before they are read as UTF-8.
    for (QString word : subject.split("\r\n ")) {
        ASSERT_TRUE(word.startsWith("=?UTF-8?B?") && word.endsWith("?=")) << word.toStdString();
        EXPECT_LE(word.size(), 75);
        decoded += QByteArray::fromBase64(word.mid(10, word.size() - 12).toLatin1());
    }
    EXPECT_EQ(QString::fromUtf8(decoded), r.Caption);
}

TEST_F(ReminderMail, LineBreaksInHeaderFieldsAreRefused)
{
    struct Case {
        const char* name;
        std::function<void(TReminder&)> change;
        // A line break in the subject, recipient or server is refused, and so is a bare LF; a
        // recipient holding an angle bracket and a server that is only blanks give their own
        // messages.
        const char* message; // told to the user and written to the log alike
    };
    const Case cases[] = {
        {"subject", [](TReminder& r) { r.Caption = "X\r\nBcc: evil@example.org"; },
         "The reminder mail's subject holds a line break; the mail is not sent."},
        {"recipient", [](TReminder& r) { r.Email.Email = "a@b.org>\r\nRCPT TO:<evil@example.org"; },
         "The reminder mail's recipient holds a line break; the mail is not sent."},
        {"bare line feed", [](TReminder& r) { r.Caption = "X\nBcc: evil@example.org"; },
         "The reminder mail's subject holds a line break; the mail is not sent."},
        {"server", [](TReminder& r) { r.Email.SMTP = "127.0.0.1\r\nevil"; },
         "The reminder mail's server holds a line break; the mail is not sent."},
        {"angle bracket", [](TReminder& r) { r.Email.Email = "a<b@example.org"; },
         "The reminder mail's recipient is not a valid address: a<b@example.org"},
        {"no server", [](TReminder& r) { r.Email.SMTP = "  "; }, "The reminder mail has no server."},
    };
    for (const Case& c : cases) {
        TReminder r;
        fill(r);
        c.change(r);
        const core::Result<> sent = r.SendMail();
        // SendMail must fail before any connection, and the user's message and the logged detail
        // must be the same text.
        ASSERT_FALSE(sent) << c.name;
        EXPECT_EQ(sent.error().message, c.message) << c.name;
        EXPECT_EQ(sent.error().detail, c.message) << c.name;
        // The log is cleared so that each case checks only its own line. As a one-time reminder,
        // Run completes it even though the mail fails.
        log.clear();
        r.ReminderType = rtOnce;
        r.Run(); // logged, and the reminder still completes
        EXPECT_TRUE(r.Completed) << c.name;
        EXPECT_EQ(log.messages(), QStringList{c.message}) << c.name;
    }
    // No client should deliver anything, so no QUIT arrives and the full second passes; none of
    // the commands may name a recipient.
    server.collect(1000);
    EXPECT_TRUE(server.messages.isEmpty());
    for (const QString& c : server.commands)
        EXPECT_FALSE(c.startsWith("RCPT")) << c.toStdString();
}

TEST_F(ReminderMail, UnreachableServerIsAnError)
{
    // A port nobody listens on.
    QTcpServer probe;
    // The system picks a free port for listening, and closing it leaves that port with no
    // listener.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int deadPort = probe.serverPort();
    probe.close();
    TReminder r;
    fill(r);
    // Built by the program and sent directly, with only the port changed, without going through
    // the services.
    core::reminders::MailMessage m = core::reminders::reminderMailMessage(r).value();
    m.port = deadPort;
    const core::Result<> sent = core::reminders::sendMailMessage(m);
    ASSERT_FALSE(sent);
    // The user reads why in the words of the mail library; the log gets its error code and the port.
    const QString message = sent.error().message;
    EXPECT_TRUE(message.startsWith("Can't send the reminder mail to to@example.org through 127.0.0.1: "))
        << message.toStdString();
    // 66 is the length of the prefix checked just above, so a longer message carries the library's
    // own words after it, and mid(66) is that text. The detail must end with that text, after the
    // libcurl code, its name and the port.
    EXPECT_GT(message.size(), 66);
    EXPECT_EQ(sent.error().detail,
              QStringLiteral("libcurl error 7 (Couldn't connect to server) sending the reminder mail to "
                             "to@example.org through 127.0.0.1 port %1: %2")
                  .arg(deadPort)
                  .arg(message.mid(66)));
    // A reminder whose mail fails logs both and goes on.
    core::reminders::reminderServices().sendMail = [deadPort](const core::reminders::MailMessage& mail) {
        core::reminders::MailMessage onDeadPort = mail;
        onDeadPort.port = deadPort;
        return core::reminders::sendMailMessage(onDeadPort);
    };
    r.ReminderType = rtOnce;
    r.Run();
    EXPECT_TRUE(r.Completed);
    const QStringList logged = log.messages();
    // The failed mail logs two lines: first the user's message, then the detail with the libcurl
    // code and the port.
    ASSERT_EQ(logged.size(), 2) << logged.join('\n').toStdString();
    EXPECT_TRUE(logged[0].startsWith("Can't send the reminder mail to to@example.org through 127.0.0.1: "));
    EXPECT_TRUE(logged[1].startsWith("libcurl error 7 (Couldn't connect to server) sending the reminder mail to "
                                     "to@example.org through 127.0.0.1 port "));
}
