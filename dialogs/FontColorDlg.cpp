/*
 * Offers a font and one of sixteen colours in one dialog. The constructor fills the colour list
 * from a fixed table, each row carrying its QColor as item data, and puts Qt's font chooser above
 * it with OK and Cancel below. The dialog stores no choice of its own: the two getters read the
 * controls, so they still answer after it has closed.
 */
#include "FontColorDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <array>

namespace {

struct NamedColour
{
    const char* pszName;
    // Red, green and blue alone: QColor's constructor from a QRgb ignores the alpha byte, so
    // 0x000000 is opaque black.
    QRgb rgb;
};

// The names are translated where the list is filled.
constexpr std::array<NamedColour, 16> kColours = {{
    {QT_TRANSLATE_NOOP("CFontColorDlg", "Black"), 0x000000},
    {QT_TRANSLATE_NOOP("CFontColorDlg", "Maroon"), 0x800000},
    {QT_TRANSLATE_NOOP("CFontColorDlg", "Green"), 0x008000},
    {QT_TRANSLATE_NOOP("CFontColorDlg", "Olive"), 0x808000},
    {QT_TRANSLATE_NOOP("CFontColorDlg", "Navy"), 0x000080},
    {QT_TRANSLATE_NOOP("CFontColorDlg", "Purple"), 0x800080},
    {QT_TRANSLATE_NOOP("CFontColorDlg", "Teal"), 0x008080},
    {QT_TRANSLATE_NOOP("CFontColorDlg", "Gray"), 0x808080},
    {QT_TRANSLATE_NOOP("CFontColorDlg", "Silver"), 0xC0C0C0},
    {QT_TRANSLATE_NOOP("CFontColorDlg", "Red"), 0xFF0000},
    {QT_TRANSLATE_NOOP("CFontColorDlg", "Lime"), 0x00FF00},
    {QT_TRANSLATE_NOOP("CFontColorDlg", "Yellow"), 0xFFFF00},
    {QT_TRANSLATE_NOOP("CFontColorDlg", "Blue"), 0x0000FF},
    {QT_TRANSLATE_NOOP("CFontColorDlg", "Fuchsia"), 0xFF00FF},
    {QT_TRANSLATE_NOOP("CFontColorDlg", "Aqua"), 0x00FFFF},
    {QT_TRANSLATE_NOOP("CFontColorDlg", "White"), 0xFFFFFF},
}};

QIcon Swatch(QRgb rgb)
{
    QPixmap swatch(16, 12);
    swatch.fill(QColor(rgb));
    QPainter painter(&swatch);
    painter.setPen(Qt::black);
    // A one-pixel outline reaches a pixel past the rectangle's width and height, so the 16 by 12
    // swatch is outlined at 15 by 11; otherwise its right and bottom edges would be lost.
    painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    return QIcon(swatch);
}

} // namespace

CFontColorDlg::CFontColorDlg(const QFont& initialFont, QWidget* pParent)
    : QDialog(pParent)
    , m_fontChooser(new QFontDialog(initialFont, this))
    , m_cbColour(new QComboBox(this))
{
    setWindowTitle(tr("Font"));
    m_fontChooser->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    // A QFontDialog is a window by default; as a plain widget it sits in the layout.
    m_fontChooser->setWindowFlags(Qt::Widget);

    for (const NamedColour& colour : kColours)
        m_cbColour->addItem(Swatch(colour.rgb), tr(colour.pszName), QColor(colour.rgb));
    m_cbColour->setCurrentIndex(0);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* pColourRow = new QFormLayout;
    pColourRow->addRow(tr("Colour:"), m_cbColour);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_fontChooser);
    pLayout->addLayout(pColourRow);
    pLayout->addWidget(pButtons);
}

QFont CFontColorDlg::SelectedFont() const
{
    return m_fontChooser->currentFont();
}

QColor CFontColorDlg::SelectedColour() const
{
    return m_cbColour->currentData().value<QColor>();
}
