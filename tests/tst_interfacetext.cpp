/*
 * Checks the interface texts in Chinese and English, their conversion to and from the code page,
 * and the helpers that make text fit for a terminal. Most slots compare the direct lookups Load
 * and TextIn with literal wording; others go through a CLanguageState, which picks the language at
 * each load. Each slot that needs a language state builds its own, so no switch of language
 * carries over to another slot. A slot ending in _data fills the table over which the slot of the
 * same name runs row by row.
 */
#include "CodePage.h"
#include "InterfaceText.h"
#include "LanguageState.h"
#include "TextTable.h"
#include "VisibleText.h"

#include <QRegularExpression>
#include <QTest>

class TestInterfaceText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyOffsetInBothLanguages();
    void nothingElseInTheRanges_data();
    void nothingElseInTheRanges();
    void texts_data();
    void texts();
    void translatedTexts_data();
    void translatedTexts();
    void frameworkStrings();
    void switchFollowsAtNextLoad();
    void ansiTextIsGbk();
    void codePageRoundTrip();
    void reportsBesideTheCatalogue();
    void outcomesInBothLanguages();
    void controlCharactersAreShown_data();
    void controlCharactersAreShown();
    void tableColumnsAlignOnATerminal();
};

// A text's id is the base of its language plus an offset shared by both languages, so one pass
// over the offsets shows a gap in either.
void TestInterfaceText::everyOffsetInBothLanguages()
{
    for (int nOffset = 0; nOffset < CInterfaceText::kOffsetCount; ++nOffset) {
        QVERIFY2(!CInterfaceText::Load(CInterfaceText::kChineseBase + nOffset).isEmpty(), qPrintable(QString::number(nOffset)));
        QVERIFY2(!CInterfaceText::Load(CInterfaceText::kEnglishBase + nOffset).isEmpty(), qPrintable(QString::number(nOffset)));
    }
    // The English id of a text is its Chinese id plus 113. The highest offset used in this test's
    // rows is 52, so the two ranges cannot meet.
    QCOMPARE(CInterfaceText::kEnglishBase - CInterfaceText::kChineseBase, 113);
}

// The edge rows sit one id outside each range: offset 52 still has a text in texts_data, so offset
// 53 must find nothing.
void TestInterfaceText::nothingElseInTheRanges_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("below Chinese") << CInterfaceText::kChineseBase - 1;
    QTest::newRow("after Chinese") << CInterfaceText::kChineseBase + 53;
    QTest::newRow("below English") << CInterfaceText::kEnglishBase - 1;
    QTest::newRow("after English") << CInterfaceText::kEnglishBase + 53;
    QTest::newRow("zero") << 0;
    // The texts beyond the catalogue have no string ids.
    QTest::newRow("beyond the catalogue, Chinese") << CInterfaceText::kChineseBase + 200;
    // Chinese base + 200 equals English base + 87, so that id misses the English range as well as
    // the Chinese one.
    QTest::newRow("beyond the catalogue, English") << CInterfaceText::kEnglishBase + 900;
}

// An id without a text gives an empty string, which is what lets everyOffsetInBothLanguages use
// isEmpty to find a gap.
void TestInterfaceText::nothingElseInTheRanges()
{
    QFETCH(int, id);
    QVERIFY(CInterfaceText::Load(id).isEmpty());
}

// The wording is compared character for character, double blanks and full-width marks included, so
// a change in the catalogue must be made here too.
void TestInterfaceText::texts_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");

    QTest::newRow("0") << 0 << QStringLiteral("汉语") << QStringLiteral("Englis String");
    QTest::newRow("13") << 13 << QStringLiteral("发送信息:") << QStringLiteral("Send Successed!");
    QTest::newRow("15") << 15 << QStringLiteral("打开串口失败!") << QStringLiteral("Open Com Failed!");
    QTest::newRow("21") << 21 << QStringLiteral("数据发送失败!") << QStringLiteral("Data Send Failed!");
    QTest::newRow("22") << 22 << QStringLiteral("接收数据失败!") << QStringLiteral("Data Receiv Failed!");
    QTest::newRow("27 full-width colon") << 27 << QStringLiteral("所属组：") << QStringLiteral("Group:");
    QTest::newRow("39") << 39 << QStringLiteral("关于TOVIK") << QStringLiteral("About");
    QTest::newRow("42 two blanks") << 42 << QStringLiteral("控制命令(按键17):") << QStringLiteral("Ctr  Cmd(Button 17):");
    QTest::newRow("43 two blanks") << 43 << QStringLiteral("控制命令(按键18):") << QStringLiteral("Ctr  Cmd(Button 18):");
    QTest::newRow("44") << 44 << QStringLiteral("HARVOK") << QStringLiteral("HARVOK(E)");
    // In this row the Chinese text ends in an ASCII mark and the English one in U+FF01; the escape
    // keeps the two apart for the reader.
    QTest::newRow("47 full-width mark") << 47 << QStringLiteral("上传失败!") << QStringLiteral("Upload Error\uFF01");
    QTest::newRow("48") << 48 << QStringLiteral("请选择要打开的串口!") << QStringLiteral("Please Choosed Com Opend");
    QTest::newRow("49") << 49 << QStringLiteral("查询对话框") << QStringLiteral("Infomation Dialog");
    QTest::newRow("51") << 51 << QStringLiteral("设定全局波特率") << QStringLiteral("Set All Baud Rate");
    QTest::newRow("52") << 52 << QStringLiteral("设定区域波特率") << QStringLiteral("Set Group Baud Rate");
}

void TestInterfaceText::texts()
{
    QFETCH(int, offset);
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    QCOMPARE(CInterfaceText::Load(CInterfaceText::kChineseBase + offset), chinese);
    QCOMPARE(CInterfaceText::Load(CInterfaceText::kEnglishBase + offset), english);
}

void TestInterfaceText::translatedTexts_data()
{
    QTest::addColumn<CInterfaceText::WindowText>("text");
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");

    QTest::newRow("window's first") << CInterfaceText::NewItem << QStringLiteral("新建") << QStringLiteral("New");
    QTest::newRow("window's last") << CInterfaceText::RecentEmpty << QStringLiteral("（空）") << QStringLiteral("(empty)");
}

// The same text is read by two routes: TextIn is told the language, while LoadText takes it from
// the state.
void TestInterfaceText::translatedTexts()
{
    QFETCH(CInterfaceText::WindowText, text);
    QFETCH(QString, chinese);
    QFETCH(QString, english);
    QCOMPARE(CInterfaceText::TextIn(text, true), chinese);
    QCOMPARE(CInterfaceText::TextIn(text, false), english);
    // The first LoadText comes before any switch, because a new state must start in English.
    CLanguageState language;
    QCOMPARE(language.LoadText(text), english);
    language.SwitchToChinese();
    QCOMPARE(language.LoadText(text), chinese);
    language.SwitchToEnglish();
    QCOMPARE(language.LoadText(text), english);
}

void TestInterfaceText::frameworkStrings()
{
    QCOMPARE(CInterfaceText::Load(CInterfaceText::kAppNameId), QStringLiteral("TOVIK"));
    QCOMPARE(CInterfaceText::Load(CInterfaceText::kIdlePromptId), QStringLiteral("就绪"));
    // split keeps empty parts by default, so seven parts mean exactly six line feeds, even where a
    // field is blank.
    QCOMPARE(CInterfaceText::Load(CInterfaceText::kDocumentTemplateId).split(QLatin1Char('\n')).size(), 7);
}

// A switch moves m_nLangBase from one catalogue base to the other. Text fetched before it stays as
// it was, so a caller has to load again to get the new language.
void TestInterfaceText::switchFollowsAtNextLoad()
{
    CLanguageState language;
    QCOMPARE(language.m_nLangBase.load(), CInterfaceText::kEnglishBase);
    QCOMPARE(language.LoadText(CInterfaceText::ChoosePort), QStringLiteral("Please Choosed Com Opend"));

    language.SwitchToChinese();
    QCOMPARE(language.m_nLangBase.load(), CInterfaceText::kChineseBase);
    QVERIFY(language.IsChinese());
    QCOMPARE(language.LoadText(CInterfaceText::ChoosePort), QStringLiteral("请选择要打开的串口!"));

    language.SwitchToEnglish();
    QVERIFY(!language.IsChinese());
    QCOMPARE(language.LoadText(CInterfaceText::FunctionCaption), QStringLiteral("Function"));
}

// Chinese text comes out as 14 bytes for seven characters, while the ASCII of the English text
// keeps one byte per character.
void TestInterfaceText::ansiTextIsGbk()
{
    CLanguageState language;
    language.SwitchToChinese();
    // 设定全局波特率 in GBK: two bytes per character.
    QCOMPARE(language.LoadAnsiText(CInterfaceText::AllBaudRateLabel), QByteArray("\xc9\xe8\xb6\xa8\xc8\xab\xbe\xd6\xb2\xa8\xcc\xd8\xc2\xca"));
    language.SwitchToEnglish();
    QCOMPARE(language.LoadAnsiText(CInterfaceText::AllBaudRateLabel), QByteArray("Set All Baud Rate"));
}

void TestInterfaceText::codePageRoundTrip()
{
    const QString text = QStringLiteral("投影机 ON");
    QCOMPARE(CCodePage::ToUnicode(CCodePage::FromUnicode(text)), text);
    // Three Chinese characters make six bytes and " ON" three more, nine in all.
    QCOMPARE(CCodePage::FromUnicode(text).size(), 9);
}

void TestInterfaceText::reportsBesideTheCatalogue()
{
    CLanguageState language;
    // The loop casts every number from 0 to TrafficPortFailed, so the enum must run without gaps,
    // and a text added after that entry is not covered until the bound is moved.
    for (int nText = 0; nText <= int(CInterfaceText::TrafficPortFailed); ++nText) {
        for (bool bChinese : {true, false}) {
            QVERIFY2(!CInterfaceText::TextIn(CInterfaceText::ReportText(nText), bChinese).isEmpty(),
                     qPrintable(QString::number(nText)));
        }
    }

    QCOMPARE(language.LoadText(CInterfaceText::ProjectWrongSchema),
             QStringLiteral("The project file has a wrong schema. Nothing was loaded."));
    language.SwitchToChinese();
    QCOMPARE(language.LoadText(CInterfaceText::ProjectWrongSchema), QStringLiteral("项目文件的架构版本不符，未载入任何内容。"));
}

// What a row, a line or the traffic view says of an outcome: no English
// fragment is left in the Chinese wording.
void TestInterfaceText::outcomesInBothLanguages()
{
    // Two or more letters in a row count as English, so a single letter in a Chinese text is let
    // through.
    const QRegularExpression englishWord(QStringLiteral("[A-Za-z]{2,}"));
    for (int nText = 0; nText <= int(CInterfaceText::LineReplyNotAwaited); ++nText) {
        const QString strChinese = CInterfaceText::TextIn(CInterfaceText::OutcomeText(nText), true);
        const QString strEnglish = CInterfaceText::TextIn(CInterfaceText::OutcomeText(nText), false);
        QVERIFY2(!strChinese.isEmpty() && !strEnglish.isEmpty(), qPrintable(QString::number(nText)));
        QVERIFY2(!strChinese.contains(englishWord), qPrintable(strChinese));
        // This catches an entry whose English column was filled with a copy of the Chinese one.
        QVERIFY(strChinese != strEnglish);
    }
}

// A control character is expected as \x and two upper-case hex digits, while tabs, line feeds and
// a carriage return before a line feed stay as they are.
void TestInterfaceText::controlCharactersAreShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain and Chinese") << QStringLiteral("V1.0 开") << QStringLiteral("V1.0 开");
    QTest::newRow("line ends and tabs stay") << QStringLiteral("a\tb\r\nc\n") << QStringLiteral("a\tb\r\nc\n");
    // On a terminal a carriage return alone sends the cursor back, and what follows overwrites the
    // line. The last X is the text's own character, not part of the escape.
    QTest::newRow("lone carriage return") << QStringLiteral("abc\rX") << QStringLiteral("abc\\x0DX");
    QTest::newRow("window title") << QStringLiteral("\x1b]0;owned\x07") << QStringLiteral("\\x1B]0;owned\\x07");
    QTest::newRow("clear screen, DEL") << QStringLiteral("\x1b[2J\x7f") << QStringLiteral("\\x1B[2J\\x7F");
    QTest::newRow("C1 control sequence introducer") << QStringLiteral("\u009b2J\u0085") << QStringLiteral("\\x9B2J\\x85");
    QTest::newRow("zero byte") << QString(QChar(0)) << QStringLiteral("\\x00");
}

void TestInterfaceText::controlCharactersAreShown()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(CVisibleText::Shown(text), shown);
    // HoldsControls must be true exactly when Shown alters the text, so a text with only tabs and
    // line ends counts as holding none.
    QCOMPARE(CVisibleText::HoldsControls(text), text != shown);
}

// A Chinese character takes two columns of a terminal: a column after a
// Chinese command starts where it starts after an ASCII one.
void TestInterfaceText::tableColumnsAlignOnATerminal()
{
    // "Command" makes the second column seven wide. "投影开" fills six and needs one blank of
    // padding; counted as three characters it would get four and push its result three columns
    // right.
    const QString strTable = CTextTable::Aligned({{QStringLiteral("Key"), QStringLiteral("Command"), QStringLiteral("Result")},
                                                  {QStringLiteral("05"), QStringLiteral("投影开"), QStringLiteral("match")},
                                                  {QStringLiteral("06"), QStringLiteral("PJ ON"), QStringLiteral("differs")}});
    const QStringList lines = strTable.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    // The columns before the last cell, as a terminal counts them.
    const auto fnIndent = [](const QString& strLine) {
        // Measures up to and including the last double blank, where the last cell begins. This
        // works only while that cell holds no double blank and no padding follows it.
        return CTextTable::DisplayWidth(strLine.left(strLine.lastIndexOf(QStringLiteral("  ")) + 2));
    };
    for (const QString& strLine : lines)
        QCOMPARE(fnIndent(strLine), fnIndent(lines.first()));
    QCOMPARE(CTextTable::DisplayWidth(QStringLiteral("投影开")), 6);
    // The combining accent adds no width: two QChars, one column.
    QCOMPARE(CTextTable::DisplayWidth(QStringLiteral("e\u0301")), 1);
}

// No slot here needs a window or a font, so an application without a GUI is enough. The moc output
// is included below because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestInterfaceText)
#include "tst_interfacetext.moc"
