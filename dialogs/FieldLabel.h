#pragma once

#include <QString>

class QLabel;
class QWidget;

// A field named by the label beside it, as a screen reader should hear it.
class CFieldLabel
{
public:
    // The label's text without the colon that ends it on screen.
    static QString Name(const QLabel& label);
    // The label points at the field (a reader's "labelled by", and Alt with
    // a marked letter), and the field takes its name.
    static void Label(QLabel& label, QWidget& field);
};
