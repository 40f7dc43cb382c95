/*
 * Table-driven check of LaunchArguments::scan, in which each row gives the arguments after the
 * program name and the expected result. The rows pin down that -r and -u are case-sensitive and
 * take the next argument whatever it is, even another option or an empty string. They also show
 * that a repeated option keeps its last value, unknown words are skipped, and an option given last
 * sets valueMissing.
 */
#include "LaunchArguments.h"

#include <QtTest>

class tst_LaunchArguments : public QObject
{
    Q_OBJECT

private slots:
    void scan_data();
    void scan();
};

void tst_LaunchArguments::scan_data()
{
    QTest::addColumn<QStringList>("arguments");   // after the program name
    QTest::addColumn<bool>("valueMissing");
    // The given flags are separate from the values, so an empty value still counts as given (see
    // the "empty value is a value" row).
    QTest::addColumn<bool>("roomGiven");
    QTest::addColumn<QString>("roomId");
    QTest::addColumn<bool>("userGiven");
    QTest::addColumn<QString>("userId");

    QTest::newRow("none") << QStringList() << false << false << QString() << false << QString();
    QTest::newRow("room and user")
        << QStringList{"-r", "12", "-u", "34"} << false << true << "12" << true << "34";
    QTest::newRow("user first")
        << QStringList{"-u", "34", "-r", "12"} << false << true << "12" << true << "34";
    QTest::newRow("repeated option, last wins")
        << QStringList{"-r", "1", "-r", "2", "-u", "3"} << false << true << "2" << true << "3";
    QTest::newRow("value taken whatever it looks like")
        << QStringList{"-r", "-u"} << false << true << "-u" << false << QString();
    QTest::newRow("unknown arguments skipped")
        << QStringList{"-x", "-r", "12", "extra", "-u", "34"} << false << true << "12" << true << "34";
    QTest::newRow("case matters")
        << QStringList{"-R", "12", "-U", "34"} << false << false << QString() << false << QString();
    QTest::newRow("empty value is a value")
        << QStringList{"-r", "", "-u", ""} << false << true << "" << true << "";
    QTest::newRow("room alone") << QStringList{"-r", "12"} << false << true << "12" << false << QString();
    QTest::newRow("user value missing")
        << QStringList{"-r", "12", "-u"} << true << true << "12" << false << QString();
    QTest::newRow("room value missing") << QStringList{"-r"} << true << false << QString() << false << QString();
    // Trace: the first -r takes "-u" as the room, and the final -r has nothing after it.
    // valueMissing is set, yet the room keeps "-u" and no user is given.
    QTest::newRow("-r -u -r: the last -r lacks its value")
        << QStringList{"-r", "-u", "-r"} << true << true << "-u" << false << QString();
}

void tst_LaunchArguments::scan()
{
    QFETCH(QStringList, arguments);
    // A program path is put in front because scan receives the whole argument list with the
    // program name first.
    arguments.prepend(QStringLiteral("/opt/ostro/ostro"));

    const LaunchArguments result = LaunchArguments::scan(arguments);

    QTEST(result.valueMissing, "valueMissing");
    QTEST(result.roomGiven, "roomGiven");
    QTEST(result.roomId, "roomId");
    QTEST(result.userGiven, "userGiven");
    QTEST(result.userId, "userId");
}

QTEST_APPLESS_MAIN(tst_LaunchArguments)
#include "tst_LaunchArguments.moc"
