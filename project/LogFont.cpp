/*
 * Converts the font's fixed 32-byte face name to and from a QByteArray and builds the default
 * label font.
 */
#include "LogFont.h"

#include <algorithm>

QByteArray CLogFont::FaceName() const
{
    const auto end = std::find(lfFaceName.begin(), lfFaceName.end(), '\0');
    return QByteArray(lfFaceName.data(), std::distance(lfFaceName.begin(), end));
}

void CLogFont::SetFaceName(const QByteArray& strFace)
{
    lfFaceName.fill('\0');
    // A 40-byte name is cut to 31, so the last byte stays zero.
    const qsizetype nCopied = std::min<qsizetype>(strFace.size(), kFaceSize - 1);
    std::copy_n(strFace.constData(), nCopied, lfFaceName.begin());
}

CLogFont CLogFont::KeyLabelDefault()
{
    CLogFont font;
    font.lfHeight = 18;
    font.lfWidth = 10;
    return font;
}
