#pragma once

class QLabel;
class QString;

// Captions keep the places the dialogs have always had; a wording longer
// than its place (many English ones are) is set in a smaller size rather
// than cut off mid-word, and a line taller than its place grows the place
// about its middle.
class CFittedText
{
public:
    static void SetText(QLabel& label, const QString& strText);
};
