/*
 * Tests PasswordProtection against a per-user key file kept under a temporary XDG_CONFIG_HOME, so
 * each test starts without a key. protect creates the key file when it first seals a non-empty
 * text and returns a text marked as protected. unprotect needs the same binding and the same
 * unchanged key file to read it back. The tests spoil the text, the binding or the key file in
 * turn and expect an empty string. They also check the permissions of the key file and its folder.
 */
#include "CapturedLog.h"
#include "LinuxUserKeyFile.h"
#include "PasswordProtection.h"
#include "VyxLog.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Passed to both protect and unprotect. The other binding row shows that changing it makes the
// stored text unreadable.
const QByteArray kBinding = "ostro user.ini password\n13912345678\nmachine";

// lstat does not follow links, so this gives the permission bits of the path itself. It returns 0
// when the path cannot be examined, and 0 fails every mode comparison below.
mode_t modeOf(const QString &path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return 0;
    return status.st_mode & 0777;
}

} // namespace

class TestPasswordProtection : public QObject
{
    Q_OBJECT

private slots:
    // Resetting the pointer deletes the previous test's folder. Setting XDG_CONFIG_HOME before any
    // protect call sends the key file into a new folder each time, which emptyTextStaysEmpty
    // relies on.
    void init()
    {
        m_config.reset(new QTemporaryDir);
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config->path() + "/config"));
    }

    // The folder must be 0700 and the file 0600, and the file holds exactly kKeyBytes bytes of
    // key.
    void theKeyFileIsMadeOwnerOnlyInAnOwnerOnlyFolder()
    {
        const QString stored = PasswordProtection::protect("secret", kBinding);
        QVERIFY(PasswordProtection::isProtectedForm(stored));
        QCOMPARE(modeOf(LinuxUserKeyFile::folderPath()), mode_t(0700));
        QCOMPARE(modeOf(LinuxUserKeyFile::filePath()), mode_t(0600));
        QCOMPARE(QFileInfo(LinuxUserKeyFile::filePath()).size(), qint64(LinuxUserKeyFile::kKeyBytes));
    }

    void aProtectedTextReadsBackAndShowsNothingOfThePassword()
    {
        const QString password = QString::fromUtf8("pä&ss word");
        const QString stored = PasswordProtection::protect(password, kBinding);
        QVERIFY(!stored.contains(password));
        QVERIFY(!stored.contains(QString::fromLatin1(password.toUtf8().toBase64())));
        QCOMPARE(PasswordProtection::unprotect(stored, kBinding), password);
        // A random nonce: the same password never gives the same text twice.
        QVERIFY(PasswordProtection::protect(password, kBinding) != stored);
    }

    void whatDoesNotDecryptReadsEmpty_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("ciphertext changed") << "ciphertext";
        QTest::newRow("cut short") << "cut";
        QTest::newRow("other binding") << "binding";
        QTest::newRow("key file gone") << "key gone";
        QTest::newRow("other key") << "other key";
        QTest::newRow("not Base64 after the marker") << "garbage";
    }

    // The ciphertext row decodes the text after the 4-character xc1: marker, flips the lowest bit
    // of the byte 20 from the end and re-encodes it. The cut row drops the last 8 characters. The
    // other key row deletes the key and lets a new protect call write a fresh one. Every row must
    // read back as an empty string, not as a wrong password.
    void whatDoesNotDecryptReadsEmpty()
    {
        QFETCH(QString, change);
        QString stored = PasswordProtection::protect("secret", kBinding);
        QByteArray binding = kBinding;
        if (change == "ciphertext") {
            QByteArray raw = QByteArray::fromBase64(stored.mid(4).toLatin1());
            raw[raw.size() - 20] = char(raw[raw.size() - 20] ^ 0x01);
            stored = "xc1:" + QString::fromLatin1(raw.toBase64());
        } else if (change == "cut") {
            stored.chop(8);
        } else if (change == "binding") {
            binding = "ostro user.ini password\nsomeone else\nmachine";
        } else if (change == "key gone") {
            QVERIFY(QFile::remove(LinuxUserKeyFile::filePath()));
        } else if (change == "other key") {
            QVERIFY(QFile::remove(LinuxUserKeyFile::filePath()));
            PasswordProtection::protect("makes a new key", kBinding);
        } else {
            stored = "xc1:!!!not base64!!!";
        }
        QCOMPARE(PasswordProtection::unprotect(stored, binding), QString());
    }

    // Once others can read the key file, both unprotect and protect return empty and the log says
    // refused. The mode stays 0644, so the file is neither rewritten nor given a new mode.
    void aKeyFileOthersCanReadIsRefused()
    {
        const QString stored = PasswordProtection::protect("secret", kBinding);
        QVERIFY(::chmod(QFile::encodeName(LinuxUserKeyFile::filePath()).constData(), 0644) == 0);
        CapturedLog log(VyxLog::Verbose);
        QCOMPARE(PasswordProtection::unprotect(stored, kBinding), QString());
        // Nor is it used, or replaced, to protect a new password.
        QCOMPARE(PasswordProtection::protect("another", kBinding), QString());
        QVERIFY(log.text().contains("refused"));
        QCOMPARE(modeOf(LinuxUserKeyFile::filePath()), mode_t(0644));
    }

    // The real key is moved away and a symbolic link to it is put in its place. Although the link
    // leads to the right key, unprotect refuses it.
    void aKeyFileThatIsALinkIsRefused()
    {
        const QString stored = PasswordProtection::protect("secret", kBinding);
        const QString real = m_config->path() + "/elsewhere.key";
        QVERIFY(QFile::rename(LinuxUserKeyFile::filePath(), real));
        QVERIFY(QFile::link(real, LinuxUserKeyFile::filePath()));
        CapturedLog log(VyxLog::Verbose);
        QCOMPARE(PasswordProtection::unprotect(stored, kBinding), QString());
        QVERIFY(log.text().contains("password key file"));
    }

    // Empty input gives empty output without creating a key file.
    void emptyTextStaysEmpty()
    {
        QCOMPARE(PasswordProtection::protect(QString(), kBinding), QString());
        QVERIFY(!QFile::exists(LinuxUserKeyFile::filePath()));
    }

private:
    QScopedPointer<QTemporaryDir> m_config;
};

QTEST_GUILESS_MAIN(TestPasswordProtection)
#include "tst_PasswordProtection.moc"
