/*
 * Turns a project into sectioned "name = value" text and back. Export appends the font, the colour
 * and the key records to a list of lines. Import passes one line at a time through TakeLine, which
 * hands it to TakeSection or TakeAssignment; both gather into a single ImportState and stop at the
 * first fault. Tables of member pointers serve both directions, so names agree between them. Once
 * the lines are read, completeness must be checked before the face name and colour are assembled,
 * and only then is the caller's project replaced.
 */
#include "ProjectText.h"

#include "TextEscape.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <array>
#include <limits>

namespace {

using Fault = CProjectTextResult::Fault;

// One of the two pointers is set and the other null: pNumber for the 32-bit members, pByte for the
// single bytes. Code using the table tests pNumber and falls back to pByte.
struct FontField
{
    const char* pszName;
    qint32 CLogFont::*pNumber;
    quint8 CLogFont::*pByte;
};

// The order here is the order of the exported lines. A row added here is written by Export and
// also demanded by CheckComplete, so a text without that field is then refused as Missing.
constexpr FontField kFontFields[] = {
    {"lfHeight", &CLogFont::lfHeight, nullptr},
    {"lfWidth", &CLogFont::lfWidth, nullptr},
    {"lfEscapement", &CLogFont::lfEscapement, nullptr},
    {"lfOrientation", &CLogFont::lfOrientation, nullptr},
    {"lfWeight", &CLogFont::lfWeight, nullptr},
    {"lfItalic", nullptr, &CLogFont::lfItalic},
    {"lfUnderline", nullptr, &CLogFont::lfUnderline},
    {"lfStrikeOut", nullptr, &CLogFont::lfStrikeOut},
    {"lfCharSet", nullptr, &CLogFont::lfCharSet},
    {"lfOutPrecision", nullptr, &CLogFont::lfOutPrecision},
    {"lfClipPrecision", nullptr, &CLogFont::lfClipPrecision},
    {"lfQuality", nullptr, &CLogFont::lfQuality},
    {"lfPitchAndFamily", nullptr, &CLogFont::lfPitchAndFamily},
};
constexpr char kFaceName[] = "lfFaceName";
// The face-name bytes after the terminator, in hex, up to the last one that
// is not zero.
constexpr char kFaceTail[] = "lfFaceNameTail";

// The COLORREF's four bytes, lowest first.
constexpr const char* kColourFields[] = {"red", "green", "blue", "reserved"};

// pText marks a field written as a quoted GBK string, pNumber one written as a signed decimal; the
// other pointer is null.
struct RecordField
{
    const char* pszName;
    QByteArray CKeyRecord::*pText;
    qint32 CKeyRecord::*pNumber;
};

// In the order of the project file.
constexpr RecordField kRecordFields[] = {
    {"label", &CKeyRecord::m_strLabel, nullptr},
    {"command", &CKeyRecord::m_strCommand, nullptr},
    {"command2", &CKeyRecord::m_strCommand2, nullptr},
    {"baud_index", nullptr, &CKeyRecord::m_nBaudIndex},
    {"key_no", &CKeyRecord::m_strKeyNo, nullptr},
    {"group", nullptr, &CKeyRecord::m_nGroup},
};

const QString kFontSection = QStringLiteral("font");
const QString kColourSection = QStringLiteral("colour");
// The blank at the end belongs to the prefix: the number follows it directly, as in "record 1".
const QString kRecordSection = QStringLiteral("record ");
constexpr int kColourChannelBits = 8;
constexpr int kHexDigits = 2;

// Sections count from 1 while m_keys counts from 0, so index 0 becomes "record 1".
QString RecordSection(int nIndex)
{
    return kRecordSection + QString::number(nIndex + 1);
}

// An empty value leaves no blank after the equals sign. Import trims the value, so both forms read
// alike.
QString Assignment(const char* pszName, const QString& strValue)
{
    const QString strName = QLatin1String(pszName);
    return strValue.isEmpty() ? strName + QStringLiteral(" =") : strName + QStringLiteral(" = ") + strValue;
}

// The face-name bytes after its terminator, without the zero bytes at the end.
QByteArray FaceTail(const CLogFont& font)
{
    const QByteArray bytes(font.lfFaceName.data(), CLogFont::kFaceSize);
    // Skips the name and its terminator. If the name fills the whole array the start lies past the
    // end, and mid then gives an empty tail.
    QByteArray tail = bytes.mid(font.FaceName().size() + 1);
    // The zeros dropped here come back on import because AssembleFont clears the array before
    // copying.
    while (tail.endsWith('\0'))
        tail.chop(1);
    return tail;
}

void AppendFont(QStringList& lines, const CLogFont& font)
{
    lines << QLatin1Char('[') + kFontSection + QLatin1Char(']');
    for (const FontField& field : kFontFields) {
        const int nValue = field.pNumber ? font.*field.pNumber : font.*field.pByte;
        lines << Assignment(field.pszName, QString::number(nValue));
    }
    lines << Assignment(kFaceName, CTextEscape::Quote(font.FaceName()));
    lines << Assignment(kFaceTail, QString::fromLatin1(FaceTail(font).toHex(' ')));
}

void AppendColour(QStringList& lines, ColorRef colour)
{
    lines << QString() << QLatin1Char('[') + kColourSection + QLatin1Char(']');
    for (int i = 0; i < 4; ++i) {
        // The cast keeps the lowest eight bits after the shift: 0x00FF8040 gives red 64, green
        // 128, blue 255 and reserved 0.
        const quint8 nChannel = quint8(colour >> (i * kColourChannelBits));
        lines << Assignment(kColourFields[i], QString::number(nChannel));
    }
}

void AppendRecord(QStringList& lines, int nIndex, const CKeyRecord& key)
{
    lines << QString() << QLatin1Char('[') + RecordSection(nIndex) + QLatin1Char(']');
    for (const RecordField& field : kRecordFields) {
        const QString strValue = field.pText ? CTextEscape::Quote(key.*field.pText)
                                             : QString::number(key.*field.pNumber);
        lines << Assignment(field.pszName, strValue);
    }
}

// What the import has gathered so far. The face name and its tail, and the
// colour channels, are put together at the end, whatever their order.
struct ImportState
{
    // Filled field by field while lines come in; a fault discards it together with the state,
    // which is what keeps Import all or nothing.
    CProject project;
    QByteArray strFace;
    QByteArray faceTail;
    // The tail can be judged only once the face name is known, perhaps many lines later, so its
    // line is kept for the fault report.
    int nFaceTailLine = 0;
    std::array<quint8, 4> colour{};
    QString strSection;
    // Index into m_keys while inside a record section, -1 otherwise.
    int nRecord = -1;
    // Serves two ends: finding a section given twice, and giving the line to report when one of
    // its fields is missing.
    QHash<QString, int> sectionLines;
    // Holds entries such as "[record 3] label", so the same field name in another section does not
    // count as a repeat.
    QSet<QString> fields;
    CProjectTextResult result;

    // Returns false in every case, so a caller can record the fault and give up in one return
    // statement.
    bool Fail(Fault fault, int nLine, const QString& strSubject)
    {
        result.m_fault = fault;
        result.m_nLine = nLine;
        result.m_strSubject = strSubject;
        return false;
    }
};

constexpr qsizetype kSubjectLength = 80;
// Ten digits are enough for 2147483648, the largest magnitude a qint32 needs, and far too few to
// overflow the qint64 used for parsing.
constexpr qsizetype kMostDigits = 10;

QString Clipped(const QString& strLine)
{
    return strLine.size() <= kSubjectLength ? strLine : strLine.left(kSubjectLength) + QStringLiteral("...");
}

QString Bracketed(const QString& strSection)
{
    return QLatin1Char('[') + strSection + QLatin1Char(']');
}

int RecordIndex(const QString& strSection)
{
    if (!strSection.startsWith(kRecordSection))
        return -1;
    const QString strNumber = strSection.mid(kRecordSection.size());
    const int nIndex = strNumber.toInt() - 1;
    // Writing the index back and comparing allows one spelling per record: "record 01" parses as 1
    // but is not "record 1", so it is refused. Otherwise two spellings could fill the same record
    // without being seen as a repeat.
    const bool bCanonical = nIndex >= 0 && nIndex < CPanelKeys::kCount && RecordSection(nIndex) == strSection;
    return bCanonical ? nIndex : -1;
}

// Works for both field tables, as it needs nothing but pszName; the array length is deduced from
// the argument.
template <typename Field, std::size_t nCount>
QStringList NamesOf(const Field (&fields)[nCount])
{
    QStringList names;
    for (const Field& field : fields)
        names << QLatin1String(field.pszName);
    return names;
}

// The fields a section must hold; none for a section that does not exist.
const QStringList& FieldNames(const QString& strSection)
{
    // The lists are static, so they are built once and the returned reference stays valid. Before
    // the first section the name is empty and matches nothing, which makes an assignment there
    // NotUnderstood.
    static const QStringList kFontNames =
        NamesOf(kFontFields) << QLatin1String(kFaceName) << QLatin1String(kFaceTail);
    static const QStringList kColourNames = {QLatin1String(kColourFields[0]), QLatin1String(kColourFields[1]),
                                             QLatin1String(kColourFields[2]), QLatin1String(kColourFields[3])};
    static const QStringList kRecordNames = NamesOf(kRecordFields);
    static const QStringList kNoNames;
    if (strSection == kFontSection)
        return kFontNames;
    if (strSection == kColourSection)
        return kColourNames;
    return RecordIndex(strSection) >= 0 ? kRecordNames : kNoNames;
}

// CheckComplete walks this order, so it decides which gap is reported when several sections are
// missing.
QStringList SectionNames()
{
    QStringList sections = {kFontSection, kColourSection};
    for (int i = 0; i < CPanelKeys::kCount; ++i)
        sections << RecordSection(i);
    return sections;
}

// Decimal, with an optional minus sign and nothing else.
bool ParseNumber(const QString& strValue, qint64 nMin, qint64 nMax, qint64& nValue)
{
    // Only a minus sign is skipped; a plus sign or inner blank fails the digit test below. "-0"
    // passes and gives 0.
    const qsizetype nStart = strValue.startsWith(u'-') ? 1 : 0;
    const qsizetype nDigits = strValue.size() - nStart;
    if (nDigits < 1 || nDigits > kMostDigits)
        return false;
    for (qsizetype i = nStart; i < strValue.size(); ++i) {
        if (strValue[i] < u'0' || strValue[i] > u'9')
            return false;
    }
    // Cannot fail after the checks above. nValue is written even when the range test then refuses
    // it, so callers parse into a local first.
    nValue = strValue.toLongLong();
    return nValue >= nMin && nValue <= nMax;
}

bool ParseInt32(const QString& strValue, qint32& nValue)
{
    qint64 nParsed = 0;
    if (!ParseNumber(strValue, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), nParsed))
        return false;
    nValue = qint32(nParsed);
    return true;
}

bool ParseByte(const QString& strValue, quint8& nValue)
{
    qint64 nParsed = 0;
    // "255" is taken and "256" refused, rather than wrapped to 0 by the cast below.
    if (!ParseNumber(strValue, 0, std::numeric_limits<quint8>::max(), nParsed))
        return false;
    nValue = quint8(nParsed);
    return true;
}

// Two hex digits per byte, bytes apart by blanks.
bool ParseHexBytes(const QString& strValue, QByteArray& bytes)
{
    // The digits are checked by hand because toUInt below is called without its success flag, and
    // its 0 for a failure would pass as a real byte.
    const auto isHexDigit = [](QChar ch) {
        return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
    };
    QByteArray parsed;
    // Skipping empty parts allows several blanks between bytes and makes an empty value an empty
    // array, which is what Export writes for a font without a tail.
    for (const QString& strByte : strValue.split(u' ', Qt::SkipEmptyParts)) {
        if (strByte.size() != kHexDigits || !isHexDigit(strByte[0]) || !isHexDigit(strByte[1]))
            return false;
        parsed += char(strByte.toUInt(nullptr, 16));
    }
    bytes = parsed;
    return true;
}

// Expects a name that TakeAssignment has found among the section's fields. That is why whatever is
// neither in the table nor the face name can be handled as the tail without another comparison.
bool SetFontField(ImportState& state, int nLine, const QString& strName, const QString& strValue)
{
    CLogFont& font = state.project.m_lfKeyLabel;
    for (const FontField& field : kFontFields) {
        if (strName == QLatin1String(field.pszName))
            return field.pNumber ? ParseInt32(strValue, font.*field.pNumber) : ParseByte(strValue, font.*field.pByte);
    }
    if (strName == QLatin1String(kFaceName)) {
        // A zero byte would end the name early; bytes behind the terminator belong in the tail
        // field. A name of exactly kFaceSize bytes is accepted and leaves no room for a
        // terminator.
        return CTextEscape::Unquote(strValue, state.strFace) && !state.strFace.contains('\0')
            && state.strFace.size() <= CLogFont::kFaceSize;
    }
    state.nFaceTailLine = nLine;
    return ParseHexBytes(strValue, state.faceTail);
}

bool SetColourField(ImportState& state, const QString& strName, const QString& strValue)
{
    for (int i = 0; i < 4; ++i) {
        if (strName == QLatin1String(kColourFields[i]))
            return ParseByte(strValue, state.colour[i]);
    }
    return false;
}

// Writes straight into the gathered record; the text or number goes to the member the table row
// points at.
bool SetRecordField(CKeyRecord& key, const QString& strName, const QString& strValue)
{
    for (const RecordField& field : kRecordFields) {
        if (strName == QLatin1String(field.pszName))
            return field.pText ? CTextEscape::Unquote(strValue, key.*field.pText) : ParseInt32(strValue, key.*field.pNumber);
    }
    return false;
}

// What the panel receives as a command body; its line ends at the first ";".
bool HoldsLineEnd(const ImportState& state, const QString& strName)
{
    // Font and colour sections have no commands, and -1 must not reach the m_keys index below.
    if (state.nRecord < 0)
        return false;
    const CKeyRecord& key = state.project.m_keys[state.nRecord];
    // Looks at the stored bytes, so an escaped \x3b is found as well as a typed ";". A GBK trail
    // byte is at least 0x40 and cannot be mistaken for it.
    if (strName == QLatin1String("command"))
        return key.m_strCommand.contains(';');
    if (strName == QLatin1String("command2"))
        return key.m_strCommand2.contains(';');
    return false;
}

bool SetField(ImportState& state, int nLine, const QString& strName, const QString& strValue)
{
    if (state.strSection == kFontSection)
        return SetFontField(state, nLine, strName, strValue);
    if (state.strSection == kColourSection)
        return SetColourField(state, strName, strValue);
    // nRecord is a valid index here: the name was found among the section's fields, and a section
    // that has fields and is neither font nor colour is a record.
    return SetRecordField(state.project.m_keys[state.nRecord], strName, strValue);
}

bool TakeSection(ImportState& state, int nLine, const QString& strSection)
{
    // Having no fields is the mark of an unknown section, such as "[record 0]" or a misspelt name.
    if (FieldNames(strSection).isEmpty())
        return state.Fail(Fault::NotUnderstood, nLine, Clipped(Bracketed(strSection)));
    if (state.sectionLines.contains(strSection))
        return state.Fail(Fault::Repeated, nLine, Bracketed(strSection));
    state.sectionLines.insert(strSection, nLine);
    state.strSection = strSection;
    state.nRecord = RecordIndex(strSection);
    return true;
}

bool TakeAssignment(ImportState& state, int nLine, const QString& strLine)
{
    const qsizetype nEquals = strLine.indexOf(u'=');
    // Splitting at the first equals sign lets a value contain further ones. Without any, left(-1)
    // gives the whole line, and the test below refuses it.
    const QString strName = strLine.left(nEquals).trimmed();
    if (nEquals < 0 || !FieldNames(state.strSection).contains(strName))
        return state.Fail(Fault::NotUnderstood, nLine, Clipped(strLine));
    // Both the key for finding repeats and the text shown in a fault, for example "[font]
    // lfHeight".
    const QString strSubject = Bracketed(state.strSection) + QLatin1Char(' ') + strName;
    if (state.fields.contains(strSubject))
        return state.Fail(Fault::Repeated, nLine, strSubject);
    state.fields.insert(strSubject);
    if (!SetField(state, nLine, strName, strLine.mid(nEquals + 1).trimmed()))
        return state.Fail(Fault::BadValue, nLine, strSubject);
    // Must follow SetField, since it examines the value that call has just stored.
    if (HoldsLineEnd(state, strName))
        return state.Fail(Fault::LineEnd, nLine, strSubject);
    return true;
}

// Takes one line without its newline; false means the fault is already recorded in state.result.
// No UTF-8 sequence contains the newline byte, so cutting the raw bytes there splits no character.
bool TakeLine(ImportState& state, int nLine, QByteArrayView line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        return true;
    QStringDecoder utf8(QStringDecoder::Utf8);
    // decode hands back an object that does its work when converted to a QString, so hasError has
    // a meaning only after this line.
    const QString strLine = QString(utf8.decode(line)).trimmed();
    if (utf8.hasError())
        return state.Fail(Fault::NotUnderstood, nLine, Clipped(strLine));
    // A "#" counts as a comment only at the start of the trimmed line; later in a line it is part
    // of the value.
    if (strLine.isEmpty() || strLine.startsWith(u'#'))
        return true;
    if (strLine.startsWith(u'[') && strLine.endsWith(u']'))
        return TakeSection(state, nLine, strLine.mid(1, strLine.size() - 2).trimmed());
    return TakeAssignment(state, nLine, strLine);
}

// Stops at the first gap. Sections and fields may have come in whatever order, as only their
// presence is tested.
bool CheckComplete(ImportState& state, int nLastLine)
{
    for (const QString& strSection : SectionNames()) {
        if (!state.sectionLines.contains(strSection))
            return state.Fail(Fault::Missing, nLastLine, Bracketed(strSection));
        for (const QString& strName : FieldNames(strSection)) {
            const QString strSubject = Bracketed(strSection) + QLatin1Char(' ') + strName;
            if (!state.fields.contains(strSubject))
                return state.Fail(Fault::Missing, state.sectionLines.value(strSection), strSubject);
        }
    }
    return true;
}

// The face name, its terminator, then the tail; the tail must fit.
bool AssembleFont(ImportState& state)
{
    // One byte is set aside for the terminator. A name that fills the array would give -1, which
    // is raised to 0 so that only an empty tail passes.
    const qsizetype nRoom = std::max<qsizetype>(CLogFont::kFaceSize - state.strFace.size() - 1, 0);
    if (state.faceTail.size() > nRoom) {
        return state.Fail(Fault::BadValue, state.nFaceTailLine,
                          Bracketed(kFontSection) + QLatin1Char(' ') + QLatin1String(kFaceTail));
    }
    CLogFont& font = state.project.m_lfKeyLabel;
    // Clearing first supplies the terminator and the zero bytes that an exported tail leaves out.
    font.lfFaceName.fill('\0');
    std::copy(state.strFace.cbegin(), state.strFace.cend(), font.lfFaceName.begin());
    std::copy(state.faceTail.cbegin(), state.faceTail.cend(), font.lfFaceName.begin() + state.strFace.size() + 1);
    return true;
}

ColorRef AssembledColour(const std::array<quint8, 4>& channels)
{
    ColorRef colour = 0;
    for (int i = 0; i < 4; ++i)
        colour |= ColorRef(channels[i]) << (i * kColourChannelBits);
    return colour;
}

} // namespace

QByteArray CProjectText::Export(const CProject& project)
{
    QStringList lines = {
        QStringLiteral("# DELVA project: key-label font and colour, then the key records in panel order."),
        QStringLiteral("# Texts are GBK shown as UTF-8; \\xHH is a byte as it is, \\\\ a backslash, \\\" a quote."),
        QString(),
    };
    AppendFont(lines, project.m_lfKeyLabel);
    AppendColour(lines, project.m_crKeyLabel);
    for (int i = 0; i < CPanelKeys::kCount; ++i)
        AppendRecord(lines, i, project.m_keys[i]);
    // join puts newlines between lines only, so the last line gets its own here. The text is
    // Unicode until this point and becomes UTF-8 in one step.
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

CProjectTextResult CProjectText::Import(const QByteArray& text, CProject& project)
{
    // Line by line in place: a copy of every line at once would take many
    // times the text's size for a text of blank lines.
    ImportState state;
    int nLine = 0;
    qsizetype nStart = 0;
    do {
        qsizetype nEnd = text.indexOf('\n', nStart);
        // The last line may lack a newline; it then reaches to the end of the text.
        if (nEnd < 0)
            nEnd = text.size();
        ++nLine;
        if (!TakeLine(state, nLine, QByteArrayView(text).sliced(nStart, nEnd - nStart)))
            return state.result;
        // After a final newline this equals the size and ends the loop, so no extra empty line is
        // counted.
        nStart = nEnd + 1;
    } while (nStart < text.size());
    if (!CheckComplete(state, nLine) || !AssembleFont(state))
        return state.result;
    state.project.m_crKeyLabel = AssembledColour(state.colour);
    // The one place where the caller's project changes, reached only when no check has failed.
    project = std::move(state.project);
    return state.result;
}
