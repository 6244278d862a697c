/*
 * Builds sample project files as byte arrays and pairs each with the result a reader should give.
 * A file is a font, a colour and a class description, 81 bytes with the default class name,
 * followed by 23 records; small helpers encode the integers and strings that make up those parts.
 * Files that are to be refused or that use unusual encodings replace a part with bytes written by
 * hand, and the cut files are prefixes of longer ones.
 */
#include "TvkFixtures.h"

#include <QtEndian>

namespace {

using Fault = CProjectResult::Fault;

// The byte order does not depend on the host: 0x0102 becomes 02 01.
QByteArray UInt16(quint16 nValue)
{
    char data[2];
    qToLittleEndian(nValue, data);
    return QByteArray(data, 2);
}

QByteArray UInt32(quint32 nValue)
{
    char data[4];
    qToLittleEndian(nValue, data);
    return QByteArray(data, 4);
}

// "投影机" and "开" in GBK.
const QByteArray kProjector("\xcd\xb6\xd3\xb0\xbb\xfa");
const QByteArray kOn("\xbf\xaa");

// Index 19, key 20, gets group 17 and the others get 1. Indexes 21 and 22 are keys 27 and 28, so
// place and key number part there.
QByteArray DefaultRecord(int nIndex)
{
    static const char* const kCaptions[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                            "9",  "10", "11", "12", "13", "14", "15", "16",
                                            "17", "18", "19", "-",  "+",  "Set All Baud Rate",
                                            "Set Group Baud Rate"};
    static const char* const kKeyNos[] = {"01", "02", "03", "04", "05", "06", "07", "08",
                                          "09", "10", "11", "12", "13", "14", "15", "16",
                                          "17", "18", "19", "20", "21", "27", "28"};
    const QByteArray strKeyNo = kKeyNos[nIndex];
    return CTvkFixtures::Record(kCaptions[nIndex], {}, {}, 2, strKeyNo, strKeyNo == "20" ? 17 : 1);
}

QByteArray Header()
{
    return CTvkFixtures::LogFont(18, 10) + UInt32(0) + CTvkFixtures::ClassDescription();
}

// Labels in Chinese and of 300 bytes, control and high bytes in commands,
// a GBK face name with bytes left after its terminator, a colour.
QByteArray LongAndChinese()
{
    // The explicit lengths and the appended zero byte matter: a plain literal would end at the
    // terminator. The name takes 4 bytes, the terminator 1 and the leftover 3; LogFont() fills the
    // other 24 with zeros.
    const QByteArray face = QByteArray("\xcb\xce\xcc\xe5", 4) + '\0' + QByteArray("\xcc\xcc\x01", 3);
    QByteArray file = CTvkFixtures::LogFont(-24, 0, face) + UInt32(0x00281EC8) + CTvkFixtures::ClassDescription();
    file += CTvkFixtures::Record(kProjector + kOn, QByteArray("PWR ON\r\n", 8), {}, 2, "01", 1);
    // 300 is 0x012C, so the label's prefix is FF 2C 01.
    file += CTvkFixtures::Record(QByteArray(300, 'L'), QByteArray("\x00\x01\x1b\x7f", 4), {}, 2, "02", 5);
    file += CTvkFixtures::Record(kProjector, QByteArray("\x80\xff\xa2\xa0\x81", 5), {}, 2, "03", 3);
    for (int i = 3; i < 19; ++i)
        file += DefaultRecord(i);
    // 255 bytes is the shortest text that needs the three-byte prefix, here FF FF 00.
    file += CTvkFixtures::Record("-", "VOL-", QByteArray(255, '2'), 2, "20", 17);
    file += CTvkFixtures::Record("+", "VOL+", kOn + "\\\"", 2, "21", 17);
    file += CTvkFixtures::Record("\xc9\xe8\xb6\xa8", {}, {}, 6, "27", 0);
    file += CTvkFixtures::Record("\xc9\xe8\xb6\xa8", {}, {}, 4, "28", 3);
    return file;
}

// Label of the first key as a wide string: "投影" in UTF-16LE.
QByteArray WideLabel()
{
    // After the marker FF FE FF the length 2 counts UTF-16 units, so four bytes of text follow.
    const QByteArray label = QByteArray("\xff\xfe\xff\x02\x95\x62\x71\x5f", 8);
    return Header() + label + QByteArray("\x00\x00", 2) + CTvkFixtures::Int32(2) + CTvkFixtures::String("01")
        + CTvkFixtures::Int32(1) + CTvkFixtures::DefaultRecords(1);
}

// "abc" with a 16-bit prefix and "xyz" with a 32-bit one.
QByteArray NonMinimalPrefixes()
{
    // String() would give both texts a one-byte prefix, so the longer forms are written out here.
    const QByteArray label = QByteArray("\xff\x03\x00", 3) + "abc";
    const QByteArray command = QByteArray("\xff\xff\xff\x03\x00\x00\x00", 7) + "xyz";
    return Header() + label + command + QByteArray(1, '\0') + CTvkFixtures::Int32(2)
        + CTvkFixtures::String("01") + CTvkFixtures::Int32(1) + CTvkFixtures::DefaultRecords(1);
}

// The first record carries number 05, which the fifth record holds as well; the file still counts
// as valid.
QByteArray RenumberedFirst()
{
    return Header() + CTvkFixtures::Record("1", "A1B2", {}, 2, "05", 2) + CTvkFixtures::DefaultRecords(1);
}

// The 64 bytes of the name are all present, so the expected fault is the name and not the end of
// the file.
QByteArray ClassNameOfLength64()
{
    return CTvkFixtures::LogFont(18, 10) + UInt32(0) + UInt16(0xFFFF) + UInt16(1) + UInt16(64)
        + QByteArray(64, 'C') + CTvkFixtures::DefaultRecords();
}

QByteArray NestedWideMarker()
{
    return Header() + QByteArray("\xff\xfe\xff\xff\xfe\xff\x01\x00\x41\x00", 10) + CTvkFixtures::DefaultRecords(1);
}

// 100 bytes in all, the first label claiming 4 GB less one.
QByteArray ClaimsFourGigabytes()
{
    // The prefix claims 4294967295 bytes and 12 follow: 81 + 7 + 12 = 100.
    QByteArray file = Header() + QByteArray("\xff\xff\xff\xff\xff\xff\xff", 7);
    return file + QByteArray(100 - file.size(), 'x');
}

// The first record with a text in every text field, cut inside each field.
QByteArray FullFirstRecordFile()
{
    return Header() + CTvkFixtures::Record("LBL", "CMD", "CM2", 3, "01", 2) + CTvkFixtures::DefaultRecords(1);
}

QList<CTvkFixtures::Fixture> CutFiles()
{
    const QByteArray full = FullFirstRecordFile();
    // 60 bytes of font, 4 of colour and 17 of class description. The first record of the full file
    // then has its label at +0, command at +4, second command at +8, baud index at +12, key number
    // at +16 and group at +19, which places the cuts named after those fields inside them.
    constexpr int kRecordStart = 81;
    const QByteArray wide = WideLabel();
    // In this file the 32-bit prefix starts at +6, after the six-byte label; the cut at +11 leaves
    // two of its four length bytes.
    const QByteArray longPrefix = NonMinimalPrefixes();
    return {
        {QStringLiteral("cut-empty.tvk"), {}, Fault::EndOfFile},
        {QStringLiteral("cut-in-font.tvk"), full.left(30), Fault::EndOfFile},
        {QStringLiteral("cut-in-colour.tvk"), full.left(62), Fault::EndOfFile},
        {QStringLiteral("cut-in-class-tag.tvk"), full.left(65), Fault::EndOfFile},
        {QStringLiteral("cut-in-class-name.tvk"), full.left(75), Fault::EndOfFile},
        {QStringLiteral("cut-in-label.tvk"), full.left(kRecordStart + 2), Fault::EndOfFile},
        {QStringLiteral("cut-in-command.tvk"), full.left(kRecordStart + 6), Fault::EndOfFile},
        {QStringLiteral("cut-in-command2.tvk"), full.left(kRecordStart + 10), Fault::EndOfFile},
        {QStringLiteral("cut-in-baud-index.tvk"), full.left(kRecordStart + 14), Fault::EndOfFile},
        {QStringLiteral("cut-in-key-no.tvk"), full.left(kRecordStart + 18), Fault::EndOfFile},
        {QStringLiteral("cut-in-group.tvk"), full.left(kRecordStart + 21), Fault::EndOfFile},
        {QStringLiteral("cut-in-last-record.tvk"), full.left(full.size() - 1), Fault::EndOfFile},
        {QStringLiteral("cut-in-wide-label.tvk"), wide.left(kRecordStart + 6), Fault::EndOfFile},
        {QStringLiteral("cut-in-32-bit-prefix.tvk"), longPrefix.left(kRecordStart + 6 + 5), Fault::EndOfFile},
    };
}

} // namespace

QByteArray CTvkFixtures::Int32(qint32 nValue)
{
    return UInt32(quint32(nValue));
}

QByteArray CTvkFixtures::LogFont(qint32 nHeight, qint32 nWidth, const QByteArray& faceBytes)
{
    // 8 bytes of size, 20 zero bytes and a 32-byte name make 60; a longer name is cut.
    QByteArray font = Int32(nHeight) + Int32(nWidth) + QByteArray(12 + 8, '\0');
    return font + faceBytes.leftJustified(32, '\0', true);
}

QByteArray CTvkFixtures::ClassDescription(quint16 nTag, quint16 nSchema, const QByteArray& strName)
{
    // By default this is FF FF 01 00 0B 00 and the 11 characters of the name, 17 bytes.
    return UInt16(nTag) + UInt16(nSchema) + UInt16(quint16(strName.size())) + strName;
}

QByteArray CTvkFixtures::String(const QByteArray& strText)
{
    const qsizetype nLength = strText.size();
    if (nLength < 0xFF)
        return char(nLength) + strText;
    // 0xFFFE cannot be a 16-bit length, because FF FE FF marks a wide string. From there on 0xFFFF
    // announces a 32-bit length.
    if (nLength < 0xFFFE)
        return '\xff' + UInt16(quint16(nLength)) + strText;
    return '\xff' + UInt16(0xFFFF) + UInt32(quint32(nLength)) + strText;
}

QByteArray CTvkFixtures::Record(const QByteArray& strLabel, const QByteArray& strCommand,
                                const QByteArray& strCommand2, qint32 nBaudIndex,
                                const QByteArray& strKeyNo, qint32 nGroup)
{
    return String(strLabel) + String(strCommand) + String(strCommand2) + Int32(nBaudIndex) + String(strKeyNo)
        + Int32(nGroup);
}

QByteArray CTvkFixtures::DefaultRecords(int nFrom)
{
    QByteArray records;
    // From 1 this gives 22 records, to follow a first one made by hand.
    for (int i = nFrom; i < 23; ++i)
        records += DefaultRecord(i);
    return records;
}

QByteArray CTvkFixtures::DefaultFile()
{
    return Header() + DefaultRecords();
}

QList<CTvkFixtures::Fixture> CTvkFixtures::All()
{
    const QByteArray records = DefaultRecords();
    // Header() already holds the right class description, so the rejected ones are joined to font
    // and colour directly.
    const QByteArray start = LogFont(18, 10) + UInt32(0);
    QList<Fixture> fixtures = {
        {QStringLiteral("default.tvk"), DefaultFile(), Fault::None},
        {QStringLiteral("long-and-chinese.tvk"), LongAndChinese(), Fault::None},
        {QStringLiteral("wide-label.tvk"), WideLabel(), Fault::None},
        {QStringLiteral("non-minimal-prefixes.tvk"), NonMinimalPrefixes(), Fault::None},
        {QStringLiteral("renumbered-first-05.tvk"), RenumberedFirst(), Fault::None},
        {QStringLiteral("trailing-bytes.tvk"), DefaultFile() + "after the last record", Fault::None},
        {QStringLiteral("reject-other-tag.tvk"), start + ClassDescription(0x8001) + records, Fault::BadFormat},
        {QStringLiteral("reject-class-name-case.tvk"), start + ClassDescription(0xFFFF, 1, "CMainbutton") + records,
         Fault::UnexpectedClass},
        {QStringLiteral("reject-schema-2.tvk"), start + ClassDescription(0xFFFF, 2) + records, Fault::WrongSchema},
        {QStringLiteral("reject-class-name-64.tvk"), ClassNameOfLength64(), Fault::UnexpectedClass},
        {QStringLiteral("reject-nested-wide-marker.tvk"), NestedWideMarker(), Fault::BadFormat},
        {QStringLiteral("reject-claims-4gb-label.tvk"), ClaimsFourGigabytes(), Fault::EndOfFile},
    };
    return fixtures + CutFiles();
}
