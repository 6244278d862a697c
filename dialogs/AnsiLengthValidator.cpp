/*
 * Judges each edit by its encoded size and, for commands, its count of ";", both against the text
 * before the edit.
 */
#include "AnsiLengthValidator.h"

#include "CodePage.h"

#include <QLineEdit>

CAnsiLengthValidator::CAnsiLengthValidator(int nMaxBytes, QLineEdit* pEdit, Text text)
    : QValidator(pEdit)
    , m_nMaxBytes(nMaxBytes)
    , m_text(text)
    , m_nCurrentBytes(CCodePage::FromUnicode(pEdit->text()).size())
    , m_nCurrentLineEnds(pEdit->text().count(u';'))
{
    // textChanged also fires for setText, so a text set by the program becomes the new baseline.
    connect(pEdit, &QLineEdit::textChanged, this, [this](const QString& strText) {
        m_nCurrentBytes = CCodePage::FromUnicode(strText).size();
        m_nCurrentLineEnds = strText.count(u';');
    });
}

QValidator::State CAnsiLengthValidator::validate(QString& strInput, int&) const
{
    // A ";" that a project file brought in may still be deleted; no new one
    // gets in.
    if (m_text == Text::Command && strInput.count(u';') > m_nCurrentLineEnds) {
        Q_EMIT LineEndRefused();
        return Invalid;
    }
    const qsizetype nBytes = CCodePage::FromUnicode(strInput).size();
    // With a limit of 10 and 14 bytes present, 13 are accepted but 14 are refused.
    if (nBytes <= m_nMaxBytes || nBytes < m_nCurrentBytes)
        return Acceptable;
    return Invalid;
}
