/*
 * Builds upload plans from projects made in memory or read from a file image, and checks the steps
 * that come out: the line sent, the record it belongs to and the echo that counts as its answer.
 * The helper project gives its records distinct commands, so a line shows which record and which
 * of the two commands it came from. Indices run from 0; the records at 19 and 20 yield two steps
 * each, so 23 records make 25 steps and step numbers run ahead of key indices from step 20 on.
 */
#include "ProjectFile.h"
#include "TvkFixtures.h"
#include "UploadPlan.h"

#include <QBuffer>
#include <QSet>
#include <QTest>

namespace {

CProject ProjectWithCommands()
{
    CProject project;
    for (int i = 0; i < CPanelKeys::kCount; ++i) {
        // The index goes into both commands and the group cycles from 1 to 5: index 4 gets C4, D4
        // and group 5, and index 5 starts again at group 1.
        project.m_keys[i].m_strCommand = "C" + QByteArray::number(i);
        project.m_keys[i].m_strCommand2 = "D" + QByteArray::number(i);
        project.m_keys[i].m_nGroup = 1 + i % 5;
    }
    // These two records send numbers in place of their commands: rate index 6 becomes "/+2706;",
    // and group 3 with rate index 1 becomes "/+2831;".
    project.m_keys[21].m_nBaudIndex = 6;
    project.m_keys[22].m_nGroup = 3;
    project.m_keys[22].m_nBaudIndex = 1;
    return project;
}

} // namespace

class TestUploadPlan : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultProject();
    void linesCarryCommands();
    void noPanelKeyNumberTwice();
    void recordsAreTakenByPosition();
    void secondStepOfARenumberedRecordEchoesWhatWasSent();
    void acknowledgement_data();
    void acknowledgement();
    void firstSplitStep_data();
    void firstSplitStep();
};

void TestUploadPlan::defaultProject()
{
    const CUploadPlan::Steps steps = CUploadPlan::Build(CProject());
    QStringList lines;
    for (const CUploadPlan::Step& step : steps)
        lines << QString::fromLatin1(step.m_strLine);
    QStringList expected;
    for (int i = 1; i <= 18; ++i)
        expected << QStringLiteral("/1+%1;").arg(i, 2, 10, QLatin1Char('0'));
    // From key 19 on the lines carry "*" where the ordinary ones carry a group. A second command
    // takes a number of its own, so key 20 uses 20 and 21, and key 21 is sent as 22 and 23.
    expected << QStringLiteral("/*+19;") << QStringLiteral("/*+20;") << QStringLiteral("/*+21;")
             << QStringLiteral("/*+22;") << QStringLiteral("/*+23;") << QStringLiteral("/+2702;")
             << QStringLiteral("/+2812;");
    QCOMPARE(lines, expected);

    QCOMPARE(steps[19].m_nKeyIndex, 19);
    QVERIFY(!steps[19].m_bSecond);
    QCOMPARE(steps[20].m_nKeyIndex, 19);
    QVERIFY(steps[20].m_bSecond);
    QCOMPARE(steps[21].m_nKeyIndex, 20);
    QCOMPARE(steps[22].m_nKeyIndex, 20);
    QVERIFY(steps[22].m_bSecond);
    QCOMPARE(steps[23].m_nKeyIndex, 21);
    QCOMPARE(steps[24].m_nKeyIndex, 22);
    QCOMPARE(steps[24].m_strKeyNo, QByteArray("28"));
}

void TestUploadPlan::linesCarryCommands()
{
    const CUploadPlan::Steps steps = CUploadPlan::Build(ProjectWithCommands());
    QCOMPARE(steps[0].m_strLine, QByteArray("/1+01C0;"));
    QCOMPARE(steps[0].m_strEchoBody, QByteArray("C0"));
    QCOMPARE(steps[4].m_strLine, QByteArray("/5+05C4;"));
    QCOMPARE(steps[18].m_strLine, QByteArray("/*+19C18;"));
    QCOMPARE(steps[19].m_strLine, QByteArray("/*+20C19;"));
    QCOMPARE(steps[20].m_strLine, QByteArray("/*+21D19;"));
    QCOMPARE(steps[20].m_strEchoBody, QByteArray("D19"));
    QCOMPARE(steps[21].m_strLine, QByteArray("/*+22C20;"));
    QCOMPARE(steps[22].m_strLine, QByteArray("/*+23D20;"));
    QCOMPARE(steps[23].m_strLine, QByteArray("/+2706;"));
    QCOMPARE(steps[24].m_strLine, QByteArray("/+2831;"));
}

void TestUploadPlan::noPanelKeyNumberTwice()
{
    QSet<QByteArray> numbers;
    for (const CUploadPlan::Step& step : CUploadPlan::Build(ProjectWithCommands())) {
        const qsizetype nPlus = step.m_strLine.indexOf('+');
        numbers.insert(step.m_strLine.mid(nPlus + 1, 2));
    }
    QCOMPARE(numbers.size(), CUploadPlan::kStepCount);
}

void TestUploadPlan::recordsAreTakenByPosition()
{
    // The first record calls itself key 05, as does the ordinary record at index 4. Both are sent,
    // as steps 0 and 4: the order comes from the place in the file, the number from the record.
    const QByteArray file = CTvkFixtures::DefaultFile().left(81) + CTvkFixtures::Record("1", "A1B2", {}, 2, "05", 2)
        + CTvkFixtures::DefaultRecords(1);
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    CProject project;
    QVERIFY(CProjectFile::Read(buffer, project).Succeeded());

    const CUploadPlan::Steps steps = CUploadPlan::Build(project);
    QCOMPARE(steps[0].m_nKeyIndex, 0);
    QCOMPARE(steps[0].m_strLine, QByteArray("/2+05A1B2;"));
    QCOMPARE(steps[0].m_strKeyNo, QByteArray("05"));
    QCOMPARE(steps[0].m_strEchoBody, QByteArray("A1B2"));
    QCOMPARE(steps[4].m_strLine, QByteArray("/1+05;"));
}

// Position 20 holds key "20" normally; a record renumbered to an ordinary
// key sends its first command both times, and the echo is checked against
// the command that was sent.
void TestUploadPlan::secondStepOfARenumberedRecordEchoesWhatWasSent()
{
    CProject project;
    project.m_keys[19].m_strKeyNo = "05";
    project.m_keys[19].m_nGroup = 2;
    project.m_keys[19].m_strCommand = "FIRST";
    project.m_keys[19].m_strCommand2 = "SECOND";
    const CUploadPlan::Steps steps = CUploadPlan::Build(project);
    QCOMPARE(steps[20].m_strLine, QByteArray("/2+05FIRST;"));
    QCOMPARE(steps[20].m_strEchoBody, QByteArray("FIRST"));
    QVERIFY(steps[20].IsAcknowledged("OK:05FIRST\r\n"));
}

void TestUploadPlan::acknowledgement_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("acknowledged");

    QTest::newRow("echo of key 1") << 0 << QByteArray("Key:01C0\r\n") << true;
    QTest::newRow("other echo") << 0 << QByteArray("Key:01C1\r\n") << false;
    QTest::newRow("second command of 20") << 20 << QByteArray("Key:21D19\r\n") << true;
    QTest::newRow("first command as second") << 20 << QByteArray("Key:21C19\r\n") << false;
    // The rate keys answer with a fixed text, compared blank for blank. It does not follow the
    // project: rate index 6 was sent here, and area 3 for key 28, yet 9600 and area 1 are
    // accepted.
    QTest::newRow("27 fixed reply") << 23 << QByteArray("All Baud  rate: 9600\r\n") << true;
    QTest::newRow("27 other reply") << 23 << QByteArray("All Baud rate: 9600\r\n") << false;
    QTest::newRow("28 fixed reply") << 24 << QByteArray("Baud  rate of area 1:  9600\r\n") << true;
}

void TestUploadPlan::acknowledgement()
{
    QFETCH(int, step);
    QFETCH(QByteArray, reply);
    QFETCH(bool, acknowledged);
    QCOMPARE(CUploadPlan::Build(ProjectWithCommands())[step].IsAcknowledged(reply), acknowledged);
}

// A ";" counts only where it reaches the wire: not in the commands that
// keys 27 and 28 do not send, nor in the second command of an ordinary key.
void TestUploadPlan::firstSplitStep_data()
{
    QTest::addColumn<int>("keyIndex");
    QTest::addColumn<bool>("second");
    QTest::addColumn<int>("expected");
    QTest::newRow("key 01") << 0 << false << 0;
    QTest::newRow("key 07") << 6 << false << 6;
    QTest::newRow("key 20, second") << 19 << true << 20;
    QTest::newRow("key 21, first") << 20 << false << 21;
    QTest::newRow("key 05, second: not sent") << 4 << true << -1;
    QTest::newRow("key 27: not sent") << 21 << false << -1;
    QTest::newRow("key 28: not sent") << 22 << false << -1;
}

void TestUploadPlan::firstSplitStep()
{
    QFETCH(int, keyIndex);
    QFETCH(bool, second);
    QFETCH(int, expected);
    CProject project = ProjectWithCommands();
    // Before the edit no step may be reported, or the result below would prove nothing. The
    // conditional that follows yields the chosen member itself, so the text is stored in the
    // project and not in a copy.
    QVERIFY(!CUploadPlan::FirstSplitStep(CUploadPlan::Build(project)).has_value());
    (second ? project.m_keys[keyIndex].m_strCommand2 : project.m_keys[keyIndex].m_strCommand) = "a;/1+06EV";
    const std::optional<int> nStep = CUploadPlan::FirstSplitStep(CUploadPlan::Build(project));
    // A step index is never negative, so -1 can stand for "no step" in the table.
    QCOMPARE(nStep.value_or(-1), expected);
}

QTEST_GUILESS_MAIN(TestUploadPlan)
#include "tst_uploadplan.moc"
