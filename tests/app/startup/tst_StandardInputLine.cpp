/*
 * Checks that readStandardInputLine takes one line from a file descriptor and stops there. Each
 * test writes to a real pipe and closes the writing end, so the reader meets end of input instead
 * of waiting. Only a trailing LF, or a CR directly before it, is removed; other CRs, blanks and
 * UTF-8 text are kept. End of input, a closed descriptor and -1 all give an empty string.
 */
#include "StandardInputLine.h"

#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

// The password line is read from a real pipe, as the launcher hands it over.
class tst_StandardInputLine : public QObject
{
    Q_OBJECT

private slots:
    void readsOneLine_data();
    void readsOneLine();
    void leavesTheRestUnread();
    void closedDescriptorGivesEmpty();
};

void tst_StandardInputLine::readsOneLine_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("expected");

    QTest::newRow("LF") << QByteArray("secret\n") << QStringLiteral("secret");
    QTest::newRow("CR LF") << QByteArray("secret\r\n") << QStringLiteral("secret");
    // A last line without LF still counts as a line.
    QTest::newRow("EOF without LF") << QByteArray("secret") << QStringLiteral("secret");
    QTest::newRow("empty input") << QByteArray() << QString();
    // An empty line and no input at all give the same empty result.
    QTest::newRow("empty line") << QByteArray("\n") << QString();
    QTest::newRow("only the first line") << QByteArray("one\ntwo\n") << QStringLiteral("one");
    QTest::newRow("CR inside kept") << QByteArray("a\rb\n") << QStringLiteral("a\rb");
    // Only a CR directly before an LF is dropped, so "abc\r" keeps its CR.
    QTest::newRow("CR at EOF kept") << QByteArray("abc\r") << QStringLiteral("abc\r");
    QTest::newRow("blanks kept") << QByteArray("  pass word \n") << QStringLiteral("  pass word ");
    QTest::newRow("UTF-8") << QByteArray("p\xC3\xA4ss\xE5\xAF\x86\n")
                           << QString::fromUtf8("p\xC3\xA4ss\xE5\xAF\x86");
}

void tst_StandardInputLine::readsOneLine()
{
    QFETCH(QByteArray, written);
    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    // The few bytes fit the pipe's buffer, so one write takes them all without blocking; closing
    // the writer next gives the reader an end of input.
    QCOMPARE(::write(fds[1], written.constData(), size_t(written.size())), ssize_t(written.size()));
    ::close(fds[1]);

    const QString line = readStandardInputLine(fds[0]);
    ::close(fds[0]);

    QTEST(line, "expected");
}

// The reader must not swallow what follows the line (it reads byte by byte).
void tst_StandardInputLine::leavesTheRestUnread()
{
    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    const QByteArray written("first\r\nsecond\n");
    QCOMPARE(::write(fds[1], written.constData(), size_t(written.size())), ssize_t(written.size()));
    ::close(fds[1]);

    // "first\r\n" gives "first" and leaves "second\n" in the pipe for the next call; the third
    // call meets end of input and returns empty.
    QCOMPARE(readStandardInputLine(fds[0]), QStringLiteral("first"));
    QCOMPARE(readStandardInputLine(fds[0]), QStringLiteral("second"));
    QCOMPARE(readStandardInputLine(fds[0]), QString());
    ::close(fds[0]);
}

// No standard input at all (the descriptor closed) counts as the end of the input.
void tst_StandardInputLine::closedDescriptorGivesEmpty()
{
    int fds[2];
    QCOMPARE(::pipe(fds), 0);
    ::close(fds[0]);
    ::close(fds[1]);
    // Reading from the descriptor closed just before, and from -1, both fail, and each failure is
    // taken as the end of input.
    QCOMPARE(readStandardInputLine(fds[0]), QString());
    QCOMPARE(readStandardInputLine(-1), QString());
}

QTEST_APPLESS_MAIN(tst_StandardInputLine)
#include "tst_StandardInputLine.moc"
