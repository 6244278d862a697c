#include "AnsiLengthValidator.h"

#include "CodePage.h"

#include <QLineEdit>

CAnsiLengthValidator::CAnsiLengthValidator(int nMaxBytes, QLineEdit* pEdit)
    : QValidator(pEdit)
    , m_nMaxBytes(nMaxBytes)
    , m_pEdit(pEdit)
{
}

QValidator::State CAnsiLengthValidator::validate(QString& strInput, int&) const
{
    const qsizetype nBytes = CCodePage::FromUnicode(strInput).size();
    if (nBytes <= m_nMaxBytes || nBytes < CCodePage::FromUnicode(m_pEdit->text()).size())
        return Acceptable;
    return Invalid;
}
