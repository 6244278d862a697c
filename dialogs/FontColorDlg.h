#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>

class QComboBox;
class QFontDialog;

// The key-label font dialog: Qt's font chooser (face, style, size,
// underline, strike-out) with the sixteen-colour choice that installers know
// from the label fonts of Windows, starting at black.
class CFontColorDlg : public QDialog
{
    Q_OBJECT

public:
    explicit CFontColorDlg(const QFont& initialFont, QWidget* pParent = nullptr);

    QFont SelectedFont() const;
    QColor SelectedColour() const;

    QComboBox* ColourList() const { return m_cbColour; }
    QFontDialog* FontChooser() const { return m_fontChooser; }

private:
    QFontDialog* m_fontChooser;
    QComboBox* m_cbColour;
};
